#include "internal/KivInternedText.h"

#include <mutex>
#include <unordered_set>

const char* KivInternText(const std::string& iText) {
    // Deliberately never freed: callers keep the texts for the life of the
    // process, static destructors included.
    static std::mutex* lock = new std::mutex;
    static std::unordered_set<std::string>* texts = new std::unordered_set<std::string>;
    std::lock_guard<std::mutex> guard(*lock);
    return texts->insert(iText).first->c_str();
}
