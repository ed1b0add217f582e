"""The real program in a real X server, on whatever desktop the test runs on: names,
a round played with the keys, a timed brake at red, the result box at the start of the last round, the settings and rules windows
through the menu, and "Beenden"."""

import unittest

from support import clockrecord, layout, paths
from support.gamewindow import DARK, GameWindow
from support.desktop import Session
from support.xsession import close


class GameRound(unittest.TestCase):
    def test_a_round_with_the_keys_then_the_result_and_beenden(self):
        with Session(paths.program()) as x:
            x.start()
            window = x.pass_welcome()
            game = GameWindow(x, window)
            self.assertTrue(x.window_gone(layout.WELCOME))

            # The start-up firing lights red although no round was started.
            x.wait_for(lambda s: game.lit_lamps(s) == ["red"], timeout=8, what="the red lamp")

            x.key("a")
            x.wait_for(lambda s: game.lit_lamps(s) == [] and
                       all(close(game.lamp(s, c), DARK[c]) for c in DARK), what="a dark light")
            # Both players press during round 2's wait: a drive and a brake, both wrong. Sent
            # with its start, they come before its lamp however long the test took to look.
            x.key("a", "d", "K")
            x.wait_for(lambda s: game.message_line_red(s, 0) and game.message_line_red(s, 1),
                       what="both message lines red")
            x.wait_for(lambda s: len(game.lit_lamps(s)) == 1, timeout=14, what="the lamp")

            # Rounds 3 and 4 are left in their waits; round 5 lights red: player 1's brake is
            # timed, the time shown, the line blank.
            started = clockrecord.now_ms()
            x.key("a", "a", "a", delay=60)
            x.wait_for(lambda s: not game.message_line_red(s, 0), what="cleared lines")
            x.wait_for(lambda s: game.lit_lamps(s) == ["red"], timeout=14, what="red")
            x.wait_lamp_moment(started)  # on a compositor, shown after its pixels are seen
            x.key("s")
            x.wait_for(lambda s: game.field_written(s, "Zeit"), what="player 1's time")
            self.assertFalse(game.message_line_red(x.screenshot(), 0))

            # Rounds 6 to 19, then the last start announces the result.
            x.key(*["a"] * 14, delay=60)
            x.wait_for(lambda s: not game.message_line_red(s, 0), what="cleared lines")
            x.key("a")
            x.wait_focus(x.find_window(layout.RESULT_BOX))
            x.key("Return")
            self.assertTrue(x.window_gone(layout.RESULT_BOX))
            x.wait_focus(window)

            # Both players press, so that Alt+D no longer finds FAHREN (&D) and opens the menu.
            x.key("d", "l")
            # The settings and rules windows through the menu, and closed again.
            x.choose("e")
            x.wait_focus(x.find_window(layout.SETTINGS))
            x.key("Tab", "space")  # from the scroll bar to "Übernehmen"
            self.assertTrue(x.window_gone(layout.SETTINGS))
            x.wait_focus(window)
            x.choose("s")
            rules = x.find_window(layout.RULES)
            x.wait_focus(rules)
            x.key("Escape")  # does nothing
            x.find_window(layout.RULES)
            x.key("space")
            self.assertTrue(x.window_gone(layout.RULES))
            x.wait_focus(window)

            x.choose("b")
            self.assertEqual(x.wait_exit(), 0)


if __name__ == "__main__":
    unittest.main()
