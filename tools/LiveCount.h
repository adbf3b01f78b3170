// A live count of the files a search has found, shown on standard error while
// the search runs, only when standard error is a terminal. Standard output is
// never touched, so piped results stay clean.
#ifndef LiveCount_h
#define LiveCount_h

#include <chrono>
#include <cstddef>

class LiveCount {
public:
    LiveCount();
    ~LiveCount() { Clear(); }
    LiveCount(const LiveCount&) = delete;
    LiveCount& operator=(const LiveCount&) = delete;

    // One more file found; refreshes the line a few times per second.
    void Add();
    // Takes the line away (before results go to the same terminal); the next
    // refresh shows it again.
    void Clear();

private:
    const bool _enabled;
    // The length of the line shown; 0 when none is.
    std::size_t _shownLength = 0;
    std::size_t _files = 0;
    std::chrono::steady_clock::time_point _lastShown;
};

#endif
