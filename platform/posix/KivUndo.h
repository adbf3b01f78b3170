// Undoing a step after a failure without losing the failure's reason.
#ifndef KivUndo_h
#define KivUndo_h

#include <cerrno>

// Runs iUndo and leaves errno as it was before.
template <class Undo>
void KivKeepingErrno(Undo iUndo) {
    const int error = errno;
    iUndo();
    errno = error;
}

// Runs iUndo after a failure, errno kept => -1.
template <class Undo>
int KivFailAfter(Undo iUndo) {
    KivKeepingErrno(iUndo);
    return -1;
}

#endif
