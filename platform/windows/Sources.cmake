# The Windows half of the platform layer, on the wide (...W) Win32 calls.
set(KIVXAL_OS_SOURCES
    KivBinaryType.cpp
    KivDirectory.cpp
    KivEnvironment.cpp
    KivFileSystem.cpp
    KivLoaderEntry.cpp
    KivUuid.cpp
    KivWideText.cpp
    KivWriteAll.cpp
)
set(KIVXAL_OS_HEADERS
    KivScopedFind.h
    KivScopedHandle.h
    KivWideText.h
)
