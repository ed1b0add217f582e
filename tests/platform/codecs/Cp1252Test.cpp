/*
 * Checks the conversion between Windows-1252 bytes and QString in both directions: byte by byte
 * against a table, over all 256 byte values at once, and on a German caption. The last test goes
 * from text to bytes only, since a question mark put in for a missing character cannot lead back
 * to it.
 */
#include "platform/codecs/Cp1252.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// One byte and the UTF-16 unit it stands for. The five bytes the code page leaves undefined, such
// as 0x81, map to the control character of the same number.
struct Mapping {
    std::string bytes;
    char16_t unicode;
};

// Every byte from 0x80 to 0x9F, then a few Latin-1 ones.
const Mapping mappings[] = {
    {"\x80", u'\u20AC'}, {"\x81", u'\u0081'}, {"\x82", u'\u201A'}, {"\x83", u'\u0192'},
    {"\x84", u'\u201E'}, {"\x85", u'\u2026'}, {"\x86", u'\u2020'}, {"\x87", u'\u2021'},
    {"\x88", u'\u02C6'}, {"\x89", u'\u2030'}, {"\x8A", u'\u0160'}, {"\x8B", u'\u2039'},
    {"\x8C", u'\u0152'}, {"\x8D", u'\u008D'}, {"\x8E", u'\u017D'}, {"\x8F", u'\u008F'},
    {"\x90", u'\u0090'}, {"\x91", u'\u2018'}, {"\x92", u'\u2019'}, {"\x93", u'\u201C'},
    {"\x94", u'\u201D'}, {"\x95", u'\u2022'}, {"\x96", u'\u2013'}, {"\x97", u'\u2014'},
    {"\x98", u'\u02DC'}, {"\x99", u'\u2122'}, {"\x9A", u'\u0161'}, {"\x9B", u'\u203A'},
    {"\x9C", u'\u0153'}, {"\x9D", u'\u009D'}, {"\x9E", u'\u017E'}, {"\x9F", u'\u0178'},
    {"A", u'A'},         {"\x7F", u'\u007F'}, {"\xA0", u'\u00A0'}, {"\xC4", u'\u00C4'},
    {"\xDF", u'\u00DF'}, {"\xE4", u'\u00E4'}, {"\xFC", u'\u00FC'}, {"\xFF", u'\u00FF'},
};

TEST(Cp1252, MapsEachByteToItsCharacterAndBack) {
    for (const Mapping& mapping : mappings) {
        // Through unsigned char, so that byte 0x80 is reported as 128 and not as a negative
        // number.
        SCOPED_TRACE(static_cast<int>(static_cast<unsigned char>(mapping.bytes[0])));
        const QString text = platform::fromCp1252(mapping.bytes);
        ASSERT_EQ(text.size(), 1);
        EXPECT_EQ(text[0].unicode(), mapping.unicode);
        EXPECT_EQ(platform::toCp1252(text), mapping.bytes);
    }
}

// Includes the zero byte, so neither direction may stop at a terminator. The size check shows that
// one byte becomes one UTF-16 unit.
TEST(Cp1252, EveryByteSurvivesTheRoundTrip) {
    std::string all;
    for (int byte = 0; byte < 256; ++byte) {
        all.push_back(static_cast<char>(byte));
    }
    const QString text = platform::fromCp1252(all);
    EXPECT_EQ(text.size(), 256);
    EXPECT_EQ(platform::toCp1252(text), all);
}

TEST(Cp1252, GermanCaptionConvertsBothWays) {
    // The literal is split because a hex escape takes in all hex digits that follow: the "e" after
    // \xDF and the "b" after \xDC would become part of the number.
    const std::string bytes = "Schlie\xDF"
                              "en \x84\xDC"
                              "bernehmen\x93 \x80";
    const QString text = QString::fromUtf8("Schließen „Übernehmen“ €");
    EXPECT_EQ(platform::fromCp1252(bytes), text);
    EXPECT_EQ(platform::toCp1252(text), bytes);
}

// U+0080 is refused although U+0081 converts to byte 0x81, because byte 0x80 already belongs to
// another character.
TEST(Cp1252, CharactersTheCodePageLacksBecomeOneQuestionMarkEach) {
    struct Case {
        const char* utf8;
        std::string bytes;
    };
    const Case cases[] = {
        {"\xC4\x80", "?"},             // U+0100, no best fit to "A"
        {"\xC2\x80", "?"},             // U+0080: byte 0x80 is the euro sign
        {"\xC2\x9F", "?"},             // U+009F: byte 0x9F is "Ÿ"
        {"\xE4\xB8\xAD", "?"},         // a CJK character
        {"a\xF0\x9F\x98\x80z", "a?z"}, // outside the BMP: two UTF-16 units, one "?"
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(platform::toCp1252(QString::fromUtf8(c.utf8)), c.bytes);
    }
}

} // namespace
