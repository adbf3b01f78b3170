// Texts kept for the life of the process, one copy of each.
#ifndef KivInternedText_h
#define KivInternedText_h

#include <string>

// The process's one copy of iText: equal texts give the same pointer, which
// stays valid until the process ends (static destructors included).
const char* KivInternText(const std::string& iText);

#endif
