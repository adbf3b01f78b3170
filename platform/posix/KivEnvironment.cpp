#include "KivEnvironment.h"

#include <cstdlib>
#include <mutex>
#include <new>
#include <string>
#include <unordered_set>

namespace {

// One copy of each distinct value ever returned. Deliberately never freed:
// callers keep the texts for the life of the process, static destructors included.
const char* Intern(const char* iValue) {
    static std::mutex* lock = new std::mutex;
    static std::unordered_set<std::string>* values = new std::unordered_set<std::string>;
    std::lock_guard<std::mutex> guard(*lock);
    return values->insert(iValue).first->c_str();
}

}  // namespace

const char* KivGetEnv(const char* iName) {
    if (iName == nullptr) return nullptr;
    const char* value = std::getenv(iName);
    return value != nullptr ? Intern(value) : nullptr;
}

bool KivGetEnvU(const char* iName, KivUnicodeString* oValue) {
    const char* value = iName != nullptr ? std::getenv(iName) : nullptr;
    if (oValue != nullptr) *oValue = value;
    return value != nullptr;
}

int KivGetTempDirectory(KivUnicodeString** oDirectory) {
    if (oDirectory == nullptr) return -1;
    const char* value = std::getenv("TMPDIR");
    if (value == nullptr || *value == '\0') value = "/tmp";
    *oDirectory = new (std::nothrow) KivUnicodeString(value);
    return *oDirectory != nullptr ? 0 : -1;
}
