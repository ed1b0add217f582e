"""The keys of the two players and the cue each outcome plays."""

from support.cuefiles import RED, YELLOW, cue_of_press

BRAKE, DRIVE = "brake", "drive"
KEYS = {1: {BRAKE: "s", DRIVE: "d"}, 2: {BRAKE: "k", DRIVE: "l"}}
# The cue of each outcome, by the action and whether it was wrong, as the program plays it: a
# brake is right at red, a drive at yellow or green.
CUE = {(BRAKE, False): cue_of_press(BRAKE, RED), (BRAKE, True): cue_of_press(BRAKE, YELLOW),
       (DRIVE, False): cue_of_press(DRIVE, YELLOW), (DRIVE, True): cue_of_press(DRIVE, RED)}
