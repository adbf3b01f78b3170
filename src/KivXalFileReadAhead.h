// Folders of a walk read ahead by helper threads while the walk's own
// thread hands what it has read. Each request opens one subfolder relative
// to its parent, which the branch holds open until the parent's requests
// are dropped, and reads its listing; the walk takes the read when it comes
// to that subfolder, or reads it itself when no helper has begun it.
#ifndef KivXalFileReadAhead_h
#define KivXalFileReadAhead_h

#include "KivDirectory.h"
#include "internal/KivDirectoryReading.h"

#include <condition_variable>
#include <cstddef>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// One subfolder opened and read, on whichever thread.
struct KIVXAL_HIDDEN KivXalFolderRead {
    KivHeldFolder folder;
    KivDirectoryEntries entries;
    std::vector<KivEntryFailure> failures;
    bool opened = false;
    bool read = false;
    int error = 0;  // the system's error of the step that failed

    // Opens iName of iParent (as KivHeldFolder::OpenEntry); nothing read yet.
    void Open(const KivHeldFolder& iParent, const char* iName, KivLinks iLinks,
              const KivEntryIdentity& iListed, bool iExact);
    // Reads the opened folder's listing.
    void Read(KivLinks iLinks);
};

class KIVXAL_HIDDEN KivXalFileReadAhead {
public:
    // iThreads helpers; 0: none until the walk's own reads are seen to wait
    // for their storage, then a fixed number.
    KivXalFileReadAhead(KivLinks iLinks, int iThreads);
    KivXalFileReadAhead(const KivXalFileReadAhead&) = delete;
    KivXalFileReadAhead& operator=(const KivXalFileReadAhead&) = delete;
    // Drops every request and joins the helpers.
    ~KivXalFileReadAhead();

    // Helpers run and another request may be made: requests and reads not
    // taken are bounded, and so are the descriptors they hold.
    bool HasRoom() const;
    // Asks for the subfolder iIndex (named iName) of iParent, iDepth deep on
    // the branch: deeper requests are read first, then the lower indexes.
    void Request(const KivHeldFolder& iParent, std::size_t iIndex, const char* iName,
                 const KivEntryIdentity& iListed, bool iExact, std::size_t iDepth);
    // The read of subfolder iIndex of iParent, waited for while a helper
    // reads it; false when none was begun (the caller reads it itself).
    // Requests of iParent below iIndex are dropped: the walk is past them.
    bool Take(const KivHeldFolder& iParent, std::size_t iIndex, std::unique_ptr<KivXalFolderRead>& oRead);
    // Drops every request of iParent, waiting for those being read: iParent
    // may then be closed.
    void Drop(const KivHeldFolder& iParent);
    // Requests of iParent are outstanding: it must stay open.
    bool Holds(const KivHeldFolder& iParent) const;
    // The walk's own reads are timed on the wall clock while no helper
    // runs, and on the processor's clock too once they take long enough to
    // be waiting: that clock costs a system call per read.
    bool TimesReads() const { return !Running(); }
    bool TimesCpu() const { return !Running() && _slow; }
    // The walk's own thread read a folder in iWallSeconds, iCpuSeconds of
    // them on the processor (0 unless TimesCpu): reads that mostly wait
    // start the helpers.
    void Observe(double iWallSeconds, double iCpuSeconds);
    // The helpers are reading.
    bool Running() const { return !_helpers.empty(); }

private:
    enum class State { Queued, Reading, Done, Failed };
    struct Pending {
        const KivHeldFolder* parent;
        std::size_t index;
        std::string name;
        KivEntryIdentity listed;
        bool exact;
        std::size_t depth;
        State state;
        bool dropped;  // no one takes it: discarded when read
        std::unique_ptr<KivXalFolderRead> read;
    };
    using Requests = std::list<Pending>;

    void Start(int iThreads);
    void Help();
    Requests::iterator Next();
    void Perform(Requests::iterator iPending, std::unique_lock<std::mutex>& ioHold);
    void Finish(Requests::iterator iPending, State iState);
    void DropBefore(const KivHeldFolder& iParent, std::size_t iIndex);
    Requests::iterator Find(const KivHeldFolder& iParent, std::size_t iIndex);
    bool HeldBy(const KivHeldFolder& iParent) const;  // Holds, the lock taken

    const KivLinks _links;
    mutable std::mutex _lock;
    std::condition_variable _work;  // a request was queued, or the helpers stop
    std::condition_variable _done;  // a read ended
    Requests _requests;
    std::size_t _limit = 0;  // the most requests outstanding
    bool _stopping = false;
    int _observed = 0;
    double _wall = 0, _cpu = 0;
    bool _slow = false;  // the last reads observed took long enough to be waiting
    std::vector<std::thread> _helpers;
};

#endif
