// A host that loads nothing but kivxal.dll and frees it again, many times:
// whatever a round leaks in the process adds up until loading fails (the
// system's TLS indexes, some 1,088, ran out after about 1,085 rounds when
// the runtime's thread library took one at each load).
#if defined(_WIN32)

#include "KivTestSupport.h"
#include "RuntimeChild.h"

#include <gtest/gtest.h>

namespace {

TEST(LibraryUnload, TenThousandRoundsOfLoadAndFreeWork) {
    const kivtest::ChildResult child =
        runtimetest::AsWritten(kivtest::RunChild({KIVXAL_FREE_LIBRARY_PATH, "rounds", "10000"}));
    EXPECT_EQ(child.exitCode, 0) << child.out << child.err;
    EXPECT_EQ(child.out, "10000 rounds\n") << child.err;
}

}  // namespace

#endif
