#include "LiveCount.h"

#include <unistd.h>
#include <cstdio>

namespace {
constexpr auto kRefresh = std::chrono::milliseconds(200);
constexpr std::size_t kFilesBetweenClockReads = 256;
}  // namespace

LiveCount::LiveCount() : _enabled(isatty(STDERR_FILENO) == 1), _lastShown(std::chrono::steady_clock::now()) {}

void LiveCount::Add() {
    ++_files;
    if (!_enabled || _files % kFilesBetweenClockReads != 0) return;
    const auto now = std::chrono::steady_clock::now();
    if (now - _lastShown < kRefresh) return;
    _lastShown = now;
    std::fprintf(stderr, "\rkivxal: %zu files found", _files);
    std::fflush(stderr);
    _shown = true;
}

void LiveCount::Clear() {
    if (!_shown) return;
    std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
    _shown = false;
}
