/*
 * Checks a list of strings, an array of int and an array of pointers, which follow the same rules.
 * Entries count from 1, which leaves 0 free to mean "not found" in Locate and RemoveValue. Access
 * outside the range yields an empty, zero or null entry instead of failing, and a change at a bad
 * position returns false and leaves the content alone. ListOf builds the string lists, which are
 * compared whole.
 */
#include "KivCollections.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

KivListValKivUnicodeString ListOf(std::initializer_list<const char*> iItems) {
    KivListValKivUnicodeString list;
    for (const char* item : iItems) list.Append(KivUnicodeString(item));
    return list;
}

TEST(KivListValKivUnicodeString, IndicesAreOneBased) {
    KivListValKivUnicodeString list = ListOf({"a", "b"});
    EXPECT_EQ(list.Size(), 2);
    EXPECT_EQ(list[1], "a");
    EXPECT_EQ(list[2], "b");
    list[2] = "c";
    EXPECT_EQ(list[2], "c");
}

// An out-of-range entry is a scratch string: writing to it changes nothing
// the list holds, and it reads empty again on the next access.
TEST(KivListValKivUnicodeString, OutOfRangeIsAnEmptyScratchString) {
    KivListValKivUnicodeString list = ListOf({"a"});
    // The two extremes catch index arithmetic that overflows, such as INT_MIN - 1 when turning a
    // 1-based index into a 0-based one.
    for (int index : {0, -1, 2, INT_MAX, INT_MIN}) {
        SCOPED_TRACE(index);
        list[index] = "written";
        EXPECT_TRUE(list[index].IsEmpty());
        // The const reference selects the const operator[], which must give an empty entry too.
        const KivListValKivUnicodeString& constant = list;
        EXPECT_TRUE(constant[index].IsEmpty());
        EXPECT_STREQ(constant[index].ConvertToChar(), "");
    }
    EXPECT_EQ(list, ListOf({"a"}));
}

TEST(KivListValKivUnicodeString, InsertAfter) {
    struct Case {
        int index;
        bool done;
        KivListValKivUnicodeString expected;
    };
    // The index names the entry to insert behind: 0 puts the text in front, and the size, 2, puts
    // it at the end.
    const Case cases[] = {
        {0, true, ListOf({"x", "a", "b"})}, {1, true, ListOf({"a", "x", "b"})},
        {2, true, ListOf({"a", "b", "x"})}, {3, false, ListOf({"a", "b"})},
        {-1, false, ListOf({"a", "b"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        KivListValKivUnicodeString list = ListOf({"a", "b"});
        EXPECT_EQ(list.InsertAfter(c.index, "x"), c.done);
        EXPECT_EQ(list, c.expected);
    }
}

TEST(KivListValKivUnicodeString, LocateFindsIdenticalEntries) {
    const KivListValKivUnicodeString list = ListOf({"a", "B", "a"});
    struct Case {
        const char* text;
        int start, expected;
    };
    // The search includes the start position: "a" from 2 passes over the first entry and finds the
    // third. A start below 1 counts as 1, and one past the end finds nothing.
    const Case cases[] = {
        {"a", 1, 1}, {"a", 2, 3},  {"a", 4, 0},
        {"a", 0, 1}, {"a", -7, 1}, {"b", 1, 0},  // identical means same case
        {"B", 1, 2}, {"", 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " from " + std::to_string(c.start));
        EXPECT_EQ(list.Locate(c.text, c.start), c.expected);
    }
}

TEST(KivListValKivUnicodeString, RemoveAndAppendLists) {
    KivListValKivUnicodeString list = ListOf({"a", "b", "c"});
    EXPECT_FALSE(list.RemovePosition(0));
    EXPECT_FALSE(list.RemovePosition(4));
    EXPECT_TRUE(list.RemovePosition(2));
    EXPECT_EQ(list, ListOf({"a", "c"}));

    // The list is its own source here: just the two entries present at the start may be copied,
    // and growing the storage must not invalidate them while they are read.
    list.Append(list);
    EXPECT_EQ(list, ListOf({"a", "c", "a", "c"}));
    list.Append(ListOf({"d"}));
    EXPECT_EQ(list[5], "d");

    list.RemoveAll(KivCollec::KeepMemory);
    EXPECT_EQ(list.Size(), 0);
    list.Append(KivUnicodeString("e"));
    list.RemoveAll(KivCollec::FreeMemory);
    EXPECT_EQ(list.Size(), 0);
    // Reserve never changes the size, and a negative count is accepted without effect on it.
    list.Reserve(-3);
    list.Reserve(100);
    EXPECT_EQ(list.Size(), 0);
}

TEST(KivRawCollint, ArrayOperations) {
    // The constructor's number is not a size: the array starts empty with 5 as with -1.
    KivRawCollint array(5);
    EXPECT_EQ(array.Size(), 0);
    EXPECT_EQ(KivRawCollint(-1).Size(), 0);
    array.Append(10);
    array.Append(20);
    array.Append(30);
    EXPECT_EQ(array[1], 10);
    array[3] = 33;
    EXPECT_EQ(array[3], 33);

    array[0] = 99;  // the scratch value is reset on every out-of-range access
    EXPECT_EQ(array[0], 0);
    EXPECT_EQ(array[4], 0);
    const KivRawCollint& constant = array;
    EXPECT_EQ(constant[-1], 0);

    EXPECT_FALSE(array.RemovePosition(4));
    // Later entries move down: 10, 20, 33 becomes 20, 33. The copy made next keeps these values
    // after the original is emptied.
    EXPECT_TRUE(array.RemovePosition(1));
    EXPECT_EQ(array.Size(), 2);
    EXPECT_EQ(array[1], 20);
    const KivRawCollint copy = array;
    array.RemoveAll();
    EXPECT_EQ(array.Size(), 0);
    EXPECT_EQ(copy[2], 33);
}

TEST(KivRawCollPV, RemoveValueGivesTheFormerIndex) {
    int a = 0, b = 0, c = 0;
    KivRawCollPV array(0);
    array.Append(&a);
    array.Append(&b);
    array.Append(&a);
    EXPECT_EQ(array[2], &b);
    EXPECT_EQ(array[0], nullptr);
    EXPECT_EQ(array[4], nullptr);
    // One call removes one match, the first, and returns its position before the removal. From a,
    // b, a the first call for a returns 1 and leaves b, a, so the second returns 2.
    EXPECT_EQ(array.RemoveValue(&c), 0);
    EXPECT_EQ(array.RemoveValue(&a), 1);
    EXPECT_EQ(array.RemoveValue(&a), 2);
    EXPECT_EQ(array.Size(), 1);
    EXPECT_FALSE(array.RemovePosition(2));
    EXPECT_TRUE(array.RemovePosition(1));
    EXPECT_EQ(array.Size(), 0);
}

}  // namespace
