// The DLL's loader entry. The C++ runtime's own entry constructs the static
// objects before it calls this one at load, and destroys them after it at
// unload, by FreeLibrary or at the end of the process.
#include <windows.h>

// The library keeps no per-thread state that the loader would have to tell
// it about: the thread attach and detach notifications are turned off.
extern "C" BOOL WINAPI DllMain(HINSTANCE iInstance, DWORD iReason, LPVOID) {
    if (iReason == DLL_PROCESS_ATTACH) DisableThreadLibraryCalls(iInstance);
    return TRUE;
}
