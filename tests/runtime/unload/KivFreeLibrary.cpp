// Loads kivxal.dll at run time, has it read its debug mode (through the probe
// DLL, which links with it), and frees it. Standard error is sent to standard
// output, so that the library's lines and this program's keep their order.
#include <windows.h>

#include <io.h>

#include <cstdio>

namespace {

void Say(const char* iLine) {
    std::printf("%s\n", iLine);
    std::fflush(stdout);
}

}  // namespace

int main() {
    _dup2(_fileno(stdout), 2);
    HMODULE library = LoadLibraryW(L"kivxal.dll");
    HMODULE probe = LoadLibraryW(L"kivxal_runtime_probe.dll");
    const auto mode = reinterpret_cast<int (*)()>(
        reinterpret_cast<void*>(probe ? GetProcAddress(probe, "KivRuntimeProbeDebugMode") : nullptr));
    if (library == nullptr || mode == nullptr) {
        Say("not loaded");
        return 1;
    }
    std::printf("mode=%d\n", mode());
    FreeLibrary(probe);
    Say("freeing");
    FreeLibrary(library);
    Say(GetModuleHandleW(L"kivxal.dll") == nullptr ? "unloaded" : "still loaded");
    return 0;
}
