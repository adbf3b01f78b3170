// The C runtime descriptors that KivFOpen gave and that are still open.
#ifndef KivDescriptorTable_h
#define KivDescriptorTable_h

#include <set>

// Only these descriptors reach the runtime's calls: on a descriptor it does
// not know, the runtime may call its invalid-parameter handler, which can
// end the process. Safe from any thread.

// Room for one descriptor in the table, had before the file is opened: it
// may throw std::bad_alloc while nothing is opened yet, and keeping the
// descriptor then allocates nothing.
class KivDescriptorRoom {
public:
    KivDescriptorRoom();

private:
    friend void KivKeepDescriptor(int iFd, KivDescriptorRoom& ioRoom);
    std::set<int>::node_type _node;
};

// Keeps iFd in the room ioRoom had for it.
void KivKeepDescriptor(int iFd, KivDescriptorRoom& ioRoom);
bool KivIsKeptDescriptor(int iFd);
// Takes iFd out of the table; false when it was not in it.
bool KivForgetDescriptor(int iFd);

#endif
