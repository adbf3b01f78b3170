#include "SizeText.h"

#include "KivXalTraces.h"

namespace {

// From here on the unit is Go.
constexpr unsigned long long kTenGiga = 10ULL << 30;
constexpr unsigned long long kBelowGiga = (1ULL << 30) - 1;

}  // namespace

// The default format turns a million Go and more to exponent form; "%.0f"
// writes the whole number the library rounded down to. Below 10 Go a size
// is exact as a double; from there only its whole Go are kept, which a
// double holds exactly up to 2^64, so the rounding is the integer one.
KivUnicodeString SizeText(unsigned long long iBytes) {
    const unsigned long long shown = iBytes < kTenGiga ? iBytes : iBytes & ~kBelowGiga;
    return KivXalTraces::GetSizeWithUnit(static_cast<double>(shown), "%.0f");
}
