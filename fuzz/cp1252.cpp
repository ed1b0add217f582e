// Windows-1252 to and from Unicode against glibc's own CP1252 table, whose five
// undefined bytes stand for the C1 control of the same number. Properties:
// - every byte string converts to as many characters, the table's, and back to itself;
// - every UTF-16 text (lone surrogates included) converts to one byte per
//   character: the table's byte, or '?' for a character the code page lacks;
//   that text converted back is the input with each such character as "?".
#include "platform/codecs/Cp1252.h"
#include "Property.h"

#include <iconv.h>

#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

namespace {

struct Table {
    std::array<char32_t, 256> unicodeOf{};
    std::map<char32_t, char> byteOf;
};

Table glibcTable() {
    Table table;
    iconv_t convert = iconv_open("UTF-32LE", "CP1252");
    // NOLINTNEXTLINE(performance-no-int-to-ptr): how iconv_open reports failure
    const auto failed = reinterpret_cast<iconv_t>(-1);
    fuzz::require(convert != failed, "glibc converts CP1252");
    for (int byte = 0; byte < 256; ++byte) {
        char in = static_cast<char>(byte);
        std::array<unsigned char, 4> out{};
        char* inAt = &in;
        char* outAt = reinterpret_cast<char*>(out.data());
        std::size_t inLeft = 1;
        std::size_t outLeft = out.size();
        const bool defined = iconv(convert, &inAt, &inLeft, &outAt, &outLeft) == 0;
        const char32_t unicode =
            defined ? out[0] | out[1] << 8 | out[2] << 16 | char32_t{out[3]} << 24 : byte;
        table.unicodeOf[byte] = unicode;
        table.byteOf.emplace(unicode, in);
        iconv(convert, nullptr, nullptr, nullptr, nullptr);
    }
    iconv_close(convert);
    return table;
}

const Table& table() {
    static const Table made = glibcTable();
    return made;
}

void checkBytes(const std::string& bytes) {
    const QString text = platform::fromCp1252(bytes);
    const std::u32string characters = text.toStdU32String();
    fuzz::require(characters.size() == bytes.size(), "one character per byte");
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        fuzz::require(characters[i] == table().unicodeOf[static_cast<unsigned char>(bytes[i])],
                      "each byte becomes the character of the code page");
    }
    fuzz::require(platform::toCp1252(text) == bytes, "bytes come back from their text");
}

void checkText(const QString& text) {
    std::string expected;
    QString held;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t character = text[i].unicode();
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            character = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        const auto found = table().byteOf.find(character);
        const bool mapped = found != table().byteOf.end();
        expected.push_back(mapped ? found->second : '?');
        held += mapped ? QString::fromUcs4(&character, 1) : QStringLiteral("?");
    }
    const std::string bytes = platform::toCp1252(text);
    fuzz::require(bytes == expected, "one byte per character, '?' for what the page lacks");
    fuzz::require(platform::fromCp1252(bytes) == held, "the bytes read back as the text held");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    (void)table();
    return 0;
}

// The input is read as bytes and as UTF-16 (little-endian), both ways round.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    checkBytes(std::string(reinterpret_cast<const char*>(data), size));
    QString text;
    for (std::size_t i = 0; i + 1 < size; i += 2) {
        text.append(QChar(static_cast<char16_t>(data[i] | data[i + 1] << 8)));
    }
    checkText(text);
    return 0;
}
