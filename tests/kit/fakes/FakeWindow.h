/*
 * Keeps what is written to the window in public maps, so a test can read the state directly or set
 * it up beforehand. Setters overwrite the entry for their key, and the two const getters read back
 * from the same maps. Button and lamp changes are also appended to an optional log, which can be
 * shared with other fakes to check the order of operations across them.
 */
#pragma once

#include "FakeServices.h"
#include "game/GameDisplay.h"

#include <map>
#include <string>

namespace fakes {

// The game window's controls as plain values, standing as they do when the
// window has been created.
class FakeWindow final : public game::GameDisplay {
public:
    std::map<game::Caption, std::string> captions{{game::Caption::sp1, "Spieler 1"},
                                                  {game::Caption::sp2, "Spieler 2"},
                                                  {game::Caption::hinweis1, ""},
                                                  {game::Caption::hinweis2, ""}};
    // Only the two hint captions start with a colour; sp1 and sp2 have no entry until setColour
    // adds one.
    std::map<game::Caption, game::Colour> colours{{game::Caption::hinweis1, game::Colour::clNavy},
                                                  {game::Caption::hinweis2, game::Colour::clNavy}};
    std::map<game::Field, std::string> texts{
        {game::Field::Zeit, ""},    {game::Field::Zwei, ""},    {game::Field::points1, ""},
        {game::Field::points2, ""}, {game::Field::rundenr, ""}, {game::Field::rundenr2, ""}};
    std::map<game::Button, bool> enabled{{game::Button::start, true},
                                         {game::Button::stop, false},
                                         {game::Button::fahr1, false},
                                         {game::Button::stop2, false},
                                         {game::Button::fahr2, false}};
    std::map<game::Lamp, bool> shown{
        {game::Lamp::rot_an, false}, {game::Lamp::gelb_an, false}, {game::Lamp::gruen_an, false}};
    // Not owned: the log must outlive its use here. Null turns recording off.
    EventLog* log = nullptr;

    void setCaption(game::Caption label, const std::string& text) override {
        captions[label] = text;
    }
    void setColour(game::Caption label, game::Colour colour) override { colours[label] = colour; }
    void setText(game::Field field, const std::string& text) override { texts[field] = text; }
    // at() throws std::out_of_range for a field without an entry, where operator[] would not
    // compile in a const method.
    std::string text(game::Field field) const override { return texts.at(field); }
    void setEnabled(game::Button button, bool on) override {
        enabled[button] = on;
        // Logged even if the state stays the same. The parentheses matter: + binds tighter than
        // ?:, so without them "enable " would lose its number.
        record((on ? "enable " : "disable ") + std::to_string(static_cast<int>(button)));
    }
    void setShown(game::Lamp lamp, bool on) override {
        shown[lamp] = on;
        record((on ? "show " : "hide ") + std::to_string(static_cast<int>(lamp)));
    }
    bool isShown(game::Lamp lamp) const override { return shown.at(lamp); }

private:
    void record(const std::string& entry) {
        if (log) {
            log->push_back(entry);
        }
    }
};

} // namespace fakes
