// The per-thread reason of the last failed file operation.
#include "KivXalFileFailure.h"

#include "KivXalFile.h"
#include "internal/KivThreadSlot.h"

#include <string>

namespace {

struct Failure {
    int error = 0;
    std::string text;
};

// The calling thread's record, made on its first failure; a thread that
// never failed, and a path object destroyed after unload (a static of the
// host), has none.
using ThreadFailure = KivThreadObject<Failure>;

}  // namespace

namespace KivXalFileFailure {

void RecordSuccess() {
    Failure* failure = ThreadFailure::Existing();
    if (failure == nullptr) return;
    failure->error = 0;
    failure->text.clear();
}

void RecordSystemError() {
    Record(KivLastSystemError());
}

void Record(int iError) {
    if (iError == 0) return RecordSuccess();
    Failure* failure = ThreadFailure::Get();
    if (failure == nullptr) return;
    failure->error = iError;
    // Recording comes after the operation: it lets no std::bad_alloc through
    // (the text stays empty without memory for it).
    try {
        failure->text = KivSystemErrorText(iError);
    } catch (const std::bad_alloc&) {
        failure->text.clear();
    }
}

void RecordRefusal(KivRefusal iRefusal) {
    Record(KivRefusalError(iRefusal));
}

int Error() {
    const Failure* failure = ThreadFailure::Existing();
    return failure != nullptr ? failure->error : 0;
}

const char* Text() {
    const Failure* failure = ThreadFailure::Existing();
    return failure != nullptr ? failure->text.c_str() : "";
}

}  // namespace KivXalFileFailure

int KivXalFile::GetLastSystemError() {
    return KivXalFileFailure::Error();
}

const char* KivXalFile::GetLastSystemErrorText() {
    return KivXalFileFailure::Text();
}
