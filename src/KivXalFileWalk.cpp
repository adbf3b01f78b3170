// The walk through a folder tree: its options, the entries and failures it
// hands over, and the walk itself on the branch of open folders.
#include "KivXalFileWalk.h"

#include "KivXalFile.h"
#include "KivXalFileBranch.h"
#include "KivXalFileWalkPattern.h"
#include "internal/KivDirectoryReading.h"
#include "internal/KivSystemError.h"

#include <string>
#include <utility>
#include <vector>

namespace {

constexpr const char* kLoopText = "file system loop";

// What an Entry shows: the walk's view of one listed entry, and its status
// once asked for: as the listing told it, else through the folder that
// listed it.
struct EntryState {
    const std::string& path;
    const KivDirectoryEntries& entries;
    std::size_t index;
    const char* name;
    std::size_t nameLength;
    int level;
    KivXalFileWalk::Kind kind;
    bool link;
    KivXalFileBranch& branch;
    mutable bool asked = false;
    mutable bool known = false;
    mutable int error = 0;
    mutable KivEntryStatus status;

    // The status of the entry, found at the first call only; null with the
    // system's error in error.
    const KivEntryStatus* Status() const {
        if (!asked) {
            known = KivListedStatus(entries, index, &status) ||
                    branch.StatusOf(name, nameLength, &status, &error);
            asked = true;
        }
        return known ? &status : nullptr;
    }
    // The answer's error, into oError when given.
    bool Tell(const KivEntryStatus* iStatus, int* oError) const {
        if (oError != nullptr) *oError = error;
        return iStatus != nullptr;
    }
};

struct FailureState {
    const char* path;
    int error;
    std::string text;
    std::string repeats;
};

const EntryState& StateOf(const void* iState) {
    return *static_cast<const EntryState*>(iState);
}

const FailureState& FailureOf(const void* iState) {
    return *static_cast<const FailureState*>(iState);
}

char AsciiLower(char iByte) {
    return iByte >= 'A' && iByte <= 'Z' ? static_cast<char>(iByte - 'A' + 'a') : iByte;
}

// iName (iLength bytes) ends with iEnd, ASCII letters of either case alike
// when iIgnoreCase:
//   "a.TIF", ".tif", ignoring case  => true; exactly => false
bool EndsWith(const char* iName, std::size_t iLength, const std::string& iEnd, bool iIgnoreCase) {
    if (iEnd.size() > iLength) return false;
    const char* tail = iName + iLength - iEnd.size();
    for (std::size_t i = 0; i < iEnd.size(); ++i) {
        const bool same = iIgnoreCase ? AsciiLower(tail[i]) == AsciiLower(iEnd[i]) : tail[i] == iEnd[i];
        if (!same) return false;
    }
    return true;
}

KivXalFileWalk::Kind KindOf(KivEntryKind iKind) {
    if (iKind == KivEntryDirectory) return KivXalFileWalk::Folder;
    if (iKind == KivEntryRegular) return KivXalFileWalk::File;
    return KivXalFileWalk::Other;
}

}  // namespace

struct KIVXAL_HIDDEN KivXalFileWalk::Options {
    class Walker;
    int maxLevel = -1;
    bool followLinks = true;
    bool filesOnly = false;
    int threads = 0;
    std::string pattern;
    std::vector<std::string> extensions;  // each with its dot
    bool extensionsIgnoreCase = false;
    FolderFilter folderFilter;
    FailureCallback onFailure;
};

// One run: the path of the folder being read (then of its entry being
// handed), extended by a name on the way down and cut back on the way up,
// and the branch of folders it goes down through.
class KivXalFileWalk::Options::Walker {
public:
    Walker(const Options& iOptions, const EntryCallback& iOnEntry)
        : _options(iOptions),
          _onEntry(iOnEntry),
          _links(iOptions.followLinks ? KivLinks::FollowedAndTold : KivLinks::NotFollowed),
          _separator(KivXalFile::GetOSDirectorySeparator()[0]),
          _ignoreCase(KivNamesIgnoreAsciiCase()),
          _branch(_path, _links) {
        _branch.ReadAhead(iOptions.threads, iOptions.maxLevel);
    }

    bool Run(const KivUnicodeString& iTop);

private:
    void WalkFolder(int iLevel);
    void Visit(const KivDirectoryEntries& iEntries, std::size_t iIndex, int iLevel, int iTargetError);
    bool IsHanded(Kind iKind, const char* iName, std::size_t iLength) const;
    bool HasExtension(const char* iName, std::size_t iLength) const;
    EntryState StateOfEntry(const KivDirectoryEntries& iEntries, std::size_t iIndex, int iLevel, Kind iKind);
    void Descend(const KivDirectoryEntries& iEntries, std::size_t iIndex, int iLevel);
    void Fail(KivXalFileBranch::Outcome iOutcome) const;
    void Report(int iError, const std::string& iRepeats) const;
    bool EndsWithSeparator() const;

