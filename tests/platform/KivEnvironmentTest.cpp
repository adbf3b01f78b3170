#include "KivEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

// Restores a variable at the end of a test.
class SavedVariable {
public:
    explicit SavedVariable(const char* iName) : _name(iName) {
        const char* value = std::getenv(iName);
        _set = value != nullptr;
        if (_set) _value = value;
    }
    ~SavedVariable() {
        if (_set)
            ::setenv(_name.c_str(), _value.c_str(), 1);
        else
            ::unsetenv(_name.c_str());
    }

private:
    std::string _name, _value;
    bool _set = false;
};

TEST(KivEnvironment, UnsetVariableGivesNull) {
    SavedVariable saved("KIVXAL_TEST_VAR");
    ::unsetenv("KIVXAL_TEST_VAR");
    EXPECT_EQ(KivGetEnv("KIVXAL_TEST_VAR"), nullptr);
    EXPECT_EQ(KivGetEnv(nullptr), nullptr);
    KivUnicodeString value("stale");
    EXPECT_FALSE(KivGetEnvU("KIVXAL_TEST_VAR", &value));
    EXPECT_TRUE(value.IsEmpty());
}

// The returned text outlives changes of the variable, and a value read again
// is the same copy, so repeated reads do not grow memory.
TEST(KivEnvironment, ValuesAreInternedCopies) {
    SavedVariable saved("KIVXAL_TEST_VAR");
    ::setenv("KIVXAL_TEST_VAR", "first value", 1);
    const char* first = KivGetEnv("KIVXAL_TEST_VAR");
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first, "first value");
    EXPECT_NE(first, std::getenv("KIVXAL_TEST_VAR"));
    EXPECT_EQ(KivGetEnv("KIVXAL_TEST_VAR"), first);

    ::setenv("KIVXAL_TEST_VAR", "second", 1);
    EXPECT_STREQ(KivGetEnv("KIVXAL_TEST_VAR"), "second");
    EXPECT_STREQ(first, "first value");
    ::setenv("KIVXAL_TEST_VAR", "first value", 1);
    EXPECT_EQ(KivGetEnv("KIVXAL_TEST_VAR"), first);

    ::setenv("KIVXAL_TEST_VAR", "", 1);
    ASSERT_NE(KivGetEnv("KIVXAL_TEST_VAR"), nullptr);
    EXPECT_STREQ(KivGetEnv("KIVXAL_TEST_VAR"), "");
}

TEST(KivEnvironment, UnicodeValueKeepsItsBytes) {
    SavedVariable saved("KIVXAL_TEST_VAR");
    ::setenv("KIVXAL_TEST_VAR", "caf\xC3\xA9 \xFF", 1);
    KivUnicodeString value;
    EXPECT_TRUE(KivGetEnvU("KIVXAL_TEST_VAR", &value));
    EXPECT_STREQ(value.ConvertToChar(), "caf\xC3\xA9 \xFF");
    ::setenv("KIVXAL_TEST_VAR", "", 1);
    EXPECT_TRUE(KivGetEnvU("KIVXAL_TEST_VAR", &value));
    EXPECT_TRUE(value.IsEmpty());
}

TEST(KivEnvironment, TempDirectoryFromTmpdirOrDefault) {
    SavedVariable saved("TMPDIR");
    struct Case {
        const char* tmpdir;  // nullptr: unset
        const char* expected;
    } cases[] = {{"/var/scratch/", "/var/scratch/"}, {"", "/tmp"}, {nullptr, "/tmp"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tmpdir ? c.tmpdir : "(unset)");
        if (c.tmpdir)
            ::setenv("TMPDIR", c.tmpdir, 1);
        else
            ::unsetenv("TMPDIR");
        KivUnicodeString* directory = nullptr;
        ASSERT_EQ(KivGetTempDirectory(&directory), 0);
        std::unique_ptr<KivUnicodeString> owned(directory);
        ASSERT_NE(directory, nullptr);
        EXPECT_EQ(*directory, c.expected);
    }
    EXPECT_EQ(KivGetTempDirectory(nullptr), -1);
}

}  // namespace
