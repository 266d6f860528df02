// The one re-entrant lock shared by the game thread and the network thread.
#pragma once
#include <pthread.h>

typedef struct pl_lock {
  pthread_mutex_t m;
  int ready;
  int depth;  // entries of the holder not yet left; written only by the holder
} pl_lock;

void pl_lock_init(pl_lock* l);
void pl_lock_delete(pl_lock* l);
void pl_lock_enter(pl_lock* l);
void pl_lock_leave(pl_lock* l);

// Runs each time a holder leaves the lock as often as it entered it, on that
// holder's thread, just after the lock fell free. Null in the game; a test puts
// a stand-in for a waiting network handler here, to see where the lock lets one in.
extern void (*pl_lock_freed_hook)(pl_lock* l);
