// The C runtime descriptors that KivFOpen gave and that are still open.
#ifndef KivDescriptorTable_h
#define KivDescriptorTable_h

// Only these descriptors reach the runtime's calls: on a descriptor it does
// not know, the runtime may call its invalid-parameter handler, which can
// end the process. Safe from any thread.
void KivKeepDescriptor(int iFd);
bool KivIsKeptDescriptor(int iFd);
// Takes iFd out of the table; false when it was not in it.
bool KivForgetDescriptor(int iFd);

#endif
