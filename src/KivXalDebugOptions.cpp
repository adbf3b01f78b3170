#include "KivXalDebugOptions.h"

#include "KivEnvironment.h"
#include "KivXalLoad.h"

#include <atomic>
#include <iostream>

namespace {

// GetDebugOptions has been called: the banner is due at unload.
std::atomic<bool> sUsed{false};
// The option text has been read and its 8-bit text cached.
std::atomic<bool> sRead{false};

bool EqualsAny(const KivUnicodeString& iText, std::initializer_list<const char*> iWords) {
    for (const char* word : iWords) {
        if (iText.Compare(KivUnicodeString(word)) > 0) return true;
    }
    return false;
}

bool ContainsAny(const KivUnicodeString& iText, std::initializer_list<const char*> iWords) {
    for (const char* word : iWords) {
        if (iText.SearchSubString(KivUnicodeString(word), 0, SearchForward) >= 0) return true;
    }
    return false;
}

// Every test that holds overwrites the mode, so the last one decides.
KivXalStatCounterDbg ModeOf(const KivUnicodeString& iText) {
    KivUnicodeString lower(iText);
    lower.ToLower();
    KivXalStatCounterDbg mode = DbgNo;
    if (EqualsAny(lower, {"0", "n", "no", "false"})) mode = DbgNo;
    if (EqualsAny(lower, {"1", "y", "yes", "true"})) mode = DbgYes;
    if (EqualsAny(lower, {"ptr", "pointer", "f", "full"})) mode = DbgFull;
    if (ContainsAny(lower, {"hideerr", "noerr"})) mode = DbgNoErr;
    if (EqualsAny(lower, {"MemoryCheck"})) mode = DbgMemoryCheck;
    if (ContainsAny(lower,
                    {"0dump", "0 dump", "nodump", "no dump", "0trace", "0 trace", "notrace", "no trace"})) {
        mode = DbgNoDump;
    }
    return mode;
}

KivXalStatCounterDbg ReadOptions() {
    sUsed.store(true, std::memory_order_relaxed);
    KivGetEnvU("KIV_XAL_STAT_COUNTER", &KivXalLoad::DebugOptionText);
    // Fill the 8-bit cache now so that later readers on other threads only read.
    KivXalLoad::DebugOptionText.ConvertToChar();
    sRead.store(true, std::memory_order_release);
    return ModeOf(KivXalLoad::DebugOptionText);
}

// The variable is read on the first call; concurrent first calls wait for it.
KivXalStatCounterDbg ProcessMode() {
    static const KivXalStatCounterDbg sMode = ReadOptions();
    return sMode;
}

const char* const sBannerEdge =
    "########################################################################################################"
    "###################"
    "##XalStatCounter##";

const char* const sBannerMarker = "##XalStatCounter##";
constexpr std::size_t kCommentColumn = 59;
constexpr std::size_t kMarkerColumn = 123;
// The spaces between the current setting and its marker, whatever its length.
constexpr std::size_t kCurrentPadding = 89;

// One banner line: iText at column 0, iComment at its column, then the marker.
std::string BannerLine(const std::string& iText, const std::string& iComment) {
    std::string line = iText;
    if (!iComment.empty()) line.resize(kCommentColumn, ' ');
    line += iComment;
    line.resize(kMarkerColumn, ' ');
    return line + sBannerMarker;
}

void PrintBanner(const char* iCurrent) {
    static const char* const sLines[][2] = {
        {"To dump more traces :", ""},
        {"    set KIV_XAL_STAT_COUNTER=1 or yes", "//to activate standard dump with objects lifecycle."},
        {"    set KIV_XAL_STAT_COUNTER=myClassName1,myClassName2",
         "//to dump construction and destruction of classes."},
        {"    set KIV_XAL_STAT_COUNTER=Full", "//to dump all construction and destruction."},
        {"    set KIV_XAL_STAT_COUNTER=No", "//No process at all."},
        {"    set KIV_XAL_STAT_COUNTER=NoDump", "//Process but does not to dump the table."},
        {"    set KIV_XAL_STAT_COUNTER=NoErr", "//Dump resulting table but removes errors."},
        {"Current is:", ""},
    };
    std::cout << sBannerEdge << std::endl;
    for (const auto& line : sLines) std::cout << BannerLine(line[0], line[1]) << std::endl;
    std::cout << "    set KIV_XAL_STAT_COUNTER=" << iCurrent << std::string(kCurrentPadding, ' ')
              << sBannerMarker << std::endl;
    std::cout << sBannerEdge << std::endl;
    std::cout << "\r\n";
}

}  // namespace

KivXalStatCounterDbg GetDebugOptions(KivUnicodeString iName) {
    KivXalStatCounterDbg mode = ProcessMode();
    if (!iName.IsEmpty() && KivXalLoad::DebugOptionText.SearchSubString(iName, 0, SearchForward) >= 0)
        return DbgFull;
    return mode;
}

const char* DumpDebugOptions() {
    if (!sRead.load(std::memory_order_acquire)) return "";
    return KivXalLoad::DebugOptionText.ConvertToChar();
}

KivXalLoad::DebugBanner::~DebugBanner() {
    if (!sUsed.load(std::memory_order_relaxed)) return;
    if (GetDebugOptions(KivUnicodeString()) == DbgNoDump) return;
    PrintBanner(DumpDebugOptions());
}
