#include "KivBinaryType.h"
#include "KivPeImage.h"
#include "KivTestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using kivtest::PeImage;
using kivtest::PutLittle;

namespace {

std::string WithPeOffset(std::uint32_t iOffset) {
    std::string bytes = PeImage(kivtest::kPe32Magic);
    PutLittle(bytes, 0x3C, iOffset, 4);
    return bytes;
}

std::string Replaced(std::string iBytes, std::size_t iOffset, char iByte) {
    iBytes[iOffset] = iByte;
    return iBytes;
}

}  // namespace

TEST(KivBinaryType, ReadsTheWidthFromTheHeader) {
    kivtest::TempDir dir;
    const std::string pe32 = PeImage(kivtest::kPe32Magic);
    // Just the bytes up to the magic: the rest of the optional header is not needed.
    const std::size_t magicEnd = 0x40 + 4 + 20 + 2;
    struct Case {
        const char* what;
        std::string bytes;
        KivBinaryType expected;
    } cases[] = {
        {"32-bit", pe32, KivBinary32bit},
        {"64-bit", PeImage(kivtest::kPe32PlusMagic), KivBinary64bit},
        {"ROM image magic", PeImage(0x107), KivBinaryOther},
        {"bad magic", PeImage(0x1234), KivBinaryOther},
        {"cut just after the magic", pe32.substr(0, magicEnd), KivBinary32bit},
        {"cut inside the magic", pe32.substr(0, magicEnd - 1), KivBinaryNotExamined},
        {"truncated COFF header", pe32.substr(0, 0x40 + 4 + 10), KivBinaryNotExamined},
        {"signature only", pe32.substr(0, 0x44), KivBinaryNotExamined},
        {"truncated DOS header", pe32.substr(0, 0x3E), KivBinaryNotExamined},
        {"MZ alone", "MZ", KivBinaryNotExamined},
        {"empty file", "", KivBinaryNotExamined},
        {"no MZ", Replaced(pe32, 1, 'X'), KivBinaryNotExamined},
        {"MZ without PE signature", Replaced(pe32, 0x41, 'X'), KivBinaryNotExamined},
        {"signature not NUL-terminated", Replaced(pe32, 0x43, 1), KivBinaryNotExamined},
        {"no optional header", PeImage(kivtest::kPe32Magic, 0), KivBinaryNotExamined},
        {"offset beyond the file", WithPeOffset(0x1000), KivBinaryNotExamined},
        {"offset that leaves no room for the header",
         WithPeOffset(static_cast<std::uint32_t>(pe32.size() - 4)), KivBinaryNotExamined},
        // Would wrap a 32-bit sum of offset and header size.
        {"huge offset", WithPeOffset(0xFFFFFFF0u), KivBinaryNotExamined},
        {"offset at the DOS header itself", WithPeOffset(0), KivBinaryNotExamined},
        {"text file", "hello world\n", KivBinaryNotExamined},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir / "tool.exe";
        ASSERT_TRUE(kivtest::WriteFile(path, c.bytes));
        EXPECT_EQ(KivGetBinaryType(path.c_str()), c.expected);
    }
}

TEST(KivBinaryType, FilesThatCannotBeExamined) {
    kivtest::TempDir dir;
    EXPECT_EQ(KivGetBinaryType((dir / "missing.exe").c_str()), KivBinaryNotExamined);
    EXPECT_EQ(KivGetBinaryType(""), KivBinaryNotExamined);
    EXPECT_EQ(KivGetBinaryType(dir.Path().c_str()), KivBinaryNotExamined);
    // A named pipe must not block the examination.
    const std::string fifo = dir / "pipe.exe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(KivGetBinaryType(fifo.c_str()), KivBinaryNotExamined);
    if (::geteuid() != 0) {
        const std::string locked = dir / "locked.exe";
        ASSERT_TRUE(kivtest::WriteFile(locked, PeImage(kivtest::kPe32Magic)));
        ASSERT_EQ(::chmod(locked.c_str(), 0), 0);
        EXPECT_EQ(KivGetBinaryType(locked.c_str()), KivBinaryNotExamined);
    }
}
