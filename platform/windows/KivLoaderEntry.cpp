// The DLL's loader entry. The C++ runtime's own entry constructs the static
// objects before it calls this one at load, and destroys them after it at
// unload, by FreeLibrary or at the end of the process.
#include <windows.h>

// The library keeps no per-thread state that the loader would have to tell
// it about: the thread attach and detach notifications are turned off.
// MinGW-w64's thread library takes a TLS index each time it is loaded and
// never gives it back; held for the rest of the process, it is loaded once,
// so that a host loading and freeing the library again and again does not
// run out of indexes.
extern "C" BOOL WINAPI DllMain(HINSTANCE iInstance, DWORD iReason, LPVOID) {
    if (iReason != DLL_PROCESS_ATTACH) return TRUE;
    DisableThreadLibraryCalls(iInstance);
    static const wchar_t* const runtimes[] = {L"libwinpthread-1.dll", L"libgcc_s_seh-1.dll",
                                              L"libstdc++-6.dll"};
    for (const wchar_t* runtime : runtimes) {
        HMODULE module = nullptr;
        GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_PIN, runtime, &module);
    }
    return TRUE;
}
