#include "KivDescriptorTable.h"

#include <mutex>
#include <set>

namespace {

struct Table {
    std::mutex mutex;
    std::set<int> open;
};

// Made on first use, so that it is there for callers in static constructors.
Table& TheTable() {
    static Table table;
    return table;
}

}  // namespace

void KivKeepDescriptor(int iFd) {
    Table& table = TheTable();
    const std::lock_guard<std::mutex> lock(table.mutex);
    table.open.insert(iFd);
}

bool KivIsKeptDescriptor(int iFd) {
    Table& table = TheTable();
    const std::lock_guard<std::mutex> lock(table.mutex);
    return table.open.count(iFd) != 0;
}

bool KivForgetDescriptor(int iFd) {
    Table& table = TheTable();
    const std::lock_guard<std::mutex> lock(table.mutex);
    return table.open.erase(iFd) != 0;
}
