#include "KivXalFileBranch.h"

#include "internal/KivSystemError.h"

namespace {

// The inode of an entry whose directory lists none.
constexpr unsigned long long kInodeNotListed = 0;

}  // namespace

// The top folder is known by the system's word; the identities its
// subfolders list are on its device.
KivXalFileBranch::Outcome KivXalFileBranch::EnterTop(bool iSubfoldersEntered) {
    return Enter(iSubfoldersEntered ? TopLevel() : UnaskedLevel());
}

KivXalFileBranch::Outcome KivXalFileBranch::EnterSubfolder(const KivDirectoryEntries& iParent,
                                                           std::size_t iIndex) {
    Level level = EntryLevel(iParent, iIndex);
    if (IsOnBranch(level)) return Repeats;
    return Enter(level);
}

// A level whose identity is neither known nor to be asked for.
KivXalFileBranch::Level KivXalFileBranch::UnaskedLevel() const {
    return Level{KivEntryIdentity{}, KivEntryIdentity{}, true, false, _path.size(), false};
}

KivXalFileBranch::Level KivXalFileBranch::TopLevel() const {
    Level level = UnaskedLevel();
    level.known = KivIdentifyDirectory(_path.c_str(), _path.size(), &level.real) == 0;
    if (level.known) level.listed = level.real;
    return level;
}

// A link tells what it leads to (the reading asked the system); a
// subfolder met by its own name is known by the inode its parent lists.
KivXalFileBranch::Level KivXalFileBranch::EntryLevel(const KivDirectoryEntries& iEntries,
                                                     std::size_t iIndex) const {
    Level level{KivEntryIdentity{}, KivEntryIdentity{}, false, false, _path.size(), true};
    if (iEntries.TargetIdentity(iIndex, &level.real)) {
        level.listed = level.real;
        level.asked = level.known = true;
    } else {
        level.listed = KivEntryIdentity{_branch.back().listed.device, iEntries.Inode(iIndex)};
        level.belowLink = _branch.back().belowLink;
    }
    return level;
}

// A folder that repeats the branch is found either before it is read or,
// for a file system mounted inside itself, by what its listing holds.
KivXalFileBranch::Outcome KivXalFileBranch::Enter(Level iLevel) {
    KivDirectoryEntries& entries = ListingAtDepth();
    if (!Read(entries)) return Unreadable;
    if (RepeatsTheBranch(entries, iLevel)) return Repeats;
    _branch.push_back(iLevel);
    return Entered;
}

bool KivXalFileBranch::Read(KivDirectoryEntries& oEntries) {
    if (KivReadWholeDirectory(_path.c_str(), _path.size(), _links, &oEntries) == 0) return true;
    _error = KivLastSystemError();
    return false;
}

// A folder already open higher on the branch is not entered again: at any
// depth it would only repeat what is being listed. A link is compared with
// what the system tells of each folder of the branch, asked for once per
// folder and only when a link is met below it; a folder met by its own
// name can repeat one of the branch only where its listed identity does (a
// file system mounted inside itself) or, where the listing tells no inode,
// below a link, and the system then decides.
bool KivXalFileBranch::IsOnBranch(Level& ioLevel) {
    // Without a listed inode (Windows) a folder met by its own name can
    // repeat the branch only below a link (a link to a parent of the branch
    // leads to folders that hold the branch by name): there the system tells
    // its identity; above any link no status query is made.
    if (!ioLevel.known && ioLevel.listed.inode == kInodeNotListed &&
        (!ioLevel.belowLink || !Identify(ioLevel)))
        return false;
    for (Level& open : _branch) {
        if (!ioLevel.known && !(open.listed == ioLevel.listed)) continue;
        if (IsTheSameAs(open, ioLevel)) return true;
    }
    return false;
}

// A file system mounted inside itself shows a folder of the branch under
// another entry, whose listed identity is that of the mount point: the
// folder's own listing then holds a subfolder listed like one of the
// branch (or like itself), and the system decides.
bool KivXalFileBranch::RepeatsTheBranch(const KivDirectoryEntries& iEntries, Level& ioLevel) {
    if (ioLevel.known) return false;
    bool suspect = false;
    for (std::size_t i = 0; i < iEntries.Size() && !suspect; ++i) {
        KivEntryIdentity target;
        if (iEntries.Kind(i) != KivEntryDirectory || iEntries.Inode(i) == kInodeNotListed ||
            iEntries.TargetIdentity(i, &target))
            continue;
        const KivEntryIdentity listed{ioLevel.listed.device, iEntries.Inode(i)};
        suspect = listed == ioLevel.listed;
        for (std::size_t open = 0; open < _branch.size() && !suspect; ++open)
            suspect = _branch[open].listed == listed;
    }
    if (!suspect || !Identify(ioLevel)) return false;
    for (Level& open : _branch)
        if (IsTheSameAs(open, ioLevel)) return true;
    return false;
}

// The system tells that ioLevel is the folder ioOpen of the branch; its
// path is then the one repeated.
bool KivXalFileBranch::IsTheSameAs(Level& ioOpen, Level& ioLevel) {
    if (!Identify(ioOpen) || !Identify(ioLevel) || !(ioOpen.real == ioLevel.real)) return false;
    _repeated = ioOpen.opening;
    return true;
}

bool KivXalFileBranch::Identify(Level& ioLevel) const {
    if (!ioLevel.asked) {
        const std::string path = _path.substr(0, ioLevel.opening);
        ioLevel.known = KivIdentifyDirectory(path.c_str(), path.size(), &ioLevel.real) == 0;
        ioLevel.asked = true;
    }
    return ioLevel.known;
}

KivDirectoryEntries& KivXalFileBranch::ListingAtDepth() {
    const std::size_t depth = _branch.size();
    if (_listings.size() <= depth) _listings.resize(depth + 1);
    if (!_listings[depth]) _listings[depth] = std::make_unique<KivDirectoryEntries>();
    return *_listings[depth];
}