    const Options& _options;
    const EntryCallback& _onEntry;
    const KivLinks _links;
    const char _separator;
    const bool _ignoreCase;
    bool _stopped = false;
    std::string _path;
    KivXalFileBranch _branch;
};

bool KivXalFileWalk::Options::Walker::Run(const KivUnicodeString& iTop) {
    _path.assign(iTop.ConvertToChar(), iTop.GetLengthInBytes());
    const KivXalFileBranch::Outcome outcome = _branch.EnterTop();
    if (outcome != KivXalFileBranch::Entered) {
        Fail(outcome);
        return true;
    }
    WalkFolder(0);
    _branch.Leave();
    return !_stopped;
}

// The entries of the deepest folder of the branch, at iLevel, each with the
// error of its link's target when it could not be examined.
void KivXalFileWalk::Options::Walker::WalkFolder(int iLevel) {
    const KivDirectoryEntries& entries = _branch.Listing();
    const std::vector<KivEntryFailure>& failures = _branch.ListingFailures();
    std::size_t failure = 0;
    const std::size_t folderLength = _path.size();
    if (!EndsWithSeparator()) _path.push_back(_separator);
    const std::size_t namesAt = _path.size();
    for (std::size_t i = 0; i < entries.Size() && !_stopped; ++i) {
        _path.resize(namesAt);
        _path.append(entries.Name(i), entries.NameLength(i));
        const bool failed = failure < failures.size() && failures[failure].index == i;
        Visit(entries, i, iLevel, failed ? failures[failure++].error : 0);
    }
    _path.resize(folderLength);
}

// A folder is entered unless the folder filter refuses it, the host skips
// it or it is at the deepest level, whether or not it was handed. A link
// whose target could not be examined is handed as it is, then reported.
void KivXalFileWalk::Options::Walker::Visit(const KivDirectoryEntries& iEntries, std::size_t iIndex,
                                            int iLevel, int iTargetError) {
    const Kind kind = KindOf(iEntries.Kind(iIndex));
    const EntryState state = StateOfEntry(iEntries, iIndex, iLevel, kind);
    if (kind == Folder && _options.folderFilter && !_options.folderFilter(Entry(&state))) return;
    const bool handed = IsHanded(kind, state.name, state.nameLength);
    const Action action = handed ? _onEntry(Entry(&state)) : Continue;
    if (action == Stop) _stopped = true;
    if (iTargetError != 0 && !_stopped) Report(iTargetError, std::string());
    if (action != Continue || kind != Folder || iLevel == _options.maxLevel) return;
    Descend(iEntries, iIndex, iLevel + 1);
}

bool KivXalFileWalk::Options::Walker::IsHanded(Kind iKind, const char* iName, std::size_t iLength) const {
    if (_options.filesOnly && iKind != File) return false;
    if (iKind == File && !_options.extensions.empty() && !HasExtension(iName, iLength)) return false;
    return _options.pattern.empty() ||
           KivXalNameMatches(_options.pattern.data(), _options.pattern.size(), iName, iLength, _ignoreCase);
}

bool KivXalFileWalk::Options::Walker::HasExtension(const char* iName, std::size_t iLength) const {
    for (const std::string& extension : _options.extensions) {
        if (EndsWith(iName, iLength, extension, _options.extensionsIgnoreCase)) return true;
    }
    return false;
}

EntryState KivXalFileWalk::Options::Walker::StateOfEntry(const KivDirectoryEntries& iEntries,
                                                         std::size_t iIndex, int iLevel, Kind iKind) {
    return EntryState{_path,
                      iEntries,
                      iIndex,
                      iEntries.Name(iIndex),
                      iEntries.NameLength(iIndex),
                      iLevel,
                      iKind,
                      iEntries.IsLink(iIndex),
                      _branch,
                      false,
                      false,
                      0,
                      KivEntryStatus{}};
}

void KivXalFileWalk::Options::Walker::Descend(const KivDirectoryEntries& iEntries, std::size_t iIndex,
                                              int iLevel) {
    const KivXalFileBranch::Outcome outcome = _branch.EnterSubfolder(iEntries, iIndex);
    if (outcome != KivXalFileBranch::Entered) {
        Fail(outcome);
        return;
    }
    WalkFolder(iLevel);
    _branch.Leave();
}

void KivXalFileWalk::Options::Walker::Fail(KivXalFileBranch::Outcome iOutcome) const {
    if (iOutcome == KivXalFileBranch::Repeats)
        Report(KivLoopError(), _path.substr(0, _branch.RepeatedLength()));
    else
        Report(_branch.Error(), std::string());
}

// A loop is told by the folder it repeats.
void KivXalFileWalk::Options::Walker::Report(int iError, const std::string& iRepeats) const {
    if (!_options.onFailure) return;
    const bool loop = !iRepeats.empty();
    const FailureState state{_path.c_str(), iError, loop ? kLoopText : KivSystemErrorText(iError), iRepeats};
    _options.onFailure(Failure(&state));
}

