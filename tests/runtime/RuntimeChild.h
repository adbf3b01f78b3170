// Runs one child-only test of this program in a fresh process, so that the
// library loads, reads its environment and unloads under the test's control.
#ifndef RuntimeChild_h
#define RuntimeChild_h

#include "KivTestSupport.h"

#include <gtest/gtest.h>
#include <cstddef>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace runtimetest {

constexpr const char* kChildMarker = "KIVXAL_RUNTIME_CHILD";

// What a child wrote, as it wrote it. On Windows its standard output and
// error are in text mode: each "\n" written arrives as "\r\n", and that
// is undone here, so "\r\n" written arrives as "\r\r\n" and comes back.
inline std::string AsWritten(const std::string& iReceived) {
#if defined(_WIN32)
    std::string text;
    text.reserve(iReceived.size());
    for (std::size_t at = 0; at < iReceived.size(); ++at) {
        if (iReceived.compare(at, 2, "\r\n") == 0) continue;
        text += iReceived[at];
    }
    return text;
#else
    return iReceived;
#endif
}

inline kivtest::ChildResult AsWritten(kivtest::ChildResult iResult) {
    iResult.out = AsWritten(iResult.out);
    iResult.err = AsWritten(iResult.err);
    return iResult;
}

inline kivtest::ChildResult RunChildTest(const std::string& iTest,
                                         std::map<std::string, std::string> iSet = {},
                                         const std::vector<std::string>& iUnset = {}) {
    iSet[kChildMarker] = "1";
    return AsWritten(kivtest::RunChild({kivtest::SelfPath(), "--gtest_filter=" + iTest}, iSet, iUnset));
}

inline bool IsChild() {
    return std::getenv(kChildMarker) != nullptr;
}

// Occurrences of iText in iWhere.
inline int CountOf(const std::string& iWhere, const std::string& iText) {
    int count = 0;
    for (auto at = iWhere.find(iText); at != std::string::npos; at = iWhere.find(iText, at + iText.size()))
        ++count;
    return count;
}

}  // namespace runtimetest

// Child-only tests run only when started by RunChildTest.
#define SKIP_UNLESS_RUNTIME_CHILD() \
    if (!runtimetest::IsChild()) GTEST_SKIP() << "runs only as a child process"

#endif
