#include "internal/KivWriteAll.h"

#include <io.h>

#include <climits>

namespace {

// The most one _write call takes: its count is an unsigned int and its
// result an int.
constexpr std::size_t kLargestWrite = INT_MAX;

}  // namespace

long long KivWriteSome(int iFd, const char* iBuffer, std::size_t iSize) {
    const std::size_t piece = iSize < kLargestWrite ? iSize : kLargestWrite;
    return _write(iFd, iBuffer, static_cast<unsigned int>(piece));
}
