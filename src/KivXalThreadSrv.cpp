#include "KivXalThreadSrv.h"

#include "KivXalLoad.h"
#include "RynSysTrace.h"
#include "internal/KivThreadSlot.h"

namespace {

constexpr unsigned int sMainThreadId = 0;
// The level each thread's channel is activated at.
constexpr int kTraceLevel = 2;

// The trace channel "XalThreadTraces" of one thread, created with the holder.
class KivXalThreadTraceHolder {
public:
    KivXalThreadTraceHolder() {
        if (RynSysTraceCreate__(&_trace, "XalThreadTraces") != 0) _trace = nullptr;
        if (_trace != nullptr) RynSysTraceActivate__(_trace, kTraceLevel);
    }
    KivXalThreadTraceHolder(const KivXalThreadTraceHolder&) = delete;
    KivXalThreadTraceHolder& operator=(const KivXalThreadTraceHolder&) = delete;
    virtual ~KivXalThreadTraceHolder() {
        if (_trace != nullptr) RynSysTraceDestroy__(&_trace);
        _trace = nullptr;
    }

    RynSysTrace* GetTrace() const { return _trace; }

private:
    RynSysTrace* _trace = nullptr;
};

// The calling thread's holder, made on its first use. A thread's holder
// goes when the thread ends; the unloading thread's, at unload.
using ThreadTrace = KivThreadObject<KivXalThreadTraceHolder>;

}  // namespace

bool KivXalLoad::AnnounceOutOfMain(const char* iSetting, const KivUnicodeString& iPrefix) {
    KivUnicodeString setting(iSetting);
    KivUnicodeString word("AllowOutOfMain");
    if (setting.ToLower().SearchSubString(word.ToLower(), 0, SearchForward) < 0) return false;
    const KivXalThreadTraceHolder* holder = ThreadTrace::Get();
    const RynSysTrace* trace = holder != nullptr ? holder->GetTrace() : nullptr;
    if (trace != nullptr && trace->IsActive()) {
        KivUnicodeString message = iPrefix + "Dump when not main thread : On desactive";
        trace->Info("%s", message.ConvertToChar());
    }
    return true;
}

bool KivXalThreadSrv::CheckNotMainThread() {
    KivXalLoad::MainThreadMutex.Lock();
    KivXalLoad::MainThreadMutex.Unlock();
    return false;
}

bool KivXalThreadSrv::CheckNotMainThreadNoMutex() {
    return false;
}

bool KivXalThreadSrv::CheckConcurrentUse(unsigned int& /*ioMark*/) {
    KivXalLoad::ConcurrentUseMutex.Lock();
    KivXalLoad::ConcurrentUseMutex.Unlock();
    return false;
}

unsigned int KivXalThreadSrv::GetMainThreadId() {
    return sMainThreadId;
}
