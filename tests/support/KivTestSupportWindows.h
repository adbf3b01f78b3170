// The Windows side of the test programs' helpers (see KivTestSupport.h).
// Texts are UTF-8 here and UTF-16 at each Win32 call.
#ifndef KivTestSupportWindows_h
#define KivTestSupportWindows_h

#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace kivtest {

inline std::wstring Wide(const std::string& iText) {
    if (iText.empty()) return std::wstring();
    const int size =
        MultiByteToWideChar(CP_UTF8, 0, iText.data(), static_cast<int>(iText.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, iText.data(), static_cast<int>(iText.size()), &wide[0], size);
    return wide;
}

inline std::string Narrow(const std::wstring& iWide) {
    if (iWide.empty()) return std::string();
    const int size = WideCharToMultiByte(CP_UTF8, 0, iWide.data(), static_cast<int>(iWide.size()), nullptr, 0,
                                         nullptr, nullptr);
    std::string text(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, iWide.data(), static_cast<int>(iWide.size()), &text[0], size, nullptr,
                        nullptr);
    return text;
}

// The wide form of iPath that the system takes as written: an absolute
// drive-letter path in its \\?\ form, so that a name ending with a dot or a
// space keeps it; any other path as it is.
inline std::wstring LiteralPath(const std::string& iPath) {
    std::wstring wide = Wide(iPath);
    if (wide.size() < 3 || wide[1] != L':' || (wide[2] != L'\\' && wide[2] != L'/')) return wide;
    std::replace(wide.begin(), wide.end(), L'/', L'\\');
    return L"\\\\?\\" + wide;
}

// Writes iContent into iPath; true when done.
inline bool WriteFile(const std::string& iPath, const std::string& iContent) {
    HANDLE file = CreateFileW(LiteralPath(iPath).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                              nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const bool done =
        iContent.empty() ||
        (::WriteFile(file, iContent.data(), static_cast<DWORD>(iContent.size()), &written, nullptr) &&
         written == iContent.size());
    return CloseHandle(file) && done;
}

// The whole content of iPath, empty when it cannot be read.
inline std::string ReadFile(const std::string& iPath) {
    std::string content;
    HANDLE file = CreateFileW(LiteralPath(iPath).c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return content;
    char buffer[65536];
    DWORD got = 0;
    while (::ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) content.append(buffer, got);
    CloseHandle(file);
    return content;
}

// A folder at iPath; true when made.
inline bool MakeDirectory(const std::string& iPath) {
    return CreateDirectoryW(LiteralPath(iPath).c_str(), nullptr) != 0;
}

// Wine, not Windows, runs this program: its ntdll has wine_get_version.
inline bool RunningUnderWine() {
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

// One argument quoted as the C runtime's command-line parser reads it back.
inline std::wstring QuotedArgument(const std::wstring& iArgument) {
    if (!iArgument.empty() && iArgument.find_first_of(L" \t\n\v\"") == std::wstring::npos) return iArgument;
    std::wstring quoted = L"\"";
    std::size_t backslashes = 0;
    for (wchar_t unit : iArgument) {
        if (unit == L'\\') {
            ++backslashes;
            continue;
        }
        // Backslashes before a quote are doubled, and the quote escaped.
        quoted.append(unit == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        quoted.push_back(unit);
    }
    quoted.append(backslashes * 2, L'\\');
    quoted.push_back(L'"');
    return quoted;
}

inline std::wstring CommandLineOf(const std::vector<std::string>& iArgv) {
    std::wstring line;
    for (const auto& argument : iArgv) {
        if (!line.empty()) line.push_back(L' ');
        line += QuotedArgument(Wide(argument));
    }
    return line;
}

// The Unix path of a Windows path, as Wine maps it; empty when none.
inline std::string UnixPathUnderWine(const std::string& iPath) {
    using ToUnix = char*(CDECL*)(LPCWSTR);
    const auto toUnix = reinterpret_cast<ToUnix>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    char* path = toUnix != nullptr ? toUnix(Wide(iPath).c_str()) : nullptr;
    if (path == nullptr) return std::string();
    std::string text = path;
    HeapFree(GetProcessHeap(), 0, path);
    return text;
}

// A fresh name for a file of the system's temporary folder.
inline std::string TemporaryName(const std::string& iPrefix) {
    static long counter = 0;
    wchar_t base[MAX_PATH + 1];
    const DWORD length = GetTempPathW(MAX_PATH + 1, base);
    if (length == 0 || length > MAX_PATH) return std::string();
    return Narrow(std::wstring(base, length)) + iPrefix + std::to_string(GetCurrentProcessId()) + "-" +
           std::to_string(GetTickCount64()) + "-" + std::to_string(InterlockedIncrement(&counter));
}

// Runs the Unix command iArgv through Wine's Z: drive; true when it exits
// with 0 within a minute. A Unix process gives no handle to wait on: its
// shell leaves the exit status in a file, written whole under another name
// first.
inline bool RunUnixUnderWine(const std::vector<std::string>& iArgv) {
    const std::string status = TemporaryName("kivxal-unix-");
    const std::string unixStatus = UnixPathUnderWine(status);
    if (unixStatus.empty()) return false;
    std::vector<std::string> argv = {"sh", "-c", "\"$@\"; echo $? >\"$0.new\" && mv \"$0.new\" \"$0\"",
                                     unixStatus};
    argv.insert(argv.end(), iArgv.begin(), iArgv.end());
    std::wstring command = CommandLineOf(argv);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(L"Z:\\bin\\sh", &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process))
        return false;
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    std::string code;
    for (int wait = 0; wait < 60 * 200 && code.empty(); ++wait) {
        Sleep(5);
        code = ReadFile(status);
    }
    DeleteFileW(Wide(status).c_str());
    return code == "0\n";
}

// Wine's CreateSymbolicLinkW reports success and makes nothing: under Wine
// the link is a Unix one, made by ln. Wine shows a Unix link to a directory
// as a directory with a reparse point, one to a file as the file itself,
// and a dangling one not at all.
inline bool MakeUnixLinkUnderWine(const std::string& iTarget, const std::string& iLink) {
    std::string target = iTarget.size() > 1 && iTarget[1] == ':' ? UnixPathUnderWine(iTarget) : iTarget;
    std::replace(target.begin(), target.end(), '\\', '/');
    const std::string link = UnixPathUnderWine(iLink);
    return !target.empty() && !link.empty() && RunUnixUnderWine({"ln", "-s", target, link});
}

// Removes iPath and all below it; read-only files included, links removed
// and not followed.
inline void RemoveTree(const std::wstring& iPath) {
    const DWORD attributes = GetFileAttributesW(iPath.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return;
    SetFileAttributesW(iPath.c_str(), attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        DeleteFileW(iPath.c_str());
        return;
    }
    if (!(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        WIN32_FIND_DATAW entry;
        HANDLE find = FindFirstFileW((iPath + L"\\*").c_str(), &entry);
        if (find != INVALID_HANDLE_VALUE) {
            do {
                const std::wstring name = entry.cFileName;
                if (name != L"." && name != L"..") RemoveTree(iPath + L"\\" + name);
            } while (FindNextFileW(find, &entry));
            FindClose(find);
        }
    }
    RemoveDirectoryW(iPath.c_str());
}

// A fresh folder in the system's temporary folder, removed with its content
// on destruction. Its path has no trailing separator.
class TempDir {
public:
    TempDir() {
        for (int attempt = 0; attempt < 100 && _path.empty(); ++attempt) {
            const std::string candidate = TemporaryName("kivxal-test-");
            if (!candidate.empty() && CreateDirectoryW(Wide(candidate).c_str(), nullptr)) _path = candidate;
        }
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    ~TempDir() {
        if (_path.empty()) return;
        // Wine removes no Unix link, and deletes a link's file in its place.
        const std::string unixPath = RunningUnderWine() ? UnixPathUnderWine(_path) : std::string();
        if (unixPath.empty() || !RunUnixUnderWine({"rm", "-rf", unixPath})) RemoveTree(LiteralPath(_path));
    }
    const std::string& Path() const { return _path; }
    std::string operator/(const std::string& iName) const { return _path + "\\" + iName; }

private:
    std::string _path;
};

// A symbolic link iLink leading to iTarget (a directory link when iTarget,
// taken from iLink's folder when relative, is a directory); true when made.
inline bool MakeSymbolicLink(const std::string& iTarget, const std::string& iLink) {
    if (RunningUnderWine()) return MakeUnixLinkUnderWine(iTarget, iLink);
    std::string resolved = iTarget;
    const bool relative =
        iTarget.size() < 2 || (iTarget[1] != ':' && iTarget[0] != '\\' && iTarget[0] != '/');
    const auto folderEnd = iLink.find_last_of("\\/");
    if (relative && folderEnd != std::string::npos) resolved = iLink.substr(0, folderEnd + 1) + iTarget;
    const DWORD attributes = GetFileAttributesW(Wide(resolved).c_str());
    DWORD flags = SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE;
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        flags |= SYMBOLIC_LINK_FLAG_DIRECTORY;
    return CreateSymbolicLinkW(Wide(iLink).c_str(), Wide(iTarget).c_str(), flags) != 0;
}

// A second name iLink of the file iExisting; true when made.
inline bool MakeHardLink(const std::string& iExisting, const std::string& iLink) {
    return CreateHardLinkW(Wide(iLink).c_str(), Wide(iExisting).c_str(), nullptr) != 0;
}

// The current environment, less iUnset, plus iSet, as a block for CreateProcessW.
inline std::wstring EnvironmentBlock(const std::map<std::string, std::string>& iSet,
                                     const std::vector<std::string>& iUnset) {
    std::wstring block;
    wchar_t* strings = GetEnvironmentStringsW();
    for (const wchar_t* entry = strings; entry != nullptr && *entry != L'\0'; entry += wcslen(entry) + 1) {
        const std::string text = Narrow(entry);
        const std::string name = text.substr(0, text.find('=', 1));
        bool drop = iSet.count(name) > 0;
        for (const auto& unset : iUnset) drop = drop || _stricmp(unset.c_str(), name.c_str()) == 0;
        if (!drop) block.append(entry).push_back(L'\0');
    }
    if (strings != nullptr) FreeEnvironmentStringsW(strings);
    for (const auto& [name, value] : iSet) block.append(Wide(name + "=" + value)).push_back(L'\0');
    block.push_back(L'\0');
    return block;
}

// Reads everything from iPipe into ioSink, on a thread of its own.
inline std::thread DrainPipe(HANDLE iPipe, std::string& ioSink) {
    return std::thread([iPipe, &ioSink] {
        char buffer[4096];
        DWORD got = 0;
        while (::ReadFile(iPipe, buffer, sizeof buffer, &got, nullptr) && got > 0) ioSink.append(buffer, got);
    });
}

// An inheritable pipe; the parent's end is not inherited.
inline bool OpenPipe(HANDLE* oRead, HANDLE* oWrite, bool iParentReads) {
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    if (!CreatePipe(oRead, oWrite, &inherit, 0)) return false;
    SetHandleInformation(iParentReads ? *oRead : *oWrite, HANDLE_FLAG_INHERIT, 0);
    return true;
}

// Starts the child with the given standard output and error and collects
// what the parent reads; -1 exit code when it cannot start or is killed.
inline ChildResult RunWithHandles(const std::vector<std::string>& iArgv, const std::wstring* iEnvironment,
                                  const ChildSettings& iSettings) {
    ChildResult result;
    HANDLE outRead = nullptr, outWrite = nullptr, errRead = nullptr, errWrite = nullptr;
    if (!OpenPipe(&outRead, &outWrite, true)) return result;
    if (!OpenPipe(&errRead, &errWrite, true)) {
        CloseHandle(outRead);
        CloseHandle(outWrite);
        return result;
    }
    HANDLE outFile = INVALID_HANDLE_VALUE;
    if (!iSettings.stdoutPath.empty()) {
        SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
        outFile =
            CreateFileW(Wide(iSettings.stdoutPath).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                        &inherit, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    }
    if (iSettings.brokenPipe) {
        CloseHandle(outRead);  // before the child starts: its first write fails
        outRead = nullptr;
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = outFile != INVALID_HANDLE_VALUE ? outFile : outWrite;
    startup.hStdError = errWrite;
    std::wstring commandLine = CommandLineOf(iArgv);
    const std::wstring directory = Wide(iSettings.workingDirectory);
    PROCESS_INFORMATION process{};
    const BOOL started = CreateProcessW(Wide(iArgv.empty() ? std::string() : iArgv[0]).c_str(),
                                        &commandLine[0], nullptr, nullptr, TRUE, CREATE_UNICODE_ENVIRONMENT,
                                        iEnvironment ? const_cast<wchar_t*>(iEnvironment->c_str()) : nullptr,
                                        directory.empty() ? nullptr : directory.c_str(), &startup, &process);
    CloseHandle(outWrite);
    CloseHandle(errWrite);
    if (outFile != INVALID_HANDLE_VALUE) CloseHandle(outFile);
    std::thread outReader = outRead ? DrainPipe(outRead, result.out) : std::thread();
    std::thread errReader = DrainPipe(errRead, result.err);
    bool killed = false;
    if (started) {
        const DWORD limit =
            iSettings.timeLimitSeconds > 0 ? static_cast<DWORD>(iSettings.timeLimitSeconds) * 1000 : INFINITE;
        if (WaitForSingleObject(process.hProcess, limit) == WAIT_TIMEOUT) {
            killed = TerminateProcess(process.hProcess, 1) != 0;
            WaitForSingleObject(process.hProcess, INFINITE);
        }
        DWORD code = 0;
        if (!killed && GetExitCodeProcess(process.hProcess, &code)) result.exitCode = static_cast<int>(code);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    if (outReader.joinable()) outReader.join();
    errReader.join();
    if (outRead) CloseHandle(outRead);
    CloseHandle(errRead);
    return result;
}

// Runs iArgv (iArgv[0] is the program's path) with the current environment,
// less the variables named in iUnset, plus iSet; collects both outputs.
inline ChildResult RunChild(const std::vector<std::string>& iArgv,
                            const std::map<std::string, std::string>& iSet = {},
                            const std::vector<std::string>& iUnset = {}) {
    const std::wstring environment = EnvironmentBlock(iSet, iUnset);
    ChildSettings settings;
    settings.timeLimitSeconds = 0;
    return RunWithHandles(iArgv, &environment, settings);
}

// Runs iArgv with the current environment as iSettings say. asNobody has no
// meaning here: such tests are skipped on Windows.
inline ChildResult RunChildWith(const std::vector<std::string>& iArgv, const ChildSettings& iSettings) {
    return RunWithHandles(iArgv, nullptr, iSettings);
}

// Path of the running test program, for tests that run it again as a child.
inline std::string SelfPath() {
    std::wstring path(32768, L'\0');
    const DWORD length = GetModuleFileNameW(nullptr, &path[0], static_cast<DWORD>(path.size()));
    path.resize(length);
    return Narrow(path);
}

// The folder of the running test program, with no trailing separator.
inline std::string SelfFolder() {
    const std::string self = SelfPath();
    const auto at = self.find_last_of("\\/");
    return at == std::string::npos ? std::string(".") : self.substr(0, at);
}

// The process's working folder.
inline std::wstring WorkingDirectory() {
    std::wstring directory(GetCurrentDirectoryW(0, nullptr), L'\0');
    directory.resize(GetCurrentDirectoryW(static_cast<DWORD>(directory.size()), &directory[0]));
    return directory;
}

// iDirectory is the working folder while the object lives.
class InWorkingDirectory {
public:
    explicit InWorkingDirectory(const std::string& iDirectory)
        : _previous(WorkingDirectory()), _entered(SetCurrentDirectoryW(Wide(iDirectory).c_str()) != FALSE) {}
    InWorkingDirectory(const InWorkingDirectory&) = delete;
    InWorkingDirectory& operator=(const InWorkingDirectory&) = delete;
    ~InWorkingDirectory() { SetCurrentDirectoryW(_previous.c_str()); }
    bool Entered() const { return _entered; }

private:
    std::wstring _previous;
    bool _entered;
};

// Standard output written while the object lives. The library links a C++
// runtime of its own, whose std::cout is not this program's: what both
// write is caught at the C runtime's descriptor 1, which they share.
class CoutCapture {
public:
    CoutCapture() {
        wchar_t folder[MAX_PATH + 1], name[MAX_PATH + 1];
        if (GetTempPathW(MAX_PATH + 1, folder) == 0 || GetTempFileNameW(folder, L"out", 0, name) == 0) return;
        _name = name;
        std::cout.flush();
        std::fflush(stdout);
        _file = _wopen(name, _O_RDWR | _O_BINARY | _O_TRUNC);
        _saved = _dup(1);
        if (_file >= 0 && _saved >= 0) _dup2(_file, 1);
    }
    CoutCapture(const CoutCapture&) = delete;
    CoutCapture& operator=(const CoutCapture&) = delete;
    ~CoutCapture() {
        Flush();
        if (_saved >= 0) {
            _dup2(_saved, 1);
            _close(_saved);
        }
        if (_file >= 0) _close(_file);
        if (!_name.empty()) DeleteFileW(_name.c_str());
    }
    std::string Text() const {
        Flush();
        std::string text;
        char buffer[4096];
        _lseek(_file, 0, SEEK_SET);
        for (int got; (got = _read(_file, buffer, sizeof buffer)) > 0;) text.append(buffer, got);
        return text;
    }

private:
    static void Flush() {
        std::cout.flush();
        std::fflush(stdout);
    }
    std::wstring _name;
    int _file = -1;
    int _saved = -1;
};

}  // namespace kivtest

#endif
