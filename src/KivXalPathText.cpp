// Path text without the disk: absolute paths, joining and the lexically
// normal form, worked on the string's characters as they are stored (bytes
// for an ASCII string, code points otherwise).
#include "KivXalPathText.h"

#include "KivXalFile.h"
#include "KivXalPathSyntax.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

using namespace KivXalPathSyntax;

namespace {

template <class C>
using View = std::basic_string_view<C>;

template <class C>
KivUnicodeString StringOf(std::basic_string<C>&& iText) {
    return KivUnicodeString(std::move(iText));
}

// An ASCII string's own bytes (its 8-bit view needs no filling).
std::string_view AsciiView(const KivUnicodeString& iText) {
    // The view points into iText, which must outlive it.
    return std::string_view(iText.ConvertToChar(), iText.GetLengthInBytes());
}

std::u32string CodePoints(const KivUnicodeString& iText) {
    // Each stored character is widened to 32 bits, which lets Join combine two strings stored in
    // different widths.
    return iText.VisitChars([](auto iChars) { return std::u32string(iChars.begin(), iChars.end()); });
}

template <class C>
C SeparatorOf(bool iWindows) {
    // This is the separator that is written; when reading, the Windows style accepts "/" as well.
    return iWindows ? C('\\') : C('/');
}

// A drive's letter and a share's ASCII letters compare without case.
template <class C>
bool SameRootName(View<C> iOne, View<C> iOther) {
    // "c:" equals "C:", and "//srv/share" equals "\\SRV\share". Letters outside ASCII must be
    // identical.
    if (iOne.size() != iOther.size()) return false;
    for (std::size_t i = 0; i < iOne.size(); ++i) {
        C one = iOne[i];
        C other = iOther[i];
        if (IsSeparator(one, true) && IsSeparator(other, true)) continue;
        if (one >= C('A') && one <= C('Z')) one = C(one - C('A') + C('a'));
        if (other >= C('A') && other <= C('Z')) other = C(other - C('A') + C('a'));
        if (one != other) return false;
    }
    return true;
}

template <class C>
bool EndsWithSeparator(View<C> iText, bool iWindows) {
    return !iText.empty() && IsSeparator(iText.back(), iWindows);
}

template <class C>
std::basic_string<C> Joined(View<C> iFolder, View<C> iRelative, bool iWindows) {
    // An empty folder must add no separator, or "x" would turn into the rooted "/x".
    if (iFolder.empty()) return std::basic_string<C>(iRelative);
    const Root relative = ReadRoot(iRelative, iWindows);
    if (relative.absolute) return std::basic_string<C>(iRelative);
    const Root folder = ReadRoot(iFolder, iWindows);
    const View<C> folderName = iFolder.substr(0, folder.nameEnd);
    const View<C> relativeName = iRelative.substr(0, relative.nameEnd);
    // A path on another drive cannot continue the folder: "C:\a" with "D:b" gives "D:b", while
    // "C:b" goes on to give "C:\a\b".
    if (relative.nameEnd > 0 && !SameRootName(folderName, relativeName))
        return std::basic_string<C>(iRelative);
    const View<C> rest = iRelative.substr(relative.nameEnd);
    // A rooted path without a drive keeps only the folder's drive or share: "C:\a" with "\b" gives
    // "C:\b".
    std::basic_string<C> joined(relative.rooted ? folderName : iFolder);
    // After a drive alone a separator would change the meaning: "C:" with "x" must give "C:x",
    // relative to the drive's current directory, not "C:\x". A share does get one.
    const bool bareDrive = folder.nameEnd == iFolder.size() && !folder.share;
    if (!relative.rooted && !bareDrive && !EndsWithSeparator(iFolder, iWindows))
        joined.push_back(SeparatorOf<C>(iWindows));
    joined.append(rest);
    return joined;
}

// The names of iText from iFrom on, less "." and the names that ".."
// takes back; ".." that finds no name is kept, unless iRooted.
template <class C>
std::vector<View<C>> NormalNames(View<C> iText, std::size_t iFrom, bool iWindows, bool iRooted) {
    // The names are views into iText and are valid only as long as its characters are.
    std::vector<View<C>> names;
    for (std::size_t start = NameFrom(iText, iFrom, iWindows); start < iText.size();
         start = NameFrom(iText, start, iWindows)) {
        const std::size_t end = SeparatorFrom(iText, start, iWindows);
        const View<C> name = iText.substr(start, end - start);
        // Must come before the continue below, or a "." would be read again forever.
        start = end;
        const bool dot = name.size() == 1 && name[0] == C('.');
        const bool dotDot = name.size() == 2 && name[0] == C('.') && name[1] == C('.');
        if (dot) continue;
        // A ".." that was kept cannot be taken back by the next one, so "../../x" keeps both.
        const bool back = !names.empty() && !(names.back().size() == 2 && names.back()[0] == C('.') &&
                                              names.back()[1] == C('.'));
        // The relative "a/../../b" loses "a" to the first "..", keeps the second and gives "../b";
        // the rooted "/a/../../b" drops the second and gives "/b".
        if (!dotDot || (!back && !iRooted))
            names.push_back(name);
        else if (back)
            names.pop_back();
    }
    return names;
}

// A share written as "\\" and its names as they are, one separator
// between them.
template <class C>
void AppendShare(View<C> iShare, std::basic_string<C>& ioOut) {
    ioOut.append(2, C('\\'));
    for (std::size_t start = NameFrom(iShare, 0, true); start < iShare.size();
         start = NameFrom(iShare, start, true)) {
        const std::size_t end = SeparatorFrom(iShare, start, true);
        // Expects ioOut to be empty on entry: a size of 2 then means that only the leading pair is
        // written. "//srv//share" becomes "\\srv\share".
        if (ioOut.size() > 2) ioOut.push_back(C('\\'));
        ioOut.append(iShare.substr(start, end - start));
        start = end;
    }
}

// A relative path's first name that would read as a drive once first
// ("C:" of ".\C:x") keeps the "." before it: the path stays relative.
template <class C>
bool LooksLikeDrive(View<C> iName) {
    return iName.size() >= 2 && IsAsciiLetter(iName[0]) && iName[1] == C(':');
}

// Writes the root first, then the remaining names with one separator between them: in the Windows
// style "C:/a/./b/" becomes "C:\a\b".
template <class C>
std::basic_string<C> Normal(View<C> iPath, bool iWindows) {
    const Root root = ReadRoot(iPath, iWindows);
    const C separator = SeparatorOf<C>(iWindows);
    std::basic_string<C> out;
    if (root.share)
        AppendShare(iPath.substr(0, root.nameEnd), out);
    else
        out.append(iPath.substr(0, root.nameEnd));
    // A share is left out here because its separator is written before the first name, so a share
    // without names ends without one.
    if (root.rooted && !root.share) out.push_back(separator);
    const std::vector<View<C>> names = NormalNames(iPath, root.nameEnd, iWindows, root.rooted);
    if (iWindows && root.nameEnd == 0 && !root.rooted && !names.empty() && LooksLikeDrive(names.front())) {
        out.push_back(C('.'));
        out.push_back(separator);
    }
    for (std::size_t i = 0; i < names.size(); ++i) {
        // The first name follows a drive or root directly, so "C:x" does not become "C:\x".
        if (i > 0 || root.share) out.push_back(separator);
        out.append(names[i]);
    }
    // An empty path, or one whose names cancel out such as "a/..", is the current folder.
    if (out.empty()) out.push_back(C('.'));
    return out;
}

}  // namespace

