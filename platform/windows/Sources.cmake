# The Windows half of the platform layer, on the wide (...W) Win32 calls.
set(KIVXAL_OS_SOURCES
    KivBinaryType.cpp
    KivBuildTarget.cpp
    KivDescriptorTable.cpp
    KivDirectory.cpp
    KivEnvironment.cpp
    KivFileInfo.cpp
    KivFileSystem.cpp
    KivLoaderEntry.cpp
    KivMoveByCopy.cpp
    KivPendingCopy.cpp
    KivRandomBytes.cpp
    KivThreadSlot.cpp
    KivWideText.cpp
    KivWriteAll.cpp
)
set(KIVXAL_OS_HEADERS
    KivDescriptorTable.h
    KivFileInfo.h
    KivMoveByCopy.h
    KivPendingCopy.h
    KivScopedFind.h
    KivScopedHandle.h
    KivWideText.h
)
# BCryptGenRandom.
set(KIVXAL_OS_LIBRARIES bcrypt)
