-- Added by content version 1.0.001: its presence shows that the update brought new scripts.
return "hot-updated"
