#include "platform/codecs/Cp1252.h"

#include <QList>

#include <algorithm>
#include <array>
#include <iterator>

namespace platform {

namespace {

// Bytes 0x80 to 0x9F; all other bytes are the Latin-1 character of the same
// number. The five bytes the code page leaves undefined stand for the C1
// control of the same number, as Windows converts them.
constexpr std::array<char16_t, 32> highControls{
    u'\u20AC', u'\u0081', u'\u201A', u'\u0192', u'\u201E', u'\u2026', u'\u2020', u'\u2021',
    u'\u02C6', u'\u2030', u'\u0160', u'\u2039', u'\u0152', u'\u008D', u'\u017D', u'\u008F',
    u'\u0090', u'\u2018', u'\u2019', u'\u201C', u'\u201D', u'\u2022', u'\u2013', u'\u2014',
    u'\u02DC', u'\u2122', u'\u0161', u'\u203A', u'\u0153', u'\u009D', u'\u017E', u'\u0178'};

constexpr unsigned char firstHigh = 0x80;
constexpr unsigned char lastHigh = 0x9F;
constexpr char32_t lastLatin1 = 0xFF;
constexpr char unmappable = '?';

char16_t unicodeOf(unsigned char byte) {
    if (byte >= firstHigh && byte <= lastHigh) {
        return highControls[byte - firstHigh];
    }
    return byte;
}

char byteOf(char32_t codePoint) {
    const auto* found = std::find(highControls.begin(), highControls.end(), codePoint);
    if (found != highControls.end()) {
        return static_cast<char>(firstHigh + std::distance(highControls.begin(), found));
    }
    const bool latin1 = codePoint <= lastLatin1 && (codePoint < firstHigh || codePoint > lastHigh);
    return latin1 ? static_cast<char>(codePoint) : unmappable;
}

} // namespace

QString fromCp1252(const std::string& text) {
    QString result;
    result.reserve(static_cast<qsizetype>(text.size()));
    for (const char byte : text) {
        result.append(QChar(unicodeOf(static_cast<unsigned char>(byte))));
    }
    return result;
}

std::string toCp1252(const QString& text) {
    std::string result;
    result.reserve(static_cast<std::size_t>(text.size()));
    for (const char32_t codePoint : text.toUcs4()) {
        result.push_back(byteOf(codePoint));
    }
    return result;
}

} // namespace platform
