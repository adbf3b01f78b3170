// Loads kivxal.dll at run time, has it read its debug mode and make its
// per-thread objects (through the probe DLL, which links with it), and frees it: on this thread, or with the
// argument "other-thread" on a thread of its own, so that the loading thread
// outlives the library. With the arguments "rounds N" it loads and frees
// kivxal.dll alone N times, loading nothing else, so that whatever a round
// leaks in the process adds up. Standard error is sent to standard output,
// so that the library's lines and this program's keep their order.
#include <windows.h>

#include <io.h>

#include <cstdio>
#include <cstdlib>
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

// Loads and frees kivxal.dll iRounds times; says at which round it could
// not be loaded or stayed loaded, if any.
int LoadAndFree(long iRounds) {
    for (long round = 1; round <= iRounds; ++round) {
        HMODULE library = LoadLibraryW(L"kivxal.dll");
        if (library == nullptr) {
            std::printf("not loaded at round %ld, error %lu\n", round, GetLastError());
            return 1;
        }
        FreeLibrary(library);
        if (GetModuleHandleW(L"kivxal.dll") != nullptr) {
            std::printf("still loaded at round %ld\n", round);
            return 1;
        }
    }
    std::printf("%ld rounds\n", iRounds);
    return 0;
}

}  // namespace

int main(int iArgc, char** iArgv) {
    _dup2(_fileno(stdout), 2);
    if (iArgc > 2 && std::strcmp(iArgv[1], "rounds") == 0)
        return LoadAndFree(std::strtol(iArgv[2], nullptr, 10));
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
