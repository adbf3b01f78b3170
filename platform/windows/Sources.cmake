# The Windows half of the platform layer, on the wide (...W) Win32 calls.
set(KIVXAL_OS_SOURCES
    KivBinaryType.cpp
    KivBuildTarget.cpp
    KivDirectory.cpp
    KivEnvironment.cpp
    KivFileSystem.cpp
    KivLoaderEntry.cpp
    KivRandomBytes.cpp
    KivThreadSlot.cpp
    KivWideText.cpp
    KivWriteAll.cpp
)
set(KIVXAL_OS_HEADERS
    KivScopedHandle.h
    KivWideText.h
)
# BCryptGenRandom.
set(KIVXAL_OS_LIBRARIES bcrypt)
