#include "pl_lock.h"

void pl_lock_init(pl_lock* l) {
  pthread_mutexattr_t a;
  pthread_mutexattr_init(&a);
  pthread_mutexattr_settype(&a, PTHREAD_MUTEX_RECURSIVE);
  pthread_mutex_init(&l->m, &a);
  pthread_mutexattr_destroy(&a);
  l->ready = 1;
}

void pl_lock_delete(pl_lock* l) {
  if (!l->ready) return;
  pthread_mutex_destroy(&l->m);
  l->ready = 0;
}

void pl_lock_enter(pl_lock* l) {
  if (l->ready) pthread_mutex_lock(&l->m);
}

void pl_lock_leave(pl_lock* l) {
  if (l->ready) pthread_mutex_unlock(&l->m);
}
