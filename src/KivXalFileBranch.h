// The branch of folders that a walk through a tree goes down through, from
// its top folder down: each folder opened by its own name relative to its
// parent and read whole when it is entered, and the loop guard that keeps a
// folder already on the branch from being entered again. The directory
// search and the walk both go down through it.
#ifndef KivXalFileBranch_h
#define KivXalFileBranch_h

#include "KivDirectory.h"
#include "KivXalFileReadAhead.h"
#include "internal/KivDirectoryReading.h"

#include <cstddef>
#include <deque>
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

    // iPath is the path of the folder to enter: the caller extends it with a
    // subfolder's name before entering it, and cuts it back after leaving it
    // (or after a failed Enter). The path is opened whole only for the top
    // folder, and for a folder given up to the descriptor budget, which is
    // then checked to be the folder it was.
    KivXalFileBranch(const std::string& iPath, KivLinks iLinks) : _path(iPath), _links(iLinks) {}
    KivXalFileBranch(const KivXalFileBranch&) = delete;
    KivXalFileBranch& operator=(const KivXalFileBranch&) = delete;

    // Subfolders are read ahead on iThreads helper threads (0: once reads are
    // seen to wait; 1: none), those of folders iMaxDepth deep excepted
    // (negative: no limit), as the walk enters none of them.
    void ReadAhead(int iThreads, int iMaxDepth);

    Outcome EnterTop();
    // Enters the subfolder iIndex of iParent, the listing of the deepest
    // folder.
    Outcome EnterSubfolder(const KivDirectoryEntries& iParent, std::size_t iIndex);
    // Leaves the deepest folder (one that Enter gave as Entered).
    void Leave();

    // The listing of the deepest folder; valid until a folder at its depth
    // is entered again.
    const KivDirectoryEntries& Listing() const { return _listings[_branch.size() - 1]->entries; }
    // The links of that listing whose targets could not be examined.
    const std::vector<KivEntryFailure>& ListingFailures() const {
        return _listings[_branch.size() - 1]->failures;
    }
    // After Unreadable: the system's error.
    int Error() const { return _error; }
    // After Repeats: the length of the path (a part of iPath) of the folder
    // of the branch that the folder repeats.
    std::size_t RepeatedLength() const { return _repeated; }
    // The status of the entry iName of the deepest folder, asked through
    // that folder. false with the system's error in oError.
    bool StatusOf(const char* iName, std::size_t iLength, KivEntryStatus* oStatus, int* oError);

private:
    // A folder of the branch: held open while the budget allows, its path
    // (so many bytes of _path), and the next of its entries to read ahead.
    struct Level {
        KivHeldFolder folder;
        std::size_t opening;
        std::size_t nextAhead;
    };

    Outcome ReadSubfolder(const KivDirectoryEntries& iParent, std::size_t iIndex);
    Outcome Admit(const KivDirectoryEntries* iParent, std::size_t iIndex);
    // The identity iParent, the listing of iFolder, tells for its subfolder iIndex.
    void ListedIdentity(const KivHeldFolder& iFolder, const KivDirectoryEntries& iParent, std::size_t iIndex,
                        KivEntryIdentity* oListed, bool* oExact) const;
    void LearnListing(const KivDirectoryEntries& iParent, std::size_t iIndex,
                      const KivEntryIdentity& iOpened);
    void RequestAhead();
    void RequestAheadAt(std::size_t iDepth);
    bool IsOnBranch(const KivEntryIdentity& iIdentity);
    bool Hold(std::size_t iDepth);
    void KeepWithinBudget();
    bool ListsInodes(unsigned long long iDevice) const;
    std::unique_ptr<KivXalFolderRead>& SlotAtDepth();

    const std::string& _path;
    const KivLinks _links;
    // From the top folder down; a deque, so that read-ahead requests may
    // refer to a folder while deeper ones come and go.
    std::deque<Level> _branch;
    std::vector<std::unique_ptr<KivXalFolderRead>> _listings;  // one per depth, reused by siblings
    std::vector<unsigned long long> _listingDevices;  // devices whose listings gave an opened folder's inode
    std::size_t _held = 0;                            // folders of the branch held open
    int _error = 0;
    std::size_t _repeated = 0;
    int _maxAheadDepth = -1;
    // Last: its helpers are stopped before the folders they read from close.
    std::unique_ptr<KivXalFileReadAhead> _readAhead;
};

#endif
