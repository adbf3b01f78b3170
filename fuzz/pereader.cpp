// The executable-width reader over arbitrary file contents.
#include "KivBinaryType.h"

#include <unistd.h>
#include <cstdint>
#include <cstdio>
#include <string>

namespace {
// One scratch file per fuzzing process, rewritten for every input and
// removed at exit.
struct Scratch {
    const std::string path = "/tmp/kivxal-fuzz-pe-" + std::to_string(getpid()) + ".exe";
    ~Scratch() { std::remove(path.c_str()); }
};
const std::string& ScratchFile() {
    static const Scratch scratch;
    return scratch.path;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* iData, size_t iSize) {
    std::FILE* file = std::fopen(ScratchFile().c_str(), "wb");
    if (!file) return 0;
    const bool written = std::fwrite(iData, 1, iSize, file) == iSize;
    std::fclose(file);
    if (!written) return 0;
    const KivBinaryType type = KivGetBinaryType(ScratchFile().c_str());
    if (type != KivBinaryNotExamined && type != KivBinary32bit && type != KivBinary64bit &&
        type != KivBinaryOther)
        __builtin_trap();
    return 0;
}
