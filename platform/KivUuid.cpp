#include "KivUuid.h"

#include "internal/KivRandomBytes.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>

namespace {

// Last resort when the system offers no random source at all: unique within
// the process and unlikely to repeat across processes, but not secret. Files
// created under such names still use exclusive creation, so nothing is clobbered.
void FillFromClock(unsigned char* oBytes, std::size_t iSize) {
    static std::atomic<std::uint64_t> counter{0};
    std::uint64_t state =
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    state ^= KivProcessIdentifier() << 32;
    state ^= counter.fetch_add(1) * 0x9E3779B97F4A7C15ull;
    for (std::size_t i = 0; i < iSize; ++i) {
        state += 0x9E3779B97F4A7C15ull;
        std::uint64_t mixed = state;
        mixed = (mixed ^ (mixed >> 30)) * 0xBF58476D1CE4E5B9ull;
        mixed = (mixed ^ (mixed >> 27)) * 0x94D049BB133111EBull;
        oBytes[i] = static_cast<unsigned char>(mixed ^ (mixed >> 31));
    }
}

}  // namespace

KivUuid::KivUuid() {
    if (!KivSystemRandomBytes(_bytes, sizeof _bytes)) FillFromClock(_bytes, sizeof _bytes);
    _bytes[6] = static_cast<unsigned char>((_bytes[6] & 0x0F) | 0x40);  // version 4
    _bytes[8] = static_cast<unsigned char>((_bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
}

int KivUuid::UUID_to_chaine(char* oText, int) const {
    if (oText == nullptr) return -1;
    static const char digits[] = "0123456789abcdef";
    char* out = oText;
    for (std::size_t i = 0; i < sizeof _bytes; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) *out++ = '-';
        *out++ = digits[_bytes[i] >> 4];
        *out++ = digits[_bytes[i] & 0x0F];
    }
    *out = '\0';
    return 0;
}
