// The per-thread reason of the last failed file operation.
#include "KivXalFileFailure.h"

#include "KivXalFile.h"
#include "internal/KivThreadSlot.h"

#include <new>
#include <string>

namespace {

struct Failure {
    int error = 0;
    std::string text;
};

void DestroyFailure(void* iFailure) {
    delete static_cast<Failure*>(iFailure);
}

// Set when the slot goes at unload: a path object destroyed later (a static
// of the host) records nothing.
bool sSlotGone = false;

struct FailureSlot {
    KivThreadSlot slot{DestroyFailure};
    ~FailureSlot() { sSlotGone = true; }
};

KivThreadSlot* Slot() {
    static FailureSlot sFailures;
    return sSlotGone ? nullptr : &sFailures.slot;
}

// The calling thread's record, made on its first failure; nullptr when it
// cannot be made.
Failure* ThreadFailure(bool iMake) {
    KivThreadSlot* slot = Slot();
    if (slot == nullptr) return nullptr;
    auto* failure = static_cast<Failure*>(slot->Get());
    if (failure != nullptr || !iMake) return failure;
    failure = new (std::nothrow) Failure;
    if (failure != nullptr && !slot->Set(failure)) {
        delete failure;
        failure = nullptr;
    }
    return failure;
}

}  // namespace

namespace KivXalFileFailure {

void RecordSuccess() {
    Failure* failure = ThreadFailure(false);
    if (failure == nullptr) return;
    failure->error = 0;
    failure->text.clear();
}

void RecordSystemError() {
    Record(KivLastSystemError());
}

void Record(int iError) {
    if (iError == 0) return RecordSuccess();
    Failure* failure = ThreadFailure(true);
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
    const Failure* failure = ThreadFailure(false);
    return failure != nullptr ? failure->error : 0;
}

const char* Text() {
    const Failure* failure = ThreadFailure(false);
    return failure != nullptr ? failure->text.c_str() : "";
}

}  // namespace KivXalFileFailure

int KivXalFile::GetLastSystemError() {
    return KivXalFileFailure::Error();
}

const char* KivXalFile::GetLastSystemErrorText() {
    return KivXalFileFailure::Text();
}
