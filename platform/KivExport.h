/// @file
/// Symbol visibility of the library. The library is built with hidden symbols;
/// KIVXAL_EXPORT marks what host programs may call; KIVXAL_HIDDEN keeps a
/// helper nested in an exported class out of the interface. This is the one
/// place that changes for Windows (dllexport / dllimport).
#ifndef KivExport_h
#define KivExport_h

#if defined(_WIN32)
#if defined(KIVXAL_BUILDING)
#define KIVXAL_EXPORT __declspec(dllexport)
#else
#define KIVXAL_EXPORT __declspec(dllimport)
#endif
#define KIVXAL_HIDDEN
#else
#define KIVXAL_EXPORT __attribute__((visibility("default")))
#define KIVXAL_HIDDEN __attribute__((visibility("hidden")))
#endif

#endif
