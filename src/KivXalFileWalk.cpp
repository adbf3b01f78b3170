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

namespace {

constexpr const char* kLoopText = "file system loop";

// What an Entry shows: the walk's view of one listed entry, and its status
// once asked for.
struct EntryState {
    const std::string& path;
    const char* name;
    std::size_t nameLength;
    int level;
    KivXalFileWalk::Kind kind;
    bool link;
    KivLinks links;
    mutable bool asked = false;
    mutable bool known = false;
    mutable KivEntryStatus status;

    // The status of the entry, asked of the system at the first call only.
    const KivEntryStatus* Status() const {
        if (!asked) {
            known = KivStatusOfEntry(path.c_str(), path.size(), links, &status) == 0;
            asked = true;
        }
        return known ? &status : nullptr;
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

KivXalFileWalk::Kind KindOf(KivEntryKind iKind) {
    if (iKind == KivEntryDirectory) return KivXalFileWalk::Folder;
    if (iKind == KivEntryRegular) return KivXalFileWalk::File;
    return KivXalFileWalk::Other;
}

}  // namespace

struct KivXalFileWalk::Options {
    class Walker;
    int maxLevel = -1;
    bool followLinks = true;
    bool filesOnly = false;
    int threads = 0;
    std::string pattern;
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
          _branch(_path, _links) {}

    bool Run(const KivUnicodeString& iTop);

private:
    void WalkFolder(int iLevel);
    void Visit(const KivDirectoryEntries& iEntries, std::size_t iIndex, int iLevel);
    bool IsHanded(Kind iKind, const char* iName, std::size_t iLength) const;
    Action Hand(const KivDirectoryEntries& iEntries, std::size_t iIndex, int iLevel, Kind iKind) const;
    void Descend(const KivDirectoryEntries& iEntries, std::size_t iIndex, int iLevel);
    void Fail(KivXalFileBranch::Outcome iOutcome) const;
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
    const KivXalFileBranch::Outcome outcome = _branch.EnterTop(_options.maxLevel != 0);
    if (outcome != KivXalFileBranch::Entered) {
        Fail(outcome);
        return true;
    }
    WalkFolder(0);
    _branch.Leave();
    return !_stopped;
}

// The entries of the deepest folder of the branch, at iLevel.
void KivXalFileWalk::Options::Walker::WalkFolder(int iLevel) {
    const KivDirectoryEntries& entries = _branch.Listing();
    const std::size_t folderLength = _path.size();
    if (!EndsWithSeparator()) _path.push_back(_separator);
    const std::size_t namesAt = _path.size();
    for (std::size_t i = 0; i < entries.Size() && !_stopped; ++i) {
        _path.resize(namesAt);
        _path.append(entries.Name(i), entries.NameLength(i));
        Visit(entries, i, iLevel);
    }
    _path.resize(folderLength);
}

// A folder is entered unless the host skips it or it is at the deepest
// level, whether or not it was handed.
void KivXalFileWalk::Options::Walker::Visit(const KivDirectoryEntries& iEntries, std::size_t iIndex,
                                            int iLevel) {
    const Kind kind = KindOf(iEntries.Kind(iIndex));
    const bool handed = IsHanded(kind, iEntries.Name(iIndex), iEntries.NameLength(iIndex));
    const Action action = handed ? Hand(iEntries, iIndex, iLevel, kind) : Continue;
    if (action == Stop) _stopped = true;
    if (action != Continue || kind != Folder || iLevel == _options.maxLevel) return;
    Descend(iEntries, iIndex, iLevel + 1);
}

bool KivXalFileWalk::Options::Walker::IsHanded(Kind iKind, const char* iName, std::size_t iLength) const {
    if (_options.filesOnly && iKind != File) return false;
    return _options.pattern.empty() ||
           KivXalNameMatches(_options.pattern.data(), _options.pattern.size(), iName, iLength, _ignoreCase);
}

KivXalFileWalk::Action KivXalFileWalk::Options::Walker::Hand(const KivDirectoryEntries& iEntries,
                                                             std::size_t iIndex, int iLevel,
                                                             Kind iKind) const {
    const EntryState state{_path,
                           iEntries.Name(iIndex),
                           iEntries.NameLength(iIndex),
                           iLevel,
                           iKind,
                           iEntries.IsLink(iIndex),
                           _links,
                           false,
                           false,
                           KivEntryStatus{}};
    return _onEntry(Entry(&state));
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
    if (!_options.onFailure) return;
    FailureState state{_path.c_str(), 0, std::string(), std::string()};
    if (iOutcome == KivXalFileBranch::Repeats) {
        state.error = KivLoopError();
        state.text = kLoopText;
        state.repeats.assign(_path, 0, _branch.RepeatedLength());
    } else {
        state.error = _branch.Error();
        state.text = KivSystemErrorText(state.error);
    }
    _options.onFailure(Failure(&state));
}

// No separator is added after one that ends the path ('/' is one on every
// system).
bool KivXalFileWalk::Options::Walker::EndsWithSeparator() const {
    return !_path.empty() && (_path.back() == _separator || _path.back() == '/');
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
    const KivEntryStatus* status = StateOf(_state).Status();
    if (status != nullptr && oSize != nullptr) *oSize = status->size;
    return status != nullptr;
}

bool KivXalFileWalk::Entry::ModificationTime(long long* oSeconds, long* oNanoseconds) const {
    const KivEntryStatus* status = StateOf(_state).Status();
    if (status == nullptr) return false;
    if (oSeconds != nullptr) *oSeconds = status->seconds;
    if (oNanoseconds != nullptr) *oNanoseconds = status->nanoseconds;
    return true;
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
