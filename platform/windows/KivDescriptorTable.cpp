#include "KivDescriptorTable.h"

#include <mutex>
#include <set>
#include <utility>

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

// A node of a set of its own, taken out to be put into the table.
KivDescriptorRoom::KivDescriptorRoom() : _node(std::set<int>{0}.extract(0)) {}

// The room's node takes iFd and goes into the table: nothing is allocated.
void KivKeepDescriptor(int iFd, KivDescriptorRoom& ioRoom) {
    ioRoom._node.value() = iFd;
    Table& table = TheTable();
    const std::lock_guard<std::mutex> lock(table.mutex);
    table.open.insert(std::move(ioRoom._node));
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
