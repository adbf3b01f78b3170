// File access: open, write, close, existence and rights, delete, copy and
// move.
#include "KivXalFile.h"

#include "KivFileSystem.h"
#include "KivXalFileFailure.h"
#include "KivXalFileRules.h"
#include "KivXalFileTransfer.h"

#include <memory>

using namespace KivXalFileRules;
using namespace KivXalFileTransfer;
using KivXalFileFailure::RecordRefusal;
using KivXalFileFailure::RecordSuccess;
using KivXalFileFailure::RecordSystemError;

// The open file of a path object, shared by its copies: the last holder to
// let go of it closes it, and a failure of that close is recorded. Made
// before the file is opened, so that nothing can fail once it is.
class KivXalFile::OpenFile {
public:
    OpenFile() = default;
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    ~OpenFile() {
        if (_fd != 0 && KivFClose(_fd) < 0) RecordSystemError();
    }

    void Take(std::uint32_t iFd) { _fd = iFd; }

private:
    std::uint32_t _fd = 0;
};

namespace {

// Each operation ends by recording its reason: none when it is done (or had
// nothing to do), else the system's error or the refusal.
template <class Result>
Result Done(Result iResult) {
    RecordSuccess();
    return iResult;
}

template <class Result>
Result Failed(Result iResult) {
    RecordSystemError();
    return iResult;
}

template <class Result>
Result Refused(Result iResult, KivRefusal iRefusal) {
    RecordRefusal(iRefusal);
    return iResult;
}

// An answer of the system that the path names nothing is no failure of the
// question; any other error is.
template <class Result>
Result Answered(Result iResult) {
    const int error = KivLastSystemError();
    KivXalFileFailure::Record(KivIsMissingError(error) ? 0 : error);
    return iResult;
}

// The bits of Exist's answer for a file, and the access each one asks.
constexpr int kExists = 1;
struct AccessBit {
    KivAccessMode mode;
    int bit;
};
constexpr AccessBit kAccessBits[] = {{KivAccessRead, 2}, {KivAccessWrite, 4}, {KivAccessExecute, 8}};

bool IsAllowed(const KivUnicodeString& iPath, KivAccessMode iMode) {
    return _KivFileAccess(iPath, iMode, KivFollowLinks) >= 0;
}

// The result of the path object's operations for an outcome, its reason
// recorded: 1 done, 0 nothing to do (the same file, an absent source), -1
// otherwise.
int Reported(const KivXalFile::Outcome& iOutcome) {
    KivXalFileFailure::Record(iOutcome.Error());
    switch (iOutcome.GetKind()) {
        case KivXalFile::Outcome::Done:
            return 1;
        case KivXalFile::Outcome::SameFile:
        case KivXalFile::Outcome::SourceAbsent:
            return 0;
        default:
            return -1;
    }
}

// The checks of CopyTo and MoveTo before they act: the source is there, it
// has no open file, it names a path, and the target is another one. A target
// file that is replaced has its open file closed first. iLinks tells what a
// link as the source is: a copy reads what it leads to, a move moves the
// link.
Check CheckTransfer(const KivXalFile& iSource, const KivUnicodeString& iFrom, KivXalFile& ioTarget,
                    bool iOverwrite, KivAccessLinks iLinks, Placing* oPlacing) {
    if (Check source = CheckSource(iFrom, iLinks)) return source;
    if (iSource.GetFDesc() != 0) return Refusal(Outcome::Refused, KivRefusal::Busy);
    if (!iSource.Has(kWholePath)) return Refusal(Outcome::Refused, KivRefusal::InvalidArgument);
    if (iSource.IsEqualTo(ioTarget)) return Outcome(Outcome::SameFile, 0);
    if (Check target = CheckTarget(iFrom, ioTarget.GetText(kWholePath), iOverwrite, oPlacing)) return target;
    if (*oPlacing == Placing::Replacing) ioTarget.Close();
    return std::nullopt;
}

}  // namespace

// Opening again lets go of the file open before.
int KivXalFile::Open(const char* iMode) {
    auto holder = std::make_shared<OpenFile>();
    unsigned int descriptor = 0;
    if (KivFOpen(Get(kWholePath), iMode, &descriptor) < 0 || descriptor == 0) {
        _fDesc = 0;
        _file.reset();
        return Failed(0);
    }
    holder->Take(descriptor);
    _fDesc = descriptor;
    _file = std::move(holder);
    return Done(1);
}

std::uint32_t KivXalFile::Write(const char* iBuffer, std::uint32_t iSize) {
    if (_fDesc == 0) return Refused(0u, KivRefusal::NotOpen);
    if (!iBuffer && iSize > 0) return Refused(0u, KivRefusal::InvalidArgument);
    unsigned int written = 0;
    // A failed write still tells the bytes that reached the file before it.
    if (KivFWrite(_fDesc, iBuffer, iSize, &written) < 0) return Failed(written);
    return Done(written);
}

// A copy that still holds the file keeps it open; the last holder closes it
// and records a failure.
int KivXalFile::Close() {
    RecordSuccess();
    if (_fDesc == 0) return 0;
    _fDesc = 0;
    _file.reset();
    return KivXalFileFailure::Error() == 0 ? 1 : -1;
}

int KivXalFile::Exist(int iDesc) const {
    if (iDesc & File) {
        const KivUnicodeString& path = Get(kWholePath);
        if (!IsAllowed(path, KivAccessExists)) return Answered(0);
        int result = kExists;
        for (const AccessBit& access : kAccessBits) {
            if (IsAllowed(path, access.mode)) result |= access.bit;
        }
        return Done(result);
    }
    if ((iDesc & kDirAndName) == Dir) {
        KivListValKivUnicodeString entries;
        return KivListDirectory(_dir, &entries) >= 0 ? Done(1) : Answered(-1);
    }
    return Refused(-1, KivRefusal::InvalidArgument);
}

int KivXalFile::Delete(int iDesc) {
    if ((iDesc & kDirAndName) != kDirAndName) return Refused(-1, KivRefusal::InvalidArgument);
    Close();
    if (const Check present = CheckSource(GetText(kWholePath), KivLinkItself)) return Reported(*present);
    return Reported(Remove(GetText(iDesc)));
}

// A copy onto the source's own entry in other letter case has nothing to do.
int KivXalFile::CopyTo(KivXalFile& ioTarget, bool iOverwrite) {
    const KivUnicodeString from = GetText(kWholePath);
    Placing placing = Placing::Fresh;
    if (const Check checked = CheckTransfer(*this, from, ioTarget, iOverwrite, KivFollowLinks, &placing))
        return Reported(*checked);
    if (placing == Placing::LetterCase) return Reported(Outcome(Outcome::SameFile, 0));
    return Reported(Copy(from, ioTarget.GetText(kWholePath), iOverwrite));
}

int KivXalFile::MoveTo(KivXalFile& ioTarget, bool iOverwrite) {
    const KivUnicodeString from = GetText(kWholePath);
    Placing placing = Placing::Fresh;
    if (const Check checked = CheckTransfer(*this, from, ioTarget, iOverwrite, KivLinkItself, &placing))
        return Reported(*checked);
    const KivUnicodeString to = ioTarget.GetText(kWholePath);
    return Reported(placing == Placing::LetterCase ? RenameLetterCase(from, to) : Move(from, to, iOverwrite));
}

KivXalFile::KivXalFileDesc KivXalFile::IsExisting(KivUnicodeString iPath) {
    return KindOf(iPath, Nothing);
}
