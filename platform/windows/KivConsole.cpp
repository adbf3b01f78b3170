#include "KivConsole.h"

#include "KivWideText.h"
#include "internal/KivSystemError.h"
#include "internal/KivUtf8.h"

#include <windows.h>

#include <shellapi.h>

#include <algorithm>
#include <cwchar>
#include <string>
#include <vector>

namespace {

// Bytes given to one conversion and one console write: large enough that a
// block of the caller goes out in a few calls, small enough for every console.
constexpr std::size_t kConsolePiece = 16 * 1024;
// Bytes given to one WriteFile (its count is a DWORD).
constexpr std::size_t kFilePiece = std::size_t{1} << 30;

HANDLE HandleOf(KivStandardStream iStream) {
    if (iStream == KivStandardOutput) return GetStdHandle(STD_OUTPUT_HANDLE);
    if (iStream == KivStandardError) return GetStdHandle(STD_ERROR_HANDLE);
    return INVALID_HANDLE_VALUE;
}

bool IsConsole(HANDLE iHandle) {
    DWORD mode = 0;
    return iHandle != INVALID_HANDLE_VALUE && iHandle != nullptr && GetConsoleMode(iHandle, &mode) != 0;
}

// The system's message for iError.
KivUnicodeString ReasonOf(DWORD iError) {
    const std::string text = KivSystemErrorText(static_cast<int>(iError));
    return text.empty() ? KivUnicodeString("write failed") : KivUnicodeString(text.c_str());
}

// The length of iText less a character cut at its end (a lead byte not
// followed by all the continuation bytes it announces); bytes that are no
// UTF-8 count whole.
std::size_t WholeCharacters(const char* iText, std::size_t iSize) {
    for (std::size_t back = 1; back <= std::min<std::size_t>(3, iSize); ++back) {
        const auto byte = static_cast<unsigned char>(iText[iSize - back]);
        if ((byte & 0xC0) == 0x80) continue;
        return KivUtf8LeadLength(byte) > back ? iSize - back : iSize;
    }
    return iSize;
}

bool WriteFileWhole(HANDLE iHandle, const char* iText, std::size_t iSize) {
    while (iSize > 0) {
        DWORD written = 0;
        const auto piece = static_cast<DWORD>(std::min(iSize, kFilePiece));
        if (WriteFile(iHandle, iText, piece, &written, nullptr) == 0) return false;
        if (written == 0) {
            SetLastError(ERROR_WRITE_FAULT);
            return false;
        }
        iText += written;
        iSize -= written;
    }
    return true;
}

bool WriteConsoleWhole(HANDLE iHandle, const wchar_t* iText, std::size_t iLength) {
    while (iLength > 0) {
        DWORD written = 0;
        if (WriteConsoleW(iHandle, iText, static_cast<DWORD>(iLength), &written, nullptr) == 0) return false;
        if (written == 0) {
            SetLastError(ERROR_WRITE_FAULT);
            return false;
        }
        iText += written;
        iLength -= written;
    }
    return true;
}

// Whole characters of iText (at most kConsolePiece bytes) on the console:
// the system's conversion shows bytes that are no UTF-8 as U+FFFD.
bool WriteConsolePiece(HANDLE iHandle, const char* iText, std::size_t iSize) {
    if (iSize == 0) return true;
    wchar_t wide[kConsolePiece];
    const int length = MultiByteToWideChar(CP_UTF8, 0, iText, static_cast<int>(iSize), wide,
                                           static_cast<int>(kConsolePiece));
    return length > 0 && WriteConsoleWhole(iHandle, wide, static_cast<std::size_t>(length));
}

// The bytes of a character cut at the end of the last write, per stream.
std::string& CutCharacterOf(KivStandardStream iStream) {
    static std::string cut[2];
    return cut[iStream == KivStandardOutput ? 0 : 1];
}

// iText after the cut character of the last write, in pieces that end on
// whole characters; a character cut at the end waits for the next write.
bool WriteOnConsole(HANDLE iHandle, KivStandardStream iStream, const char* iText, std::size_t iSize) {
    std::string& cut = CutCharacterOf(iStream);
    std::string text = cut + std::string(iText, iSize);
    cut.clear();
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t piece = std::min(text.size() - at, kConsolePiece);
        const std::size_t whole = WholeCharacters(text.data() + at, piece);
        if (whole == 0) {
            cut = text.substr(at);
            return true;
        }
        if (!WriteConsolePiece(iHandle, text.data() + at, whole)) return false;
        at += whole;
    }
    return true;
}

// The arguments' texts and the argv that points into them, for the life of
// the program.
struct Utf8Arguments {
    std::vector<std::string> texts;
    std::vector<char*> pointers;
};

Utf8Arguments& ProgramArguments() {
    static Utf8Arguments arguments;
    return arguments;
}

}  // namespace

// The C runtime cuts the command line in the system's code page, which has no
// form for most characters; its wide form, cut again, has every one.
void KivUtf8Arguments(int* ioArgc, char*** ioArgv) {
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr) return;
    Utf8Arguments& arguments = ProgramArguments();
    arguments.texts.clear();
    for (int i = 0; i < count; ++i) arguments.texts.push_back(KivUtf8FromWide(wide[i], std::wcslen(wide[i])));
    LocalFree(wide);
    arguments.pointers.clear();
    for (std::string& text : arguments.texts) arguments.pointers.push_back(text.data());
    arguments.pointers.push_back(nullptr);
    *ioArgc = count;
    *ioArgv = arguments.pointers.data();
}

bool KivIsTerminal(KivStandardStream iStream) {
    return IsConsole(HandleOf(iStream));
}

int KivWriteStandard(KivStandardStream iStream, const char* iText, std::size_t iSize,
                     KivUnicodeString* oReason) {
    const HANDLE handle = HandleOf(iStream);
    bool done = false;
    if (handle == INVALID_HANDLE_VALUE || handle == nullptr)
        SetLastError(ERROR_INVALID_HANDLE);
    else
        done = IsConsole(handle) ? WriteOnConsole(handle, iStream, iText, iSize)
                                 : WriteFileWhole(handle, iText, iSize);
    if (done) return 0;
    if (oReason != nullptr) *oReason = ReasonOf(GetLastError());
    return -1;
}
