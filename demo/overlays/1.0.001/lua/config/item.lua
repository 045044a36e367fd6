-- Item table of the demo (goes into the config script bundle).
return {
    version = "1.0.001",
    list = {
        {id = 1, name = "wooden sword"},
        {id = 2, name = "healing herb"},
        {id = 3, name = "iron shield"},
    },
}
