"""Names typed with real X key events into the welcome window of the real program, read
back over the accessibility bus: in the name fields, in the game's name labels and in
the result box. "&" marks a mnemonic in the labels, markup stays plain text, a character
Windows-1252 lacks becomes "?", and a ninth character is refused."""

import unittest

from hostile import GAME, AccessibilityBus, HostileSession, WELCOME, poll


class HostileNames(unittest.TestCase):
    def test_typed_names_reach_the_labels_and_the_result_box_as_plain_text(self):
        with AccessibilityBus() as bus, HostileSession(bus=bus) as x:
            x.start()
            welcome = bus.window(x.app, WELCOME)
            x.wait_focus(x.find_window(WELCOME))
            # xdotool binds a character that the keymap lacks to a spare key only for
            # the moment of its press, and Qt reads the keymap anew when told of the
            # change: by then the binding may be gone. So Ł is given a key for good.
            spare = x.run("sh", "-c", "xmodmap -pke | awk 'NF == 3 {print $2; exit}'").strip()
            x.run("xmodmap", "-e", f"keycode {spare} = Lstroke")
            x.type("a&b Łx")
            x.key("Tab")
            x.type("<b>x</b>y")  # the ninth character is refused
            fields = [field for _, field in bus.controls(welcome, bus.atspi.ROLE_TEXT)]
            poll(lambda: [f.queryText().getText(0, -1) for f in fields] ==
                 ["a&b ?x", "<b>x</b>"], 10, "the typed names in the name fields")
            x.key("Tab", "space")
            game = x.find_window(GAME)
            x.wait_focus(game)
            self.assertEqual(x.name_labels(), {"sp1": "Spieler 1", "sp2": "Spieler 2"})

            # Round 1 names the players; player 1 drives in the wait and so loses.
            x.key("a", "d")
            poll(lambda: x.name_labels() == {"sp1": "ab ?x", "sp2": "<b>x</b>"}, 10,
                 "the names in the labels, the mnemonic marker not read")
            x.wait_fields({"rundenr": "1", "points1": "2000"})
            x.key(*["a"] * 19, delay=60)
            self.assertEqual(x.result_box_text(), ["Spieler <b>x</b> hat gewonnen!"])
            x.close_box()
            x.wait_fields({"rundenr": "20", "rundenr2": "20", "points1": "2000"})
            self.assertEqual(x.name_labels(), {"sp1": "ab ?x", "sp2": "<b>x</b>"})
            x.key("d")  # so that Alt+D finds no button and opens the menu
            x.choose("b")
            self.assertEqual(x.wait_exit(), 0)


if __name__ == "__main__":
    unittest.main()
