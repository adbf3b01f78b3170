// Path text in each style: the normal form is its own, absolute exactly when
// its path is, never empty and free of doubled separators; an absolute
// relative part replaces the folder it is joined to.
#include "FuzzInput.h"
#include "KivXalPathText.h"

#include <string>

namespace {

std::string Bytes(const KivUnicodeString& iText) {
    return std::string(iText.ConvertToChar(), iText.GetLengthInBytes());
}

void Require(bool iHolds) {
    if (!iHolds) __builtin_trap();
}

// The normal form of iPath in iStyle, with what it must satisfy.
void CheckNormal(const KivUnicodeString& iPath, KivXalPathText::Style iStyle) {
    const KivUnicodeString normal = KivXalPathText::Lexical(iPath, iStyle);
    const std::string text = Bytes(normal);
    Require(!text.empty());
    Require(Bytes(KivXalPathText::Lexical(normal, iStyle)) == text);
    Require(KivXalPathText::IsAbsolute(normal, iStyle) == KivXalPathText::IsAbsolute(iPath, iStyle));
    if (iStyle == KivXalPathText::Posix) {
        Require(text.find("//") == std::string::npos);
    } else {
        Require(text.find('/') == std::string::npos);
        Require(text.find("\\\\", 1) == std::string::npos);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* iData, size_t iSize) {
    FuzzInput input(iData, iSize);
    const KivUnicodeString folder = input.TakeString();
    const KivUnicodeString relative = input.TakeString();
    for (KivXalPathText::Style style : {KivXalPathText::Posix, KivXalPathText::Windows}) {
        CheckNormal(folder, style);
        const KivUnicodeString joined = KivXalPathText::Join(folder, relative, style);
        if (KivXalPathText::IsAbsolute(relative, style)) Require(Bytes(joined) == Bytes(relative));
        CheckNormal(joined, style);
    }
    return 0;
}
