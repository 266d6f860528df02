// Runs a save as if the disk were nearly full, for tests of what a write cut
// short leaves behind.
#pragma once
#include <signal.h>
#include <stdio.h>
#include <sys/resource.h>
#include <unistd.h>

#include <string>

// Runs `save` with the process allowed to write files of at most `limit` bytes
// (the disk full after that many), or with no limit when `limit` is 0. What it
// says on standard error goes to `said` (through a pipe, which the limit spares).
template <typename F>
inline bool with_file_limit(rlim_t limit, std::string* said, F save) {
  int fds[2];
  if (pipe(fds) != 0) return false;
  fflush(stderr);
  const int saved_err = dup(2);
  dup2(fds[1], 2);
  struct rlimit old;
  getrlimit(RLIMIT_FSIZE, &old);
  void (*was)(int) = signal(SIGXFSZ, SIG_IGN);
  if (limit) {
    struct rlimit lim = old;
    lim.rlim_cur = limit;
    setrlimit(RLIMIT_FSIZE, &lim);
  }
  bool ok = save();
  setrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, was);
  fflush(stderr);
  dup2(saved_err, 2);
  close(saved_err);
  close(fds[1]);
  char buf[512];
  ssize_t n;
  said->clear();
  while ((n = read(fds[0], buf, sizeof buf)) > 0) said->append(buf, (size_t)n);
  close(fds[0]);
  return ok;
}
