#include "LiveCount.h"

#include "LiveCountSystem.h"
#include "ToolOutput.h"

#include "KivConsole.h"

#include <csignal>
#include <string>

namespace {

constexpr auto kRefresh = std::chrono::milliseconds(200);
constexpr std::size_t kFilesBetweenClockReads = 256;

// Spaces over the longest line ("kivxal: " and 20 digits " files found"),
// which every terminal and console takes; one fixed text, so that a signal
// handler can write it.
constexpr char kClearing[] = "\r                                        \r";

// A line is on the terminal; read by the signal handler.
volatile std::sig_atomic_t gShown = 0;

bool Enabled() {
    if (!KivIsTerminal(KivStandardError) || !StandardOutputIsFile()) return false;
    WriteOnEndingSignals(kClearing, sizeof kClearing - 1, &gShown);
    return true;
}

}  // namespace

LiveCount::LiveCount() : _enabled(Enabled()), _lastShown(std::chrono::steady_clock::now() - kRefresh) {}

void LiveCount::Add() {
    ++_files;
    if (!_enabled || _files % kFilesBetweenClockReads != 0) return;
    const auto now = std::chrono::steady_clock::now();
    if (now - _lastShown < kRefresh) return;
    _lastShown = now;
    // Set first: a signal during the write clears what part of it was drawn.
    gShown = 1;
    WriteStandardError("\rkivxal: " + std::to_string(_files) + " files found");
}

void LiveCount::Clear() {
    if (gShown == 0) return;
    WriteStandardError(kClearing);
    gShown = 0;
}
