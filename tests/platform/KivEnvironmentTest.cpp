#include "KivEnvironment.h"

#include "KivTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

// The environment the library reads: the C library's on POSIX, the process's
// wide environment block on Windows.
#if defined(_WIN32)
bool ReadVariable(const std::string& iName, std::string* oValue) {
    std::wstring value(32768, L'\0');
    SetLastError(ERROR_SUCCESS);
    const DWORD got =
        GetEnvironmentVariableW(kivtest::Wide(iName).c_str(), &value[0], static_cast<DWORD>(value.size()));
    if (got == 0 && GetLastError() == ERROR_ENVVAR_NOT_FOUND) return false;
    *oValue = kivtest::Narrow(value.substr(0, got));
    return true;
}
void SetVariable(const std::string& iName, const std::wstring& iValue) {
    SetEnvironmentVariableW(kivtest::Wide(iName).c_str(), iValue.c_str());
}
void SetVariable(const std::string& iName, const std::string& iValue) {
    SetVariable(iName, kivtest::Wide(iValue));
}
void UnsetVariable(const std::string& iName) {
    SetEnvironmentVariableW(kivtest::Wide(iName).c_str(), nullptr);
}
#else
bool ReadVariable(const std::string& iName, std::string* oValue) {
    const char* value = std::getenv(iName.c_str());
    if (value != nullptr) *oValue = value;
    return value != nullptr;
}
void SetVariable(const std::string& iName, const std::string& iValue) {
    ::setenv(iName.c_str(), iValue.c_str(), 1);
}
void UnsetVariable(const std::string& iName) {
    ::unsetenv(iName.c_str());
}
#endif

// Sets iName to iValue, or unsets it when iValue is null.
void SetOrUnset(const std::string& iName, const char* iValue) {
    if (iValue)
        SetVariable(iName, iValue);
    else
        UnsetVariable(iName);
}

// The temporary directory the platform gives, or a text no directory has
// when the call fails.
std::string TempDirectoryText() {
    KivUnicodeString* directory = nullptr;
    if (KivGetTempDirectory(&directory) != 0 || directory == nullptr) return "<KivGetTempDirectory failed>";
    const std::unique_ptr<KivUnicodeString> owned(directory);
    return directory->ConvertToChar();
}

// Restores a variable at the end of a test.
class SavedVariable {
public:
    explicit SavedVariable(const char* iName) : _name(iName) { _set = ReadVariable(_name, &_value); }
    ~SavedVariable() { SetOrUnset(_name, _set ? _value.c_str() : nullptr); }

private:
    std::string _name, _value;
    bool _set = false;
};

TEST(KivEnvironment, UnsetVariableGivesNull) {
    SavedVariable saved("KIVXAL_TEST_VAR");
    UnsetVariable("KIVXAL_TEST_VAR");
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
    SetVariable("KIVXAL_TEST_VAR", "first value");
    const char* first = KivGetEnv("KIVXAL_TEST_VAR");
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first, "first value");
#if !defined(_WIN32)
    EXPECT_NE(first, std::getenv("KIVXAL_TEST_VAR"));
#endif
    EXPECT_EQ(KivGetEnv("KIVXAL_TEST_VAR"), first);

    SetVariable("KIVXAL_TEST_VAR", "second");
    EXPECT_STREQ(KivGetEnv("KIVXAL_TEST_VAR"), "second");
    EXPECT_STREQ(first, "first value");
    SetVariable("KIVXAL_TEST_VAR", "first value");
    EXPECT_EQ(KivGetEnv("KIVXAL_TEST_VAR"), first);

    SetVariable("KIVXAL_TEST_VAR", "");
    ASSERT_NE(KivGetEnv("KIVXAL_TEST_VAR"), nullptr);
    EXPECT_STREQ(KivGetEnv("KIVXAL_TEST_VAR"), "");
}

