#include "platform/input/LatinKeymap.h"

#include <QKeyEvent>

#include <gtest/gtest.h>

#include <cstdint>

namespace {

struct LetterCase {
    const char* name;
    const char* layouts;
    int key;              // what Qt makes of the key in the active layout
    std::uint32_t code;   // the X key code, 0 where none is known
    std::uint32_t symbol; // the key's symbol in the active layout
    char16_t letter;      // 0 for none
};

// X key codes of the physical keys that give Q, A, S, D, K, L, [ and M on a US keyboard.
constexpr std::uint32_t keyQ = 24, keyA = 38, keyS = 39, keyD = 40, keyK = 45, keyL = 46,
                        keyBracket = 34, keyM = 58;

const LetterCase letterCases[] = {
    {"RussianS", "ru,us", 0x42b, keyS, 0x6d9, u'S'},
    {"RussianA", "ru,us", 0x424, keyA, 0x6c6, u'A'},
    {"RussianD", "ru,us", 0x412, keyD, 0x6d7, u'D'},
    {"RussianK", "ru,us", 0x41b, keyK, 0x6cc, u'K'},
    {"RussianL", "ru,us", 0x414, keyL, 0x6c4, u'L'},
    {"RussianCapitalS", "ru,us", 0x42b, keyS, 0x6f9, u'S'},
    {"GreekS", "gr,us", 0x3a3, keyS, 0x7f3, u'S'},
    {"UkrainianK", "ua,us", 0x41b, keyK, 0x6cc, u'K'},
    {"RussianKeyWithoutLatinLetter", "ru,us", 0x425, keyBracket, 0x6c8, 0},
    {"RussianWithoutLatinLayout", "ru", 0x42b, keyS, 0x6d9, 0},
    {"NoKeyCodeAsOffscreen", "ru,us", 0x42b, 0, 0x6d9, 0},
    {"LatinLayoutActive", "us,ru", Qt::Key_S, keyS, 's', u'S'},
    {"AzertyAWhereQwertyHasQ", "fr,us", Qt::Key_A, keyQ, 'a', u'A'},
    {"AzertyCommaStaysAComma", "fr,us", Qt::Key_Comma, keyM, ',', 0},
    {"GermanUmlautStaysAnUmlaut", "de,us", 0xd6, 47, 0xf6, 0},
};

class LatinLetters : public ::testing::TestWithParam<LetterCase> {};

TEST_P(LatinLetters, AKeyStandsForItsLetterInTheFirstLatinLayout) {
    const LetterCase& c = GetParam();
    const auto keymap = platform::LatinKeymap::ofLayouts(c.layouts);
    const QKeyEvent key(QEvent::KeyPress, c.key, Qt::NoModifier, c.code, c.symbol, 0);
    EXPECT_EQ(platform::letterOf(key, keymap.get()), c.letter ? QChar(c.letter) : QChar());
}

INSTANTIATE_TEST_SUITE_P(Layouts, LatinLetters, ::testing::ValuesIn(letterCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LatinLetters, WithoutAKeymapOnlyTheKeysOwnLetterCounts) {
    const QKeyEvent latin(QEvent::KeyPress, Qt::Key_L, Qt::AltModifier, keyL, 'l', 0);
    EXPECT_EQ(platform::letterOf(latin, nullptr), QChar(u'L'));
    const QKeyEvent cyrillic(QEvent::KeyPress, 0x414, Qt::NoModifier, keyL, 0x6c4, 0);
    EXPECT_EQ(platform::letterOf(cyrillic, nullptr), QChar());
}

} // namespace
