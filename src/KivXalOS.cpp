/*
 * Keeps a fixed table of four operating system entries linked by parent pointers, and answers
 * lookups by name, directory or index. Slots 1 to 4 never change, while slot 0 stands for the
 * build target and is worked out on demand. Name lookups pass through a correction table before
 * each entry compares itself with the result. Entries are static objects, so callers receive
 * pointers they must not delete.
 */
#include "KivXalOS.h"

#include "KivEnvironment.h"
#include "internal/KivBuildTarget.h"

#include <atomic>
#include <cstring>

namespace {

// Entries without data: constant-initialised, no work at load or unload.
const KivXalOSWindows sWindows{};
const KivXalOSUnix sUnix{};
const KivXalOSLinux sLinux{};
const KivXalOSArm sArm{};

constexpr int sTableSize = 5;

// Slot 0 is filled on first use; every filler stores the same pointer.
std::atomic<const KivXalOS*> sCurrent{nullptr};

// Slots 1 to 4; slot 0 is sCurrent.
const KivXalOS* const sFixed[sTableSize] = {nullptr, &sWindows, &sUnix, &sLinux, &sArm};

// The entry of the operating system the library is built for.
const KivXalOS* BuildTarget() {
    const char* name = KivBuildTargetName();
    // Starts at 1 because slot 0 of sFixed is null and has no name to read.
    for (int index = 1; index < sTableSize; ++index) {
        if (std::strcmp(sFixed[index]->GetName(), name) == 0) return sFixed[index];
    }
    // A build name that equals no entry's name falls back to UNIX, so the result is never null and
    // null in sCurrent can only mean not filled yet.
    return &sUnix;
}

const KivXalOS* CurrentEntry() {
    const KivXalOS* current = sCurrent.load(std::memory_order_acquire);
    if (current == nullptr) {
        current = BuildTarget();
        sCurrent.store(current, std::memory_order_release);
    }
    return current;
}

struct NameCorrection {
    const char* match;
    const char* canonical;
};

constexpr NameCorrection sCorrections[] = {
    {"windows", "WINDOWS"},     {"linux", "LINUX"},         {"arm", "ARM"},
    {"win_b64", "win_b64"},     {"intel_a", "intel_a"},     {"linux64", "Linux64"},
    {"linux_a64", "linux_a64"}, {"linux_b64", "linux_b64"}, {"linux_m64", "linux_m64"},
};

bool SameBytes(const KivUnicodeString& iLeft, const KivUnicodeString& iRight) {
    return std::strcmp(iLeft.ConvertToChar(), iRight.ConvertToChar()) == 0;
}

}  // namespace

const char* KivXalOSWindows::GetName() const {
    return "WINDOWS";
}
const char* KivXalOSWindows::GetDir() const {
    return nullptr;
}
const KivXalOS* KivXalOSWindows::GetParent() const {
    return nullptr;
}

const char* KivXalOSUnix::GetName() const {
    return "UNIX";
}
const char* KivXalOSUnix::GetDir() const {
    return nullptr;
}
const KivXalOS* KivXalOSUnix::GetParent() const {
    return nullptr;
}

const char* KivXalOSLinux::GetName() const {
    return "LINUX";
}
const char* KivXalOSLinux::GetDir() const {
    return nullptr;
}
const KivXalOS* KivXalOSLinux::GetParent() const {
    return &sUnix;
}

const char* KivXalOSArm::GetName() const {
    return "ARM";
}
const char* KivXalOSArm::GetDir() const {
    return "linux_m64";
}
// Makes the chain ARM, LINUX, UNIX. Parent chains must end in null, or the ancestor loop in Dump
// would not stop.
const KivXalOS* KivXalOSArm::GetParent() const {
    return &sLinux;
}

// Works on a copy, since CorrectOSName overwrites its argument. Both sides are lower-cased, so a
// corrected "linux_m64" misses the name "arm" but matches that entry's directory.
bool KivXalOS::ChkNameOrDir(const KivUnicodeString& iName) const {
    KivUnicodeString corrected(iName);
    CorrectOSName(corrected);
    corrected.ToLower();
    KivUnicodeString name(GetName());
    if (SameBytes(corrected, name.ToLower())) return true;
    // An entry without a directory can match by name only.
    if (GetDir() == nullptr) return false;
    KivUnicodeString dir(GetDir());
    return SameBytes(corrected, dir.ToLower());
}

const KivXalOS* KivXalOS::GetOS(const KivUnicodeString& iName) {
    CurrentEntry();
    for (int index = 1; index < sTableSize; ++index) {
        if (sFixed[index]->ChkNameOrDir(iName)) return sFixed[index];
    }
    return nullptr;
}

const KivXalOS* KivXalOS::GetOS(int iIndex) {
    const KivXalOS* current = CurrentEntry();
    if (iIndex < 0 || iIndex >= sTableSize) return nullptr;
    return iIndex == 0 ? current : sFixed[iIndex];
}

// Rewrites ioName in place with the first correction that matches; a name matching none becomes
// empty.
void KivXalOS::CorrectOSName(KivUnicodeString& ioName) {
    for (const NameCorrection& correction : sCorrections) {
        if (ioName.Compare(KivUnicodeString(correction.match)) > 0) {
            ioName = correction.canonical;
            return;
        }
    }
    ioName = KivUnicodeString();
}

KivUnicodeString KivXalOS::Dump() {
    const KivXalOS* current = CurrentEntry();
    KivUnicodeString dump;
    for (int index = 1; index < sTableSize; ++index) {
        const KivXalOS* entry = sFixed[index];
        if (index > 1) dump += "\n";
        // One tab per ancestor: UNIX gets none, LINUX one, ARM two.
        for (const KivXalOS* ancestor = entry->GetParent(); ancestor != nullptr;
             ancestor = ancestor->GetParent()) {
            dump += "\t";
        }
        dump += entry->GetName();
        if (entry == current) dump += "   <- [current]";
    }
    return dump;
}

const char* KivXalOS::GetCurrentOSDir() {
    // The variable is read once, at the first call; later changes to the environment are not seen.
    static const char* const sOSDir = KivGetEnv("TolkOS_Runtime");
    return sOSDir;
}
