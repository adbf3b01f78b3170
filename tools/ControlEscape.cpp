#include "ControlEscape.h"

#include "KivXalFile.h"

#include <cstdio>

namespace {

bool IsC0(unsigned char iByte) {
    return iByte < 0x20 || iByte == 0x7f;
}

// U+0080 to U+009F are the UTF-8 pairs C2 80 to C2 9F.
bool IsC1(const unsigned char* iBytes, std::size_t iLeft) {
    // The length test comes first, so that a C2 ending the text is not read past.
    return iLeft >= 2 && iBytes[0] == 0xc2 && iBytes[1] >= 0x80 && iBytes[1] <= 0x9f;
}

void AppendC0(unsigned char iByte, std::string& ioOut) {
    switch (iByte) {
        case '\n':
            ioOut += "\\n";
            return;
        case '\t':
            ioOut += "\\t";
            return;
        case '\r':
            ioOut += "\\r";
            return;
        default: {
            char code[8];
            std::snprintf(code, sizeof code, "\\x%02x", iByte);
            ioOut += code;
        }
    }
}

}  // namespace

Backslash BackslashOfNames() {
    return KivXalFile::GetOSDirectorySeparator()[0] == '\\' ? Backslash::Kept : Backslash::Escaped;
}

void AppendEscaped(const char* iText, std::size_t iSize, std::string& ioOut, Backslash iBackslash) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(iText);
    const bool backslashes = iBackslash == Backslash::Escaped;
    std::size_t plain = 0;  // start of the bytes not yet appended
    for (std::size_t i = 0; i < iSize; ++i) {
        const bool c0 = IsC0(bytes[i]);
        const bool backslash = backslashes && bytes[i] == '\\';
        if (!c0 && !backslash && !IsC1(bytes + i, iSize - i)) continue;
        ioOut.append(iText + plain, i - plain);
        if (backslash) {
            ioOut += "\\\\";
        } else if (c0) {
            AppendC0(bytes[i], ioOut);
        } else {
            char code[8];
            std::snprintf(code, sizeof code, "\\u%04x", bytes[i + 1]);
            ioOut += code;
            ++i;
        }
        plain = i + 1;
    }
    ioOut.append(iText + plain, iSize - plain);
}

void AppendEscaped(const KivUnicodeString& iText, std::string& ioOut, Backslash iBackslash) {
    AppendEscaped(iText.ConvertToChar(), iText.GetLengthInBytes(), ioOut, iBackslash);
}

KivUnicodeString Escaped(const KivUnicodeString& iText, Backslash iBackslash) {
    std::string escaped;
    AppendEscaped(iText, escaped, iBackslash);
    return KivUnicodeString(escaped.data(), escaped.size());
}
