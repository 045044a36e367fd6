-- Item table of the demo (goes into the config script bundle).
return {
    version = "1.0.000",
    list = {
        {id = 1, name = "wooden sword"},
        {id = 2, name = "healing herb"},
    },
}
