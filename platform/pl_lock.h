// The one re-entrant lock shared by the game thread and the network thread.
#pragma once
#include <pthread.h>

typedef struct pl_lock {
  pthread_mutex_t m;
  int ready;
} pl_lock;

void pl_lock_init(pl_lock* l);
void pl_lock_delete(pl_lock* l);
void pl_lock_enter(pl_lock* l);
void pl_lock_leave(pl_lock* l);