bool KivXalPathSyntax::IsWindows(KivXalPathText::Style iStyle) {
    // Native follows the separator that KivXalFile reports for the system.
    if (iStyle == KivXalPathText::Native) return KivXalFile::GetOSDirectorySeparator()[0] == '\\';
    return iStyle == KivXalPathText::Windows;
}

bool KivXalPathText::IsAbsolute(const KivUnicodeString& iPath, Style iStyle) {
    // In the Windows style "C:\a" and "\\srv\share" are absolute, but "C:a" and "\a" are not: each
    // still depends on a current directory or drive.
    return iPath.VisitChars([&](auto iText) { return ReadRoot(iText, IsWindows(iStyle)).absolute; });
}

KivUnicodeString KivXalPathText::Join(const KivUnicodeString& iFolder, const KivUnicodeString& iRelative,
                                      Style iStyle) {
    const bool windows = IsWindows(iStyle);
    // Two ASCII strings are joined as bytes, without widening. Otherwise both are widened, since
    // Joined needs one character type for its two texts.
    if (iFolder.IsAscii() && iRelative.IsAscii())
        return StringOf(Joined(AsciiView(iFolder), AsciiView(iRelative), windows));
    // Named variables, because the views passed to Joined point into them.
    const std::u32string folder = CodePoints(iFolder);
    const std::u32string relative = CodePoints(iRelative);
    return StringOf(Joined(View<char32_t>(folder), View<char32_t>(relative), windows));
}

KivUnicodeString KivXalPathText::Lexical(const KivUnicodeString& iPath, Style iStyle) {
    // Works on the text alone: "a/link/.." becomes "a" even if "link" is a symbolic link to a
    // folder elsewhere.
    return iPath.VisitChars([&](auto iText) { return StringOf(Normal(iText, IsWindows(iStyle))); });
}