// No separator is added after one that ends the path, nor after a drive
// alone ("C:name" is in the drive's working folder, "C:\\name" in its root).
bool KivXalFileWalk::Options::Walker::EndsWithSeparator() const {
    return KivJoinsWithoutSeparator(_path.data(), _path.size());
}

const char* KivXalFileWalk::Entry::Path() const {
    return StateOf(_state).path.c_str();
}

std::size_t KivXalFileWalk::Entry::PathLength() const {
    return StateOf(_state).path.size();
}

const char* KivXalFileWalk::Entry::Name() const {
    return StateOf(_state).name;
}

std::size_t KivXalFileWalk::Entry::NameLength() const {
    return StateOf(_state).nameLength;
}

int KivXalFileWalk::Entry::Level() const {
    return StateOf(_state).level;
}

KivXalFileWalk::Kind KivXalFileWalk::Entry::GetKind() const {
    return StateOf(_state).kind;
}

bool KivXalFileWalk::Entry::IsLink() const {
    return StateOf(_state).link;
}

bool KivXalFileWalk::Entry::Size(unsigned long long* oSize) const {
    return Size(oSize, nullptr);
}

bool KivXalFileWalk::Entry::Size(unsigned long long* oSize, int* oError) const {
    const EntryState& state = StateOf(_state);
    const KivEntryStatus* status = state.Status();
    if (status != nullptr && oSize != nullptr) *oSize = status->size;
    return state.Tell(status, oError);
}

bool KivXalFileWalk::Entry::ModificationTime(long long* oSeconds, long* oNanoseconds) const {
    return ModificationTime(oSeconds, oNanoseconds, nullptr);
}

bool KivXalFileWalk::Entry::ModificationTime(long long* oSeconds, long* oNanoseconds, int* oError) const {
    const EntryState& state = StateOf(_state);
    const KivEntryStatus* status = state.Status();
    if (status != nullptr && oSeconds != nullptr) *oSeconds = status->seconds;
    if (status != nullptr && oNanoseconds != nullptr) *oNanoseconds = status->nanoseconds;
    return state.Tell(status, oError);
}

const char* KivXalFileWalk::Failure::Path() const {
    return FailureOf(_state).path;
}

int KivXalFileWalk::Failure::Error() const {
    return FailureOf(_state).error;
}

const char* KivXalFileWalk::Failure::Text() const {
    return FailureOf(_state).text.c_str();
}

const char* KivXalFileWalk::Failure::Repeats() const {
    return FailureOf(_state).repeats.c_str();
}

KivXalFileWalk::KivXalFileWalk() : _options(std::make_unique<Options>()) {}

KivXalFileWalk::~KivXalFileWalk() = default;

KivXalFileWalk::KivXalFileWalk(const KivXalFileWalk& iOther)
    : _options(std::make_unique<Options>(*iOther._options)) {}

KivXalFileWalk& KivXalFileWalk::operator=(const KivXalFileWalk& iOther) {
    *_options = *iOther._options;
    return *this;
}

KivXalFileWalk& KivXalFileWalk::SetMaxLevel(int iLevel) {
    _options->maxLevel = iLevel < 0 ? -1 : iLevel;
    return *this;
}

KivXalFileWalk& KivXalFileWalk::SetFollowLinks(bool iFollow) {
    _options->followLinks = iFollow;
    return *this;
}

KivXalFileWalk& KivXalFileWalk::SetFilesOnly(bool iFilesOnly) {
    _options->filesOnly = iFilesOnly;
    return *this;
}

KivXalFileWalk& KivXalFileWalk::SetNamePattern(const char* iPattern) {
    _options->pattern = iPattern != nullptr ? iPattern : "";
    return *this;
}

KivXalFileWalk& KivXalFileWalk::SetFolderFilter(FolderFilter iFilter) {
    _options->folderFilter = std::move(iFilter);
    return *this;
}

// Each extension is kept with its dot, added when it was not given.
KivXalFileWalk& KivXalFileWalk::SetExtensions(const KivListValKivUnicodeString& iExtensions,
                                              bool iIgnoreAsciiCase) {
    _options->extensions.clear();
    for (int i = 1; i <= iExtensions.Size(); ++i) {
        const KivUnicodeString& extension = iExtensions[i];
        std::string text(extension.ConvertToChar(), extension.GetLengthInBytes());
        if (text.empty() || text[0] != '.') text.insert(0, 1, '.');
        _options->extensions.push_back(std::move(text));
    }
    _options->extensionsIgnoreCase = iIgnoreAsciiCase;
    return *this;
}

KivXalFileWalk& KivXalFileWalk::OnFailure(FailureCallback iOnFailure) {
    _options->onFailure = std::move(iOnFailure);
    return *this;
}

KivXalFileWalk& KivXalFileWalk::SetThreads(int iThreads) {
    _options->threads = iThreads < 0 ? 0 : iThreads;
    return *this;
}

bool KivXalFileWalk::Run(const KivUnicodeString& iTop, const EntryCallback& iOnEntry) const {
    Options::Walker walker(*_options, iOnEntry);
    return walker.Run(iTop);
}
