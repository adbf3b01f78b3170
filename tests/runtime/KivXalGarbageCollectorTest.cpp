/*
 * Checks which interfaces a KivXalGarbageCollector releases, how often and in what order. The
 * collector keeps two lists: interface pointers, added with AddRIU, and addresses of the caller's
 * pointer variables, added with AddRIU2, which a purge also sets to null. The test objects write
 * themselves into one shared journal on each Release, so a single comparison with the expected
 * sequence shows wrong order, missing releases and extra ones. The fixture owns the objects and
 * Release does not delete them, so a test may release one more often than it was referenced.
 */
#include "KivXalGarbageCollector.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// An interface that logs every Release into a shared journal.
class CountingUnknown final : public IUnknown {
public:
    // Keeps a reference to the journal, which must therefore outlive the object.
    explicit CountingUnknown(std::vector<const CountingUnknown*>& ioJournal) : _journal(ioJournal) {}
#if defined(_WIN32)
    // The signature of QueryInterface differs between the platforms, hence the two overrides; both
    // set the output to null and refuse.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** oObject) override {
        *oObject = nullptr;
        return E_NOINTERFACE;
    }
#else
    long QueryInterface(const void*, void** oObject) override {
        *oObject = nullptr;
        return -1;
    }
#endif
    unsigned long AddRef() override {
        return ++_references;
    }
    // Logs before counting down and deletes nothing at zero. A second release without an AddRef
    // wraps the unsigned count, which no test reads.
    unsigned long Release() override {
        _journal.push_back(this);
        return --_references;
    }
    // The journal is shared, so only the entries with this object's address are counted.
    int Releases() const {
        int count = 0;
        for (const CountingUnknown* entry : _journal) count += entry == this;
        return count;
    }

private:
    std::vector<const CountingUnknown*>& _journal;
    unsigned long _references = 1;
};

class GarbageCollector : public ::testing::Test {
protected:
    // Declared before the objects because members are built in this order and each object binds to
    // the journal.
    std::vector<const CountingUnknown*> journal;
    CountingUnknown a{journal}, b{journal}, c{journal};
};

TEST_F(GarbageCollector, PurgeReleasesTheLastAddedFirstAndCountsDoubleEntries) {
    KivXalGarbageCollector collector;
    collector.AddRIU(&a);
    collector.AddRIU(&b);
    collector.AddRIU(nullptr);
    collector.AddRIU(&c);
    collector.AddRIU(&a);
    collector.PurgeRIUs();
    const std::vector<const CountingUnknown*> expected = {&a, &c, &b, &a};
    EXPECT_EQ(journal, expected);

    // The list is empty after a purge and the collector can be reused.
    collector.PurgeRIUs();
    // Still four entries, so the second purge released nothing.
    EXPECT_EQ(journal.size(), 4u);
    collector.AddRIU(&b);
    collector.PurgeRIUs();
    EXPECT_EQ(b.Releases(), 2);
}

// The purge runs from the last entry back: the later entry for first releases a and nulls the
// variable, second releases b, and the remaining entries find null and release nothing. The null
// address is passed over as well.
TEST_F(GarbageCollector, PurgeRIUs2ReleasesAndNullsTheCallersVariables) {
    IUnknown* first = &a;
    IUnknown* second = &b;
    IUnknown* nulledLater = &c;
    KivXalGarbageCollector collector;
    collector.AddRIU2(&first);
    collector.AddRIU2(nullptr);
    collector.AddRIU2(&nulledLater);
    collector.AddRIU2(&second);
    collector.AddRIU2(&first);  // a second entry finds the variable already null
    // The list holds the variable's address, not its value, so a change made after adding counts
    // at the purge and c is not released.
    nulledLater = nullptr;
    collector.PurgeRIUs2();
    const std::vector<const CountingUnknown*> expected = {&a, &b};
    EXPECT_EQ(journal, expected);
    EXPECT_EQ(first, nullptr);
    EXPECT_EQ(second, nullptr);

    // The dropped entries are gone: a fresh value in the variable is not touched.
    nulledLater = &c;
    collector.PurgeRIUs2();
    EXPECT_EQ(nulledLater, &c);
    EXPECT_EQ(c.Releases(), 0);
}

TEST_F(GarbageCollector, EmptyForgetsWithoutReleasingOrNulling) {
    IUnknown* variable = &b;
    {
        KivXalGarbageCollector collector;
        collector.AddRIU(&a);
        collector.AddRIU2(&variable);
        collector.EmptyRIUs();
        collector.EmptyRIUs2();
        collector.PurgeAll();
        collector.AddRIU(&a);
        collector.AddRIU2(&variable);
        // Leaves both lists empty for the destructor, which would otherwise release a and b at the
        // closing brace.
        collector.EmptyAll();
    }
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(variable, &b);
}

// The pointer list goes first, newest entry first, and then the variables: b, a, c, although the
// variable was added before the others.
TEST_F(GarbageCollector, DestructorPurgesBothListsInOrder) {
    IUnknown* variable = &c;
    {
        KivXalGarbageCollector collector;
        collector.AddRIU2(&variable);
        collector.AddRIU(&a);
        collector.AddRIU(&b);
    }
    const std::vector<const CountingUnknown*> expected = {&b, &a, &c};
    EXPECT_EQ(journal, expected);
    EXPECT_EQ(variable, nullptr);
}

// Removing returns the number of entries taken out, 0 for null or an unlisted pointer. From a, b,
// a the first a goes, leaving b, a, which a purge releases as a, b; dropping the later a would
// give b, a. The removed variable keeps its value.
TEST_F(GarbageCollector, RemovedEntriesAreNotReleased) {
    IUnknown* variable = &c;
    KivXalGarbageCollector collector;
    collector.AddRIU(&a);
    collector.AddRIU(&b);
    collector.AddRIU(&a);
    collector.AddRIU2(&variable);
    EXPECT_EQ(collector.RemoveRIU(nullptr), 0);
    EXPECT_EQ(collector.RemoveRIU2(nullptr), 0);
    EXPECT_EQ(collector.RemoveRIU(&c), 0) << "not listed";
    EXPECT_EQ(collector.RemoveRIU(static_cast<IUnknown*>(&a)), 1) << "first of the two entries";
    EXPECT_EQ(collector.RemoveRIU2(reinterpret_cast<void**>(&variable)), 1);
    collector.PurgeAll();
    const std::vector<const CountingUnknown*> expected = {&a, &b};
    EXPECT_EQ(journal, expected);
    EXPECT_EQ(variable, &c);
}

// Each copy has its own list, so emptying the source and the assigned collector leaves both
// entries in copy. Assignment replaces the old list without releasing it, which is why c is not in
// the journal.
TEST_F(GarbageCollector, CopyListsTheSameEntriesWithoutReferences) {
    KivXalGarbageCollector source;
    source.AddRIU(&a);
    source.AddRIU(&b);
    KivXalGarbageCollector copy(source);
    KivXalGarbageCollector assigned;
    assigned.AddRIU(&c);
    assigned = source;
    source.EmptyAll();
    assigned.EmptyAll();
    EXPECT_TRUE(journal.empty()) << "neither copying nor emptying releases";
    copy.PurgeAll();
    const std::vector<const CountingUnknown*> expected = {&b, &a};
    EXPECT_EQ(journal, expected);
}

}  // namespace
