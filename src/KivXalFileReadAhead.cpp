#include "KivXalFileReadAhead.h"

#include "internal/KivSystemError.h"

#include <algorithm>
#include <system_error>
#include <utility>

namespace {

// Helpers started once the walk's reads are seen to wait.
constexpr int kWaitingHelpers = 7;
// Reads outstanding per helper, and at least: enough that none waits for
// the walk while reads of later siblings are held for it.
constexpr std::size_t kRequestsPerHelper = 4;
constexpr std::size_t kLeastRequests = 16;
// The walk's own reads looked at before helpers are started, and what
// tells a read that waits: it takes this long at least, mostly off the
// processor.
constexpr int kReadsObserved = 4;
constexpr double kWaitingReadSeconds = 200e-6;
constexpr double kWaitingShare = 0.5;

}  // namespace

void KivXalFolderRead::Open(const KivHeldFolder& iParent, const char* iName, KivLinks iLinks,
                            const KivEntryIdentity& iListed, bool iExact) {
    opened = folder.OpenEntry(iParent, iName, iLinks, iListed, iExact);
    read = false;
    error = opened ? 0 : KivLastSystemError();
}

void KivXalFolderRead::Read(KivLinks iLinks) {
    read = folder.Read(iLinks, &entries, &failures);
    if (!read) error = KivLastSystemError();
}

KivXalFileReadAhead::KivXalFileReadAhead(KivLinks iLinks, int iThreads) : _links(iLinks) {
    if (iThreads > 0) Start(iThreads);
}

KivXalFileReadAhead::~KivXalFileReadAhead() {
    {
        const std::lock_guard<std::mutex> hold(_lock);
        _stopping = true;
    }
    _work.notify_all();
    for (std::thread& helper : _helpers) helper.join();
}

// Fewer helpers than asked for when the system starts no more.
void KivXalFileReadAhead::Start(int iThreads) {
    try {
        for (int i = 0; i < iThreads; ++i) _helpers.emplace_back([this] { Help(); });
    } catch (const std::system_error&) {}
    _limit = _helpers.empty() ? 0 : std::max(kLeastRequests, _helpers.size() * kRequestsPerHelper);
}

bool KivXalFileReadAhead::HasRoom() const {
    const std::lock_guard<std::mutex> hold(_lock);
    return _requests.size() < _limit;
}

void KivXalFileReadAhead::Request(const KivHeldFolder& iParent, std::size_t iIndex, const char* iName,
                                  const KivEntryIdentity& iListed, bool iExact, std::size_t iDepth) {
    {
        const std::lock_guard<std::mutex> hold(_lock);
        _requests.push_back(
            Pending{&iParent, iIndex, iName, iListed, iExact, iDepth, State::Queued, false, nullptr});
    }
    _work.notify_one();
}

bool KivXalFileReadAhead::Take(const KivHeldFolder& iParent, std::size_t iIndex,
                               std::unique_ptr<KivXalFolderRead>& oRead) {
    std::unique_lock<std::mutex> hold(_lock);
    DropBefore(iParent, iIndex);
    const Requests::iterator pending = Find(iParent, iIndex);
    if (pending == _requests.end()) return false;
    if (pending->state == State::Queued) {
        _requests.erase(pending);
        return false;
    }
    // While a helper reads it, the walk's thread reads what comes after.
    while (pending->state == State::Reading) {
        const Requests::iterator other = Next();
        if (other != _requests.end())
            Perform(other, hold);
        else
            _done.wait(hold);
    }
    const bool done = pending->state == State::Done;
    if (done) oRead = std::move(pending->read);
    _requests.erase(pending);
    return done;
}

void KivXalFileReadAhead::Drop(const KivHeldFolder& iParent) {
    std::unique_lock<std::mutex> hold(_lock);
    DropBefore(iParent, static_cast<std::size_t>(-1));
    _done.wait(hold, [&] { return !HeldBy(iParent); });
}

bool KivXalFileReadAhead::Holds(const KivHeldFolder& iParent) const {
    const std::lock_guard<std::mutex> hold(_lock);
    return HeldBy(iParent);
}

bool KivXalFileReadAhead::HeldBy(const KivHeldFolder& iParent) const {
    for (const Pending& pending : _requests)
        if (pending.parent == &iParent) return true;
    return false;
}

void KivXalFileReadAhead::Observe(double iWallSeconds, double iCpuSeconds) {
    if (Running()) return;
    _wall += iWallSeconds;
    _cpu += iCpuSeconds;
    if (++_observed < kReadsObserved) return;
    const bool slow = _wall >= kWaitingReadSeconds * _observed;
    if (slow && _slow && _wall - _cpu >= kWaitingShare * _wall) Start(kWaitingHelpers);
    _slow = slow;
    _observed = 0;
    _wall = _cpu = 0;
}

// Each helper reads the next request until the walk ends. A read that
// throws (memory runs out) is left to the walk, which reads it again itself.
void KivXalFileReadAhead::Help() {
    std::unique_lock<std::mutex> hold(_lock);
    for (;;) {
        _work.wait(hold, [&] { return _stopping || Next() != _requests.end(); });
        if (_stopping) return;
        Perform(Next(), hold);
    }
}

// Reads iPending with the lock given up meanwhile.
void KivXalFileReadAhead::Perform(Requests::iterator iPending, std::unique_lock<std::mutex>& ioHold) {
    iPending->state = State::Reading;
    ioHold.unlock();
    State state = State::Done;
    try {
        auto read = std::make_unique<KivXalFolderRead>();
        read->Open(*iPending->parent, iPending->name.c_str(), _links, iPending->listed, iPending->exact);
        if (read->opened) read->Read(_links);
        iPending->read = std::move(read);
    } catch (...) {
        state = State::Failed;
    }
    ioHold.lock();
    Finish(iPending, state);
}

// The deepest queued request, then the lowest index: what the walk comes to first.
KivXalFileReadAhead::Requests::iterator KivXalFileReadAhead::Next() {
    Requests::iterator next = _requests.end();
    for (Requests::iterator it = _requests.begin(); it != _requests.end(); ++it) {
        if (it->state != State::Queued) continue;
        if (next == _requests.end() || it->depth > next->depth ||
            (it->depth == next->depth && it->index < next->index))
            next = it;
    }
    return next;
}

void KivXalFileReadAhead::Finish(Requests::iterator iPending, State iState) {
    if (iPending->dropped)
        _requests.erase(iPending);
    else
        iPending->state = iState;
    _done.notify_all();
}

// Queued and read requests go at once; one being read is discarded when its
// helper is done with it.
void KivXalFileReadAhead::DropBefore(const KivHeldFolder& iParent, std::size_t iIndex) {
    for (Requests::iterator it = _requests.begin(); it != _requests.end();) {
        const bool before = it->parent == &iParent && it->index < iIndex;
        if (before && it->state == State::Reading) it->dropped = true;
        it = before && it->state != State::Reading ? _requests.erase(it) : std::next(it);
    }
}

KivXalFileReadAhead::Requests::iterator KivXalFileReadAhead::Find(const KivHeldFolder& iParent,
                                                                  std::size_t iIndex) {
    for (Requests::iterator it = _requests.begin(); it != _requests.end(); ++it)
        if (it->parent == &iParent && it->index == iIndex) return it;
    return _requests.end();
}
