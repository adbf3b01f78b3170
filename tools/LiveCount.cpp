#include "LiveCount.h"

#include <unistd.h>
#include <cstdio>

namespace {
constexpr auto kRefresh = std::chrono::milliseconds(200);
constexpr std::size_t kFilesBetweenClockReads = 256;
}  // namespace

LiveCount::LiveCount() : _enabled(isatty(STDERR_FILENO) == 1), _lastShown(std::chrono::steady_clock::now()) {}

LiveCount::~LiveCount() {
    if (_shown) std::fputs("\r\033[K", stderr);
}

void LiveCount::Add() {
    ++_files;
    if (!_enabled || _files % kFilesBetweenClockReads != 0) return;
    const auto now = std::chrono::steady_clock::now();
    if (now - _lastShown < kRefresh) return;
    _lastShown = now;
    Show("\rkivxal: %zu files found", _files);
}

void LiveCount::Show(const char* iFormat, std::size_t iValue) {
    std::fprintf(stderr, iFormat, iValue);
    std::fflush(stderr);
    _shown = true;
}

LiveCount::Ticker::Ticker(LiveCount& ioCount) : _count(ioCount) {
    if (!_count._enabled) return;
    _thread = std::thread([this] {
        const auto start = std::chrono::steady_clock::now();
        std::unique_lock<std::mutex> lock(_mutex);
        while (!_stop.wait_for(lock, kRefresh, [this] { return _stopping; })) {
            const auto elapsed = std::chrono::steady_clock::now() - start;
            const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(elapsed).count();
            if (seconds > 0) _count.Show("\rkivxal: searching, %zu s", static_cast<std::size_t>(seconds));
        }
    });
}

LiveCount::Ticker::~Ticker() {
    if (!_thread.joinable()) return;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _stopping = true;
    }
    _stop.notify_one();
    _thread.join();
}
