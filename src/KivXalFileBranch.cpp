#include "KivXalFileBranch.h"

#include "internal/KivSystemError.h"

#include <algorithm>
#include <chrono>
#include <utility>

namespace {

// The most folders of one branch held open at once: past it the shallowest
// are given up, and opened again when the walk comes back to them.
constexpr std::size_t kHeldBudget = 16;

double WallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

void KivXalFileBranch::ReadAhead(int iThreads, int iMaxDepth) {
    _maxAheadDepth = iMaxDepth;
    if (iThreads != 1)
        _readAhead = std::make_unique<KivXalFileReadAhead>(_links, iThreads > 1 ? iThreads - 1 : 0);
}

KivXalFileBranch::Outcome KivXalFileBranch::EnterTop() {
    std::unique_ptr<KivXalFolderRead>& slot = SlotAtDepth();
    slot->opened = slot->folder.OpenPath(_path.c_str(), _path.size(), nullptr);
    slot->read = false;
    slot->error = slot->opened ? 0 : KivLastSystemError();
    return Admit(nullptr, 0);
}

// A link whose target the listing told is known to repeat the branch
// before it is opened. A subfolder read ahead is taken as it was read.
KivXalFileBranch::Outcome KivXalFileBranch::EnterSubfolder(const KivDirectoryEntries& iParent,
                                                           std::size_t iIndex) {
    KivEntryIdentity target;
    if (iParent.TargetIdentity(iIndex, &target) && IsOnBranch(target)) return Repeats;
    Level& parent = _branch.back();
    parent.nextAhead = std::max(parent.nextAhead, iIndex + 1);
    std::unique_ptr<KivXalFolderRead> ahead;
    const bool taken = _readAhead && _readAhead->Take(parent.folder, iIndex, ahead);
    if (taken) std::swap(SlotAtDepth(), ahead);
    const Outcome outcome = taken ? Admit(&iParent, iIndex) : ReadSubfolder(iParent, iIndex);
    RequestAhead();
    return outcome;
}

// The folder above is opened again from the one left, when the budget gave
// it up: one lookup, where the whole path would take one per folder on it.
void KivXalFileBranch::Leave() {
    Level& leaving = _branch.back();
    if (_readAhead) _readAhead->Drop(leaving.folder);
    if (_branch.size() > 1) {
        Level& parent = _branch[_branch.size() - 2];
        if (!parent.folder.IsOpen() && leaving.folder.IsOpen() &&
            parent.folder.OpenParentOf(leaving.folder, parent.folder.Identity()))
            ++_held;
    }
    if (leaving.folder.IsOpen()) --_held;
    _branch.pop_back();
}

bool KivXalFileBranch::StatusOf(const char* iName, std::size_t iLength, KivEntryStatus* oStatus,
                                int* oError) {
    if (Hold(_branch.size() - 1) && _branch.back().folder.StatusOf(iName, iLength, _links, oStatus))
        return true;
    *oError = KivLastSystemError();
    return false;
}

// Read by the walk's own thread, timed to tell whether reads wait.
KivXalFileBranch::Outcome KivXalFileBranch::ReadSubfolder(const KivDirectoryEntries& iParent,
                                                          std::size_t iIndex) {
    const bool timed = _readAhead && _readAhead->TimesReads(), timedCpu = timed && _readAhead->TimesCpu();
    const double wall = timed ? WallSeconds() : 0, cpu = timedCpu ? KivThreadCpuSeconds() : 0;
    std::unique_ptr<KivXalFolderRead>& slot = SlotAtDepth();
    if (Hold(_branch.size() - 1)) {
        KivEntryIdentity listed;
        bool exact = false;
        ListedIdentity(_branch.back().folder, iParent, iIndex, &listed, &exact);
        slot->Open(_branch.back().folder, iParent.Name(iIndex), _links, listed, exact);
    } else {
        slot->opened = slot->read = false;
        slot->error = KivLastSystemError();
    }
    const Outcome outcome = Admit(&iParent, iIndex);
    if (timed) _readAhead->Observe(WallSeconds() - wall, timedCpu ? KivThreadCpuSeconds() - cpu : 0);
    return outcome;
}

// The folder opened into the slot of its depth is checked against the
// branch (whatever was renamed since its parent was listed) before it is
// read, unless it was read ahead.
KivXalFileBranch::Outcome KivXalFileBranch::Admit(const KivDirectoryEntries* iParent, std::size_t iIndex) {
    KivXalFolderRead& read = *SlotAtDepth();
    if (!read.opened) {
        _error = read.error;
        return Unreadable;
    }
    if (iParent != nullptr) LearnListing(*iParent, iIndex, read.folder.Identity());
    if (IsOnBranch(read.folder.Identity())) {
        read.folder.Close();
        return Repeats;
    }
    if (!read.read) read.Read(_links);
    if (!read.read) {
        _error = read.error;
        read.folder.Close();
        return Unreadable;
    }
    _branch.push_back(Level{std::move(read.folder), _path.size(), 0});
    ++_held;
    KeepWithinBudget();
    if (iParent == nullptr) RequestAhead();
    return Entered;
}

// A link is checked against the target the listing told; a folder met by
// its own name against the inode its parent listed, on a device whose
// listings have been seen to give the inodes of the folders they list (a
// pass-through file system may list others).
void KivXalFileBranch::ListedIdentity(const KivHeldFolder& iFolder, const KivDirectoryEntries& iParent,
                                      std::size_t iIndex, KivEntryIdentity* oListed, bool* oExact) const {
    *oExact = iParent.TargetIdentity(iIndex, oListed);
    if (*oExact) return;
    oListed->device = iFolder.Identity().device;
    oListed->inode = ListsInodes(oListed->device) ? iParent.Inode(iIndex) : 0;
}

void KivXalFileBranch::LearnListing(const KivDirectoryEntries& iParent, std::size_t iIndex,
                                    const KivEntryIdentity& iOpened) {
    KivEntryIdentity target;
    const unsigned long long device = _branch.back().folder.Identity().device;
    if (iParent.TargetIdentity(iIndex, &target) || ListsInodes(device)) return;
    if (iOpened.device == device && iOpened.inode == iParent.Inode(iIndex)) _listingDevices.push_back(device);
}

// The subfolders the walk comes to next: those of the deepest folder first.
void KivXalFileBranch::RequestAhead() {
    if (!_readAhead) return;
    for (std::size_t depth = _branch.size(); depth-- > 0 && _readAhead->HasRoom();) RequestAheadAt(depth);
}

void KivXalFileBranch::RequestAheadAt(std::size_t iDepth) {
    Level& level = _branch[iDepth];
    if (!level.folder.IsOpen() || (_maxAheadDepth >= 0 && iDepth >= static_cast<std::size_t>(_maxAheadDepth)))
        return;
    const KivDirectoryEntries& entries = _listings[iDepth]->entries;
    for (; level.nextAhead < entries.Size() && _readAhead->HasRoom(); ++level.nextAhead) {
        const std::size_t i = level.nextAhead;
        KivEntryIdentity listed;
        bool exact = false;
        if (entries.Kind(i) != KivEntryDirectory) continue;
        if (entries.TargetIdentity(i, &listed) && IsOnBranch(listed)) continue;
        ListedIdentity(level.folder, entries, i, &listed, &exact);
        _readAhead->Request(level.folder, i, entries.Name(i), listed, exact, iDepth);
    }
}

// A folder already open higher on the branch is not entered again: at any
// depth it would only repeat what is being listed.
bool KivXalFileBranch::IsOnBranch(const KivEntryIdentity& iIdentity) {
    for (const Level& level : _branch) {
        if (level.folder.Identity() == iIdentity) {
            _repeated = level.opening;
            return true;
        }
    }
    return false;
}

// A folder given up to the budget is opened again from the folder below it
// when that one is held, else by its path; either way it must be the folder
// it was.
bool KivXalFileBranch::Hold(std::size_t iDepth) {
    Level& level = _branch[iDepth];
    if (level.folder.IsOpen()) return true;
    const KivEntryIdentity identity = level.folder.Identity();
    const bool reopened =
        (iDepth + 1 < _branch.size() && _branch[iDepth + 1].folder.IsOpen() &&
         level.folder.OpenParentOf(_branch[iDepth + 1].folder, identity)) ||
        level.folder.OpenPath(_path.substr(0, level.opening).c_str(), level.opening, &identity);
    if (!reopened) return false;
    ++_held;
    KeepWithinBudget();
    return true;
}

// The shallowest folders are given up first: the walk comes back to them
// last. A folder whose subfolders are being read ahead stays open.
void KivXalFileBranch::KeepWithinBudget() {
    for (std::size_t depth = 0; _held > kHeldBudget && depth + 1 < _branch.size(); ++depth) {
        KivHeldFolder& folder = _branch[depth].folder;
        if (!folder.IsOpen() || (_readAhead && _readAhead->Holds(folder))) continue;
        folder.Close();
        --_held;
    }
}

bool KivXalFileBranch::ListsInodes(unsigned long long iDevice) const {
    return std::find(_listingDevices.begin(), _listingDevices.end(), iDevice) != _listingDevices.end();
}

std::unique_ptr<KivXalFolderRead>& KivXalFileBranch::SlotAtDepth() {
    const std::size_t depth = _branch.size();
    if (_listings.size() <= depth) _listings.resize(depth + 1);
    if (!_listings[depth]) _listings[depth] = std::make_unique<KivXalFolderRead>();
    return _listings[depth];
}
