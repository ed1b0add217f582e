"""The real program in a real X server, driven by real X key events: F10 selects
the menu bar, the game keys work on a Russian layout set up beside a US one, and
the white subtitle reads over the picture."""

import unittest

from support import layout, paths
from support.gamewindow import DARK, enter_game
from support.xsession import XSession, close

# The game keys as a Russian layout types them: the keys of A, S, D, K and L on a US keyboard.
RUSSIAN = {"a": "Cyrillic_ef", "s": "Cyrillic_yeru", "d": "Cyrillic_ve", "k": "Cyrillic_el",
           "l": "Cyrillic_de"}
SUBTITLE = "Label1"  # "Das Reaktionsspiel von Quellmark"
SUBTITLE_HEIGHT = 14
AA_CONTRAST = 4.5


def relative_luminance(colour):
    def linear(channel):
        c = channel / 255
        return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4

    r, g, b = (linear(c) for c in colour)
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def contrast_with_white(colour):
    return 1.05 / (relative_luminance(colour) + 0.05)


class DesktopKeys(unittest.TestCase):
    def test_f10_the_russian_layout_and_the_subtitle(self):
        with XSession(paths.program()) as x:
            game = enter_game(x)
            with self.subTest("subtitle"):
                self.check_subtitle(game, x.screenshot())
            with self.subTest("F10"):
                self.check_f10(x, game)
            with self.subTest("ru,us"):
                # Set while the game runs: the game must follow the change of keymap.
                x.run("setxkbmap", "-layout", "ru,us")
                self.check_players_keys(x, game, [RUSSIAN[k] for k in "sl"], start=RUSSIAN["a"])
                self.check_players_keys(x, game, [RUSSIAN[k] for k in "dk"],
                                        start=RUSSIAN["a"])

    def check_f10(self, x, game):
        # With the menu open, "s" chooses "Spielregeln"; on the game window it would brake.
        x.key("F10", "Down", "s")
        x.find_window(layout.RULES)
        x.key("space")
        self.assertTrue(x.window_gone(layout.RULES))
        # Esc leaves the bar, and "a" is START's again.
        x.key("F10", "Escape", "a")
        x.wait_for(lambda s: game.lit_lamps(s) == [], what="a round started after Esc")

    def check_players_keys(self, x, game, keys, start, tries=3):
        """A start darkens the light; one press of each player during the wait is
        wrong, and turns his message line red."""
        for _ in range(tries):
            x.key(start)
            x.wait_for(lambda s: all(close(game.lamp(s, c), DARK[c]) for c in DARK)
                       and not any(game.message_line_red(s, i) for i in (0, 1)),
                       what="a dark light, clear lines")
            if game.presses_answered(keys, (0, 1)):
                return
            # The lamp came on first: the presses were judged at it.
        self.fail("every round's lamp came on before the presses")

    def check_subtitle(self, game, shot):
        """White on the brightest pixels around the subtitle's glyphs, below the red line."""
        left, top = layout.corner(SUBTITLE)
        height = SUBTITLE_HEIGHT
        line = layout.control("Shape1")  # the red line under the title
        rows = range(line.y + line.height + 1, top + height)
        glyphs = [px for px in range(left, left + 300) for py in rows
                  if min(game.pixel(shot, px, py)) >= 235]
        self.assertTrue(glyphs, "no white subtitle on screen")
        right = max(glyphs)
        around = ([(px, py) for px in range(left - 3, right + 4) for py in (top + height + 1,
                                                                             top + height + 2)]
                  + [(px, py) for px in (left - 5, left - 4, right + 4, right + 5) for py in rows])
        lowest, where = min((contrast_with_white(game.pixel(shot, *p)), p) for p in around)
        print(f"subtitle {right - left + 1} px wide: white on its surroundings at least "
              f"{lowest:.2f}:1 (at {where})")
        self.assertGreaterEqual(lowest, AA_CONTRAST,
                                f"white on {game.pixel(shot, *where)} at {where}")


if __name__ == "__main__":
    unittest.main()
