#include "NameFilter.h"

#include <algorithm>

namespace {

char LowerAscii(char iByte) {
    return iByte >= 'A' && iByte <= 'Z' ? static_cast<char>(iByte - 'A' + 'a') : iByte;
}

bool SameNoCase(char iLeft, char iRight) {
    return LowerAscii(iLeft) == LowerAscii(iRight);
}

}  // namespace

bool EndsWithIgnoringCase(const char* iName, std::size_t iSize, const std::string& iEnd) {
    return iSize >= iEnd.size() &&
           std::equal(iEnd.begin(), iEnd.end(), iName + iSize - iEnd.size(), SameNoCase);
}

void NameFilter::SetText(std::string iText, bool iIgnoreCase) {
    _byText = true;
    _ignoreCase = iIgnoreCase;
    _text = std::move(iText);
}

void NameFilter::AddExtension(const std::string& iExtension) {
    _extensions.push_back(iExtension[0] == '.' ? iExtension : "." + iExtension);
}

bool NameFilter::Keeps(const char* iName, std::size_t iSize) const {
    return (!_byText || HoldsText(iName, iSize)) && (_extensions.empty() || HasExtension(iName, iSize));
}

bool NameFilter::HoldsText(const char* iName, std::size_t iSize) const {
    const char* end = iName + iSize;
    const auto found = _ignoreCase ? std::search(iName, end, _text.begin(), _text.end(), SameNoCase)
                                   : std::search(iName, end, _text.begin(), _text.end());
    return found != end || _text.empty();
}

bool NameFilter::HasExtension(const char* iName, std::size_t iSize) const {
    return std::any_of(_extensions.begin(), _extensions.end(), [iName, iSize](const std::string& iExtension) {
        return EndsWithIgnoringCase(iName, iSize, iExtension);
    });
}
