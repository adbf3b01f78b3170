#include "KivXalFileBranch.h"

#include "internal/KivSystemError.h"

#include <utility>

namespace {

// The most folders of one branch held open at once: past it the shallowest
// are given up, and opened again when the walk comes back to them.
constexpr std::size_t kHeldBudget = 16;

}  // namespace

KivXalFileBranch::Outcome KivXalFileBranch::EnterTop() {
    KivHeldFolder top;
    if (!top.OpenPath(_path.c_str(), _path.size(), nullptr)) {
        Fail();
        return Unreadable;
    }
    return Enter(std::move(top));
}

// A link whose target the listing told is known to repeat the branch
// before it is opened.
KivXalFileBranch::Outcome KivXalFileBranch::EnterSubfolder(const KivDirectoryEntries& iParent,
                                                           std::size_t iIndex) {
    KivEntryIdentity target;
    if (iParent.TargetIdentity(iIndex, &target) && IsOnBranch(target)) return Repeats;
    KivHeldFolder folder;
    if (!Hold(_branch.back()) || !OpenSubfolder(iParent, iIndex, folder)) {
        Fail();
        return Unreadable;
    }
    return Enter(std::move(folder));
}

// The folder above is opened again from the one left, when the budget gave
// it up: one lookup, where the whole path would take one per folder on it.
void KivXalFileBranch::Leave() {
    Level& leaving = _branch.back();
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
    if (Hold(_branch.back()) && _branch.back().folder.StatusOf(iName, iLength, _links, oStatus)) return true;
    *oError = KivLastSystemError();
    return false;
}

// The folder opened is checked against the branch (whatever was renamed
// since its parent was listed) before it is read.
KivXalFileBranch::Outcome KivXalFileBranch::Enter(KivHeldFolder iFolder) {
    if (IsOnBranch(iFolder.Identity())) return Repeats;
    FolderListing& listing = ListingAtDepth();
    if (!iFolder.Read(_links, &listing.entries, &listing.failures)) {
        Fail();
        return Unreadable;
    }
    _branch.push_back(Level{std::move(iFolder), _path.size()});
    ++_held;
    KeepWithinBudget();
    return Entered;
}

// A link is checked against the target the listing told; a folder met by
// its own name against the inode its parent listed, on a device whose
// listings have been seen to give the inodes of the folders they list (a
// pass-through file system may list others).
bool KivXalFileBranch::OpenSubfolder(const KivDirectoryEntries& iParent, std::size_t iIndex,
                                     KivHeldFolder& oFolder) {
    const KivHeldFolder& parent = _branch.back().folder;
    KivEntryIdentity listed;
    const bool exact = iParent.TargetIdentity(iIndex, &listed);
    if (!exact) {
        listed.device = parent.Identity().device;
        listed.inode = ListsInodes(listed.device) ? iParent.Inode(iIndex) : 0;
    }
    if (!oFolder.OpenEntry(parent, iParent.Name(iIndex), _links, listed, exact)) return false;
    const KivEntryIdentity& opened = oFolder.Identity();
    if (!exact && listed.inode == 0 && opened.device == listed.device &&
        opened.inode == iParent.Inode(iIndex))
        _listingDevices.push_back(opened.device);
    return true;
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
bool KivXalFileBranch::Hold(Level& ioLevel) {
    if (ioLevel.folder.IsOpen()) return true;
    const KivEntryIdentity identity = ioLevel.folder.Identity();
    const std::size_t depth = static_cast<std::size_t>(&ioLevel - _branch.data());
    const bool reopened =
        (depth + 1 < _branch.size() && _branch[depth + 1].folder.IsOpen() &&
         ioLevel.folder.OpenParentOf(_branch[depth + 1].folder, identity)) ||
        ioLevel.folder.OpenPath(_path.substr(0, ioLevel.opening).c_str(), ioLevel.opening, &identity);
    if (!reopened) return false;
    ++_held;
    KeepWithinBudget();
    return true;
}

// The shallowest folders are given up first: the walk comes back to them last.
void KivXalFileBranch::KeepWithinBudget() {
    for (std::size_t depth = 0; _held > kHeldBudget && depth + 1 < _branch.size(); ++depth) {
        if (!_branch[depth].folder.IsOpen()) continue;
        _branch[depth].folder.Close();
        --_held;
    }
}

bool KivXalFileBranch::ListsInodes(unsigned long long iDevice) const {
    for (unsigned long long device : _listingDevices)
        if (device == iDevice) return true;
    return false;
}

void KivXalFileBranch::Fail() {
    _error = KivLastSystemError();
}

KivXalFileBranch::FolderListing& KivXalFileBranch::ListingAtDepth() {
    const std::size_t depth = _branch.size();
    if (_listings.size() <= depth) _listings.resize(depth + 1);
    if (!_listings[depth]) _listings[depth] = std::make_unique<FolderListing>();
    return *_listings[depth];
}
