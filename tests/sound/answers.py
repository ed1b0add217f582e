"""Presses answered on the screen while the sound server keeps the program waiting: a
server that takes the connection and never answers holds up whatever waits on it for
as long as the connection stays open, so a press answered meanwhile did not wait."""


def answered_while_held(x, game, keys, lines, server=None, timeout=30):
    """Presses the keys during a round's wait. True once the message lines turn red with
    every connection the silent server `server` held before the keys still held; False
    if the lamp came on first, or the program held no connection throughout (it makes
    one anew once libpulse has given up on the last), so that the round shows nothing."""
    held = server.waiting() if server else frozenset()
    x.key(*keys)
    shot = x.wait_for(lambda s: answered(game, s, lines) or game.lit_lamps(s), timeout,
                      what=f"the presses of {keys} answered on the screen")
    if not answered(game, shot, lines):
        return False  # the lamp came on before the keys were handled
    return server is None or bool(held) and held <= server.waiting()


def answered(game, shot, lines):
    return all(game.message_line_red(shot, line) for line in lines)
