/*
 * Redraws one line in place on standard error, with a carriage return and no line end. The clock
 * is read once in 256 files, and a redraw needs 200 ms since the last.
 */
#include "LiveCount.h"

#include "ToolOutput.h"

#include "KivConsole.h"

#include <string>

namespace {
constexpr auto kRefresh = std::chrono::milliseconds(200);
constexpr std::size_t kFilesBetweenClockReads = 256;
}  // namespace

LiveCount::LiveCount()
    : _enabled(KivIsTerminal(KivStandardError)), _lastShown(std::chrono::steady_clock::now()) {}

void LiveCount::Add() {
    ++_files;
    if (!_enabled || _files % kFilesBetweenClockReads != 0) return;
    const auto now = std::chrono::steady_clock::now();
    if (now - _lastShown < kRefresh) return;
    _lastShown = now;
    const std::string line = "kivxal: " + std::to_string(_files) + " files found";
    WriteStandardError("\r" + line);
    // Clear blanks this many columns. A redraw needs no blanking first: the count only grows, so
    // the new line covers the old.
    _shownLength = line.size();
}

// Spaces over the line, which every terminal and console takes.
void LiveCount::Clear() {
    if (_shownLength == 0) return;
    WriteStandardError("\r" + std::string(_shownLength, ' ') + "\r");
    _shownLength = 0;
}
