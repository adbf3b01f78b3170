// A live count of the files a search has found, shown on standard error while
// the search runs, only when standard error is a terminal and standard output
// a file (kivxal find / > list.txt): results on a terminal or in a pipe (to a
// pager that draws on the same terminal) stay clean. The line is taken away
// at the end, also when SIGINT or SIGTERM ends the program.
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

    // One more file found; shows the line at the 256th file, then refreshes
    // it a few times per second.
    void Add();
    // Takes the line away (before a diagnostic); the next refresh shows it
    // again.
    void Clear();

private:
    const bool _enabled;
    std::size_t _files = 0;
    std::chrono::steady_clock::time_point _lastShown;
};

#endif
