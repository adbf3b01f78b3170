// The names kivxal find keeps beside the walk's own pattern: those that hold
// a text (-n, ASCII case ignored with -i) and those that end with one of a
// few extensions (-e, ASCII case always ignored). Bytes are compared, so a
// text beyond ASCII matches as it is written.
#ifndef NameFilter_h
#define NameFilter_h

#include <cstddef>
#include <string>
#include <vector>

// iName ends with iEnd, ASCII letters of either case matching:
//   ("scan.TIF", ".tif") => true; ("a.tiff", ".tif") => false
bool EndsWithIgnoringCase(const char* iName, std::size_t iSize, const std::string& iEnd);

class NameFilter {
public:
    void SetText(std::string iText, bool iIgnoreCase);
    // iExtension with or without its dot: "tif", ".tif".
    void AddExtension(const std::string& iExtension);
    bool Keeps(const char* iName, std::size_t iSize) const;

private:
    bool HoldsText(const char* iName, std::size_t iSize) const;
    bool HasExtension(const char* iName, std::size_t iSize) const;

    bool _byText = false;
    bool _ignoreCase = false;
    std::string _text;
    // Each with its dot.
    std::vector<std::string> _extensions;
};

#endif
