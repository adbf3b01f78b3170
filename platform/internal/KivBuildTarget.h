// The operating system the library is built for.
#ifndef KivBuildTarget_h
#define KivBuildTarget_h

// The name of its entry in the OS table: "WINDOWS", "LINUX", "ARM" (Linux on
// ARM) or "UNIX" (another POSIX system).
const char* KivBuildTargetName();

#endif
