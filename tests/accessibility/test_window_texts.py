"""The texts of the welcome, settings and rules windows read over the accessibility bus,
the settings and rules windows opened through the game window's menu."""

import unittest

from support import layout
from support.atspi_bus import BusTest, children, descendants, poll, text, wait_for_value

WELCOME_LABELS = ["Bitte gebt eure Spielernamen ein (8 Zeichen maximal)",
                  "Name Spieler 1:", "Name Spieler 2:"]
SETTINGS_TEXT = ("Bitte wähle die Anzahl der Runden aus, die du  Spielen möchtest: "
                 "(Die Änderungen treten erst beim klicken auf " '"' "Neues Spiel in Kraft!)")
# Top to bottom, as they stand in the window: the heading first.
RULES = [
    "Die Spielregeln:",
    "Das Reaktionsspiel läuft über mindestens 20 Runden. Jede Runde wird über die A-Taste "
    "von Spieler 1 gestartet. Nach einigen Sekunden leuchtet eines der drei Ampellichter "
    "auf. Ist die Ampel gelb oder grün müssen beide Spieler die Fahren-Taste drücken:",
    "Fahren-Taste Spieler 1: D-Taste  Fahren-Taste Spieler 2: L-Taste",
    "Drückt einer der Spieler bei gelb oder grün dennoch auf die Bremse wird dies mit 500 "
    "Strafpunkten geahndet. Da bei gelb und grün kein Bremsvorgang von Nöten ist, wird in "
    "diesem Fall keine Strafpunkte für die Reaktionszeit berechnet.",
    "Zeigt die Ampel rot, so müssen beide Spieler die Bremsen-Taste drücken:",
    "Bremsen-Taste Spieler 1: S-Taste Bremsen-Taste Spieler 2: K-Taste ",
    "Wird bei rot gebremst, wird die Reaktionszeit in ms berechnet und auf das "
    "Strafpunktekonto des Spielers aufgeschlagen. Kürzere Rekationszeiten bedeuten also "
    "weniger Strafpunkte! Wer bei rot auf die Fahren-Taste drückt, wird mit 2000 "
    "Strafpunkten bestraft.",
    "Sieger ist der Spieler, der nach 20 Runden die wenigsten Strafpunkte gesammelt hat!",
]


class WindowTexts(BusTest):
    def test_welcome_settings_and_rules_windows(self):
        x, app = self.start()
        roles = self.bus.atspi

        welcome = self.bus.window(app, layout.WELCOME)
        x.wait_focus(x.find_window(layout.WELCOME))
        wait_for_value(lambda: self.names(welcome, roles.ROLE_LABEL), WELCOME_LABELS, 10,
                       "the welcome window's labels")
        name1, name2 = [field for _, field in self.bus.controls(welcome, roles.ROLE_TEXT)]
        self.assertEqual([text(name1), text(name2)], ["Spieler 1", "Spieler 2"])
        # Each field is announced with the label beside it.
        self.assertEqual([name1.name, name2.name], WELCOME_LABELS[1:])
        self.assertEqual(self.names(welcome, roles.ROLE_PUSH_BUTTON), ["OK"])
        # What is typed reaches the bus; the preset was selected, so it is replaced.
        x.type("Anna")
        wait_for_value(lambda: text(name1), "Anna", 10, "the typed name")
        x.key("Tab")
        x.type("Ben")
        wait_for_value(lambda: text(name2), "Ben", 10, "the second typed name")
        x.key("Tab", "space")
        self.bus.window_hidden(app, layout.WELCOME)

        game = self.bus.window(app, layout.GAME)
        game_window = x.find_window(layout.GAME)
        x.wait_focus(game_window)
        # The menu opens by Alt+D only while FAHREN (&D) is disabled, as before any round.
        poll(lambda: self.focused_button(game) == "START (A)", 10, "the focus on START")

        self.choose(game, x, "e")
        settings = self.bus.window(app, layout.SETTINGS)
        x.wait_focus(x.find_window(layout.SETTINGS))
        wait_for_value(lambda: self.names(settings, roles.ROLE_LABEL),
                       [SETTINGS_TEXT, "20", "Runden"], 10, "the settings window's labels")
        (_, scroll_bar), = self.bus.controls(settings, roles.ROLE_SCROLL_BAR)
        self.assertEqual((scroll_bar.name, self.value(scroll_bar)), ("Runden", (20, 20, 100)))
        x.key("Right")
        wait_for_value(lambda: self.names(settings, roles.ROLE_LABEL)[1:], ["21", "Runden"], 10,
                       "the new count")
        self.assertEqual(self.value(scroll_bar), (20, 21, 100))
        self.assertEqual(self.names(settings, roles.ROLE_PUSH_BUTTON), ["Übernehmen"])
        x.key("Tab", "space")  # from the scroll bar to "Übernehmen"
        self.bus.window_hidden(app, layout.SETTINGS)
        x.wait_focus(game_window)

        self.choose(game, x, "s")
        rules = self.bus.window(app, layout.RULES)
        x.wait_focus(x.find_window(layout.RULES))
        wait_for_value(lambda: self.names(rules, roles.ROLE_LABEL), RULES, 10,
                       "the rules window's labels")
        self.assertEqual(self.names(rules, roles.ROLE_PUSH_BUTTON), ["Schließen"])
        x.key("space")
        self.bus.window_hidden(app, layout.RULES)

    def names(self, window, role):
        """The names of the window's visible controls of one role, in reading order."""
        return [control.name for _, control in self.bus.controls(window, role)]

    def focused_button(self, window):
        for control in descendants(window):
            if (control.getRole() == self.bus.atspi.ROLE_PUSH_BUTTON and
                    control.getState().contains(self.bus.atspi.STATE_FOCUSED)):
                return control.name
        return None

    @staticmethod
    def value(scroll_bar):
        value = scroll_bar.queryValue()
        return value.minimumValue, value.currentValue, value.maximumValue

    def choose(self, game, x, letter):
        """A command of the "Datei" menu, by its letter, once the bus shows the menu open."""
        roles = self.bus.atspi
        menu_bar = next(c for c in children(game) if c.getRole() == roles.ROLE_MENU_BAR)
        x.choose(letter, wait_open=lambda: poll(
            lambda: any(self.bus.showing(menu) for menu in descendants(menu_bar)
                        if menu.getRole() == roles.ROLE_POPUP_MENU), 10, "the open menu"))


if __name__ == "__main__":
    unittest.main()
