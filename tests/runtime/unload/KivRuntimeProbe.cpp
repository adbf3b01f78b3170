// A DLL that uses kivxal.dll, so that a program that does not link with the
// library can ask it for its debug mode and then free it.
#include "KivXalDebugOptions.h"

extern "C" __declspec(dllexport) int KivRuntimeProbeDebugMode() {
    return static_cast<int>(GetDebugOptions(KivUnicodeString()));
}
