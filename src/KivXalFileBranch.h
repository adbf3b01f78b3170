// The branch of folders that a walk through a tree has open, from its top
// folder down: each folder read whole (and closed again) when it is
// entered, and the loop guard that keeps a folder already on the branch
// from being entered again. The directory search and the walk both go down
// through it.
#ifndef KivXalFileBranch_h
#define KivXalFileBranch_h

#include "KivDirectory.h"
#include "internal/KivDirectoryReading.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

class KIVXAL_HIDDEN KivXalFileBranch {
public:
    // What entering a folder came to.
    enum Outcome {
        Entered,     // read and now the deepest folder of the branch
        Unreadable,  // not read: Error tells why
        Repeats,     // already open higher on the branch: RepeatedLength tells which
    };

    // iPath is the path of the folder to enter as the system opens it: the
    // caller extends it with a subfolder's name before entering it, and
    // cuts it back after leaving it (or after a failed Enter).
    KivXalFileBranch(const std::string& iPath, KivLinks iLinks) : _path(iPath), _links(iLinks) {}
    KivXalFileBranch(const KivXalFileBranch&) = delete;
    KivXalFileBranch& operator=(const KivXalFileBranch&) = delete;

    // Enters the top folder. Its identity is asked for only when
    // iSubfoldersEntered: a walk that stays in it has nothing to compare.
    Outcome EnterTop(bool iSubfoldersEntered);
    // Enters the subfolder iIndex of iParent, the listing of the deepest
    // folder.
    Outcome EnterSubfolder(const KivDirectoryEntries& iParent, std::size_t iIndex);
    // Leaves the deepest folder (one that Enter gave as Entered).
    void Leave() { _branch.pop_back(); }

    // The listing of the deepest folder; valid until a folder at its depth
    // is entered again.
    const KivDirectoryEntries& Listing() const { return *_listings[_branch.size() - 1]; }
    // After Unreadable: the system's error of the reading.
    int Error() const { return _error; }
    // After Repeats: the length of the path (a part of iPath) of the folder
    // of the branch that the folder repeats.
    std::size_t RepeatedLength() const { return _repeated; }

private:
    // A folder of the branch: its identity as its parent lists it (the
    // entry's inode, on the device of the nearest folder whose device is
    // known) and, once asked for, as the system tells it.
    struct Level {
        KivEntryIdentity listed;
        KivEntryIdentity real;
        bool asked;           // real was asked for
        bool known;           // and is known
        std::size_t opening;  // its path: so many bytes of _path
        bool belowLink;       // it or a folder above it was an entry the reading followed (a link)
    };

    Level UnaskedLevel() const;
    Level TopLevel() const;
    Level EntryLevel(const KivDirectoryEntries& iEntries, std::size_t iIndex) const;
    Outcome Enter(Level iLevel);
    bool Read(KivDirectoryEntries& oEntries);
    bool IsOnBranch(Level& ioLevel);
    bool RepeatsTheBranch(const KivDirectoryEntries& iEntries, Level& ioLevel);
    bool IsTheSameAs(Level& ioOpen, Level& ioLevel);
    bool Identify(Level& ioLevel) const;
    KivDirectoryEntries& ListingAtDepth();

    const std::string& _path;
    const KivLinks _links;
    std::vector<Level> _branch;                                   // from the top folder down
    std::vector<std::unique_ptr<KivDirectoryEntries>> _listings;  // one per depth, reused by siblings
    int _error = 0;
    std::size_t _repeated = 0;
};

#endif