// Longer than the first buffer a wide read tries.
TEST(KivEnvironment, LongValueComesWhole) {
    SavedVariable saved("KIVXAL_TEST_VAR");
    const std::string value = std::string(5000, 'v') + "end";
    SetVariable("KIVXAL_TEST_VAR", value);
    ASSERT_NE(KivGetEnv("KIVXAL_TEST_VAR"), nullptr);
    EXPECT_EQ(KivGetEnv("KIVXAL_TEST_VAR"), value);
    KivUnicodeString text;
    EXPECT_TRUE(KivGetEnvU("KIVXAL_TEST_VAR", &text));
    EXPECT_EQ(text, value.c_str());
}

#if defined(_WIN32)
// The wide value comes back as UTF-8; a lone surrogate, which the wide
// environment may hold, as its WTF-8 form.
TEST(KivEnvironment, UnicodeValueKeepsItsBytes) {
    SavedVariable saved("KIVXAL_TEST_VAR");
    SetVariable("KIVXAL_TEST_VAR", std::wstring(L"caf\u00E9 \U0001F600 ") + static_cast<wchar_t>(0xD800));
    KivUnicodeString value;
    EXPECT_TRUE(KivGetEnvU("KIVXAL_TEST_VAR", &value));
    EXPECT_STREQ(value.ConvertToChar(), "caf\xC3\xA9 \xF0\x9F\x98\x80 \xED\xA0\x80");
    EXPECT_STREQ(KivGetEnv("KIVXAL_TEST_VAR"), "caf\xC3\xA9 \xF0\x9F\x98\x80 \xED\xA0\x80");
    SetVariable("KIVXAL_TEST_VAR", "");
    EXPECT_TRUE(KivGetEnvU("KIVXAL_TEST_VAR", &value));
    EXPECT_TRUE(value.IsEmpty());
}

// A name that is not UTF-8 names no variable.
TEST(KivEnvironment, NameThatIsNotUtf8IsUnset) {
    EXPECT_EQ(KivGetEnv("KIVXAL\xFF"), nullptr);
    KivUnicodeString value("stale");
    EXPECT_FALSE(KivGetEnvU("KIVXAL\xFF", &value));
    EXPECT_TRUE(value.IsEmpty());
}

// GetTempPathW's folder, from TMP first, then TEMP, always with its final backslash.
TEST(KivEnvironment, TempDirectoryFromTmpOrTempWithItsBackslash) {
    SavedVariable savedTmp("TMP");
    SavedVariable savedTemp("TEMP");
    struct Case {
        const char* tmp;  // nullptr: unset
        const char* temp;
        const char* expected;
    } cases[] = {
        {"C:\\scratch\\", "C:\\other", "C:\\scratch\\"},
        {"C:\\scratch", nullptr, "C:\\scratch\\"},
        {nullptr, "D:\\temp\\caf\xC3\xA9", "D:\\temp\\caf\xC3\xA9\\"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        SetOrUnset("TMP", c.tmp);
        SetOrUnset("TEMP", c.temp);
        EXPECT_EQ(TempDirectoryText(), c.expected);
    }
    EXPECT_EQ(KivGetTempDirectory(nullptr), -1);
}
#else
TEST(KivEnvironment, UnicodeValueKeepsItsBytes) {
    SavedVariable saved("KIVXAL_TEST_VAR");
    SetVariable("KIVXAL_TEST_VAR", "caf\xC3\xA9 \xFF");
    KivUnicodeString value;
    EXPECT_TRUE(KivGetEnvU("KIVXAL_TEST_VAR", &value));
    EXPECT_STREQ(value.ConvertToChar(), "caf\xC3\xA9 \xFF");
    SetVariable("KIVXAL_TEST_VAR", "");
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
        SetOrUnset("TMPDIR", c.tmpdir);
        EXPECT_EQ(TempDirectoryText(), c.expected);
    }
    EXPECT_EQ(KivGetTempDirectory(nullptr), -1);
}
#endif

}  // namespace
