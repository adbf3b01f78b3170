// Loads kivxal.dll at run time, has it read its debug mode and make its
// per-thread objects (through the probe DLL, which links with it), and frees it: on this thread, or with the
// argument "other-thread" on a thread of its own, so that the loading thread
// outlives the library. Standard error is sent to standard output, so that
// the library's lines and this program's keep their order.
#include <windows.h>

#include <io.h>

#include <cstdio>
#include <cstring>

namespace {

DWORD WINAPI FreeOnThisThread(LPVOID iLibrary) {
    FreeLibrary(static_cast<HMODULE>(iLibrary));
    return 0;
}

void FreeOnOtherThread(HMODULE iLibrary) {
    HANDLE thread = CreateThread(nullptr, 0, FreeOnThisThread, iLibrary, 0, nullptr);
    if (thread == nullptr) return;
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
}

void Say(const char* iLine) {
    std::printf("%s\n", iLine);
    std::fflush(stdout);
}

}  // namespace

int main(int iArgc, char** iArgv) {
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
    if (iArgc > 1 && std::strcmp(iArgv[1], "other-thread") == 0)
        FreeOnOtherThread(library);
    else
        FreeLibrary(library);
    Say(GetModuleHandleW(L"kivxal.dll") == nullptr ? "unloaded" : "still loaded");
    return 0;
}
