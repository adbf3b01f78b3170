# The Windows half of the platform layer, on the wide (...W) Win32 calls.
set(KIVXAL_OS_SOURCES
    KivBinaryType.cpp
    KivBuildTarget.cpp
    KivConsole.cpp
    KivDescriptorTable.cpp
    KivDirectory.cpp
    KivEnvironment.cpp
    KivFileInfo.cpp
    KivFileSystem.cpp
    KivFullPath.cpp
    KivLoaderEntry.cpp
    KivMoveByCopy.cpp
    KivPendingCopy.cpp
    KivRandomBytes.cpp
    KivSystemError.cpp
    KivThreadSlot.cpp
    KivWideText.cpp
    KivWriteAll.cpp
)
set(KIVXAL_OS_HEADERS
    KivDescriptorTable.h
    KivFileInfo.h
    KivFullPath.h
    KivMoveByCopy.h
    KivPendingCopy.h
    KivScopedHandle.h
    KivWideText.h
)
# The system libraries beyond the compiler's default ones that these call
# (bcrypt: BCryptGenRandom; shell32: CommandLineToArgvW).
set(KIVXAL_OS_LIBRARIES bcrypt shell32)
