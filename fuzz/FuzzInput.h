// Reading fuzzer input as a sequence of small values.
#ifndef FuzzInput_h
#define FuzzInput_h

#include "KivCheck.h"
#include "KivUnicodeString.h"

#include <cstddef>
#include <cstdint>
#include <string>

class FuzzInput {
public:
    FuzzInput(const uint8_t* iData, size_t iSize) : _data(iData), _size(iSize) {}

    bool IsEmpty() const { return _size == 0; }
    uint8_t TakeByte() {
        if (_size == 0) return 0;
        --_size;
        return *_data++;
    }
    // A signed value of small magnitude, so that indices hit the edges often.
    int TakeSmallInt() { return static_cast<int>(static_cast<int8_t>(TakeByte())); }
    int TakeInt() {
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i) value = (value << 8) | TakeByte();
        return static_cast<int>(value);
    }
    // Bytes up to the next NUL (consumed) or the end.
    std::string TakeText() {
        std::string text;
        while (_size > 0) {
            char c = static_cast<char>(TakeByte());
            if (c == '\0') break;
            text.push_back(c);
        }
        return text;
    }
    KivUnicodeString TakeString() {
        std::string text = TakeText();
        return KivUnicodeString(text.data(), text.size());
    }

private:
    const uint8_t* _data;
    size_t _size;
};

// Failed checks are expected on fuzzed input; keep them off standard error.
inline void QuietChecks() {
    static const bool installed = (KivSetCheckHandler([](const char*, const char*, int) {}), true);
    (void)installed;
}

#endif
