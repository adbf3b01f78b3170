// The C open-mode texts of KivFOpen, read once for every system.
#ifndef KivOpenMode_h
#define KivOpenMode_h

// What the mode's first letter asks: read an existing file, write a file
// emptied or created, or append to a file kept or created.
enum class KivOpenAccess { Read, Write, Append };

struct KivOpenMode {
    KivOpenAccess access = KivOpenAccess::Read;
    bool update = false;     // '+': reading and writing
    bool exclusive = false;  // 'x': the file must not exist yet
};

// r, w or a, then at most one each of '+', 'b' and 'x' in any order; 'x'
// only with 'w' ('b' changes nothing). False for any other text.
bool KivParseOpenMode(const char* iText, KivOpenMode* oMode);

#endif
