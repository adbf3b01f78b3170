// What "?" takes for one character of a name that is not all UTF-8, beside
// what find -name does with the same name in a UTF-8 locale.
#include "KivXalFileWalk.h"

#include "KivTestSupport.h"

#include <gtest/gtest.h>

#include <string>

#if !defined(_WIN32)
#include <unistd.h>
#endif

namespace {

#if !defined(_WIN32)
const char* const kFind = "/usr/bin/find";

// Whether the walk hands the one file of iFolder for iPattern.
bool WalkMatches(const std::string& iFolder, const char* iPattern) {
    KivXalFileWalk walk;
    walk.SetNamePattern(iPattern);
    int handed = 0;
    walk.Run(KivUnicodeString(iFolder.c_str()), [&handed](const KivXalFileWalk::Entry&) {
        ++handed;
        return KivXalFileWalk::Continue;
    });
    return handed == 1;
}

// Whether `LC_ALL=C.UTF-8 find FOLDER -mindepth 1 -name PATTERN` lists the one file.
bool FindMatches(const std::string& iFolder, const char* iPattern) {
    const kivtest::ChildResult found =
        kivtest::RunChild({kFind, iFolder, "-mindepth", "1", "-name", iPattern}, {{"LC_ALL", "C.UTF-8"}});
    return found.exitCode == 0 && !found.out.empty();
}
#endif

// Each name alone in a folder, matched by the walk and by find.
TEST(KivXalFileWalkPattern, AQuestionMarkTakesStrictUtf8OrOneByte) {
#if defined(_WIN32)
    GTEST_SKIP() << "Windows file names hold no bytes that are not UTF-8";
#else
    struct Case {
        const char* name;
        const char* pattern;
        bool walk;
        bool find;  // find -name, LC_ALL=C.UTF-8 (GNU find 4.9, glibc 2.36)
    } cases[] = {
        {"\xC3\xA9", "?", true, true},
        // find tries a name byte by byte too, where its characters do not match.
        {"\xC3\xA9", "??", false, true},
        {"\xED\x9F\xBF", "?", true, true},      // U+D7FF, before the surrogates
        {"\xEE\x80\x80", "?", true, true},      // U+E000, after them
        {"\xEF\xBF\xBF", "?", true, true},      // U+FFFF
        {"\xF4\x8F\xBF\xBF", "?", true, true},  // U+10FFFF
        // An overlong form and an encoded surrogate are a character per byte.
        {"\xE0\x80\x80", "?", false, false},
        {"\xE0\x80\x80", "???", true, true},
        {"\xC0\x80", "?", false, false},
        {"\xC0\x80", "??", true, true},
        {"\xED\xA0\x80", "?", false, false},
        {"\xED\xA0\x80", "???", true, true},
        {"x\xE0\x80\x80y", "x?y", false, false},
        {"x\xE0\x80\x80y", "x???y", true, true},
        {"\xE0\x80\x80", "*\x80", true, true},  // a star stops inside the bytes
        // So is a value above U+10FFFF, which find's C library takes for one
        // character (UTF-8 has ended at U+10FFFF since RFC 3629).
        {"\xF4\x90\x80\x80", "?", false, true},
        {"\xF4\x90\x80\x80", "????", true, true},
        {"\xE2\x82", "?", false, false},  // a sequence cut short
        {"\xE2\x82", "??", true, true},
        // find takes a name with any byte that is no UTF-8 byte by byte; "?"
        // takes the characters that are there.
        {"\xC3\xA9\xFF", "??", true, false},
        {"\xC3\xA9\xFF", "???", false, true},
    };
    const bool findThere = ::access(kFind, X_OK) == 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.pattern);
        kivtest::TempDir folder;
        ASSERT_TRUE(kivtest::WriteFile(folder / c.name, ""));
        EXPECT_EQ(WalkMatches(folder.Path(), c.pattern), c.walk);
        if (findThere) {
            EXPECT_EQ(FindMatches(folder.Path(), c.pattern), c.find);
        }
    }
    if (!findThere) GTEST_SKIP() << "no " << kFind << " to compare with: the walk's answers were checked";
#endif
}

}  // namespace
