// A live count of the files a search has found, shown on standard error while
// the search runs, only when standard error is a terminal. Standard output is
// never touched, so piped results stay clean.
#ifndef LiveCount_h
#define LiveCount_h

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <thread>

class LiveCount {
public:
    LiveCount();
    ~LiveCount();
    LiveCount(const LiveCount&) = delete;
    LiveCount& operator=(const LiveCount&) = delete;

    // One more file found; refreshes the line a few times per second.
    void Add();

    // For searches without a per-file hook: shows the elapsed time instead,
    // from a thread of its own, until destroyed.
    class Ticker {
    public:
        explicit Ticker(LiveCount& ioCount);
        ~Ticker();
        Ticker(const Ticker&) = delete;
        Ticker& operator=(const Ticker&) = delete;

    private:
        LiveCount& _count;
        std::mutex _mutex;
        std::condition_variable _stop;
        bool _stopping = false;
        std::thread _thread;
    };

private:
    void Show(const char* iFormat, std::size_t iValue);

    const bool _enabled;
    bool _shown = false;
    std::size_t _files = 0;
    std::chrono::steady_clock::time_point _lastShown;
};

#endif
