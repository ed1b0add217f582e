"""The keys of the two players and the cue each outcome plays."""

BRAKE, DRIVE = "brake", "drive"
KEYS = {1: {BRAKE: "s", DRIVE: "d"}, 2: {BRAKE: "k", DRIVE: "l"}}
# The cue of each outcome, by the action and whether it was wrong; a correct drive has none.
CUE = {(BRAKE, False): "bremse", (BRAKE, True): "hupe", (DRIVE, False): None, (DRIVE, True): "crash"}
