/// @file
/// The reference-counted base interface IUnknown: on Windows the one of the
/// system's headers, elsewhere a declaration of its first three operations.
#ifndef KivUnknown_h
#define KivUnknown_h

#if defined(_WIN32)
#include <unknwn.h>
#else
/// The reference-counted base interface. Only Release is called. Interfaces
/// are released, never deleted through this type, hence no virtual destructor
/// (and no warning about it for hosts that ask for one).
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
#endif
struct IUnknown {
    /// Asks for another interface of the object.
    virtual long QueryInterface(const void* iRiid, void** oObject) = 0;
    /// Takes a reference.
    virtual unsigned long AddRef() = 0;
    /// Gives up a reference.
    virtual unsigned long Release() = 0;
};
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
#endif

#endif
