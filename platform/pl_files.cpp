#include "pl_files.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

int pl_path_map(const char* path, char* out, size_t outsize) {
  size_t n = strlen(path);
  if (n + 1 > outsize) {
    if (outsize) out[0] = 0;
    return 0;
  }
  for (size_t i = 0; i <= n; i++) out[i] = path[i] == '\\' ? '/' : path[i];
  return 1;
}

// Only regular files are game files. A name that points at a device, a FIFO
// or a folder would read for ever, block the start-up or read nothing that
// makes sense; it opens as a missing file. The test is made on the opened
// descriptor (opened without waiting for a FIFO's other end), so the name
// cannot be swapped between the test and the read.
static FILE* open_regular_for_read(const char* host, const char* mode) {
  const int fd = open(host, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return nullptr;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return nullptr;
  }
  const int flags = fcntl(fd, F_GETFL);
  if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    close(fd);
    return nullptr;
  }
  FILE* fp = fdopen(fd, mode);
  if (!fp) close(fd);
  return fp;
}

FILE* pl_fopen(const char* path, const char* mode) {
  char host[1024];
  if (!pl_path_map(path, host, sizeof host)) return nullptr;
  if (mode[0] == 'r' && !strchr(mode, '+')) return open_regular_for_read(host, mode);
  // Written files (button files, scrambled copies) replace a regular file or
  // make a new one; anything else standing under the name is left alone.
  struct stat st;
  if (stat(host, &st) == 0 && !S_ISREG(st.st_mode)) return nullptr;
  return fopen(host, mode);
}

int pl_replace_file(const char* path, const void* data, size_t size) {
  char host[1024], part[1024 + 8];
  if (!pl_path_map(path, host, sizeof host)) return 0;
  // Only a regular file is replaced, as pl_fopen writes only over one.
  struct stat st;
  if (stat(host, &st) == 0 && !S_ISREG(st.st_mode)) return 0;
  snprintf(part, sizeof part, "%s.part", host);
  // What an earlier save cut short left goes first: the bytes go to a new file.
  unlink(part);
  const int fd = open(part, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0644);
  if (fd < 0) return 0;
  const unsigned char* p = (const unsigned char*)data;
  size_t done = 0;
  while (done < size) {
    const ssize_t n = write(fd, p + done, size - done);
    if (n <= 0) break;
    done += (size_t)n;
  }
  // On the disk before the name moves: a crash then leaves the old file or
  // the whole new one.
  const bool whole = done == size && fsync(fd) == 0;
  const bool closed = close(fd) == 0;
  if (!whole || !closed || rename(part, host) != 0) {
    unlink(part);
    return 0;
  }
  return 1;
}

FILE* pl_fopen_retry(const char* path, const char* mode) {
  FILE* fp = pl_fopen(path, mode);
  if (fp) return fp;
  char up[1024];
  if (strlen(path) + 4 > sizeof up) return nullptr;
  strcpy(up, "..\\");
  strcat(up, path);
  return pl_fopen(up, mode);
}

unsigned char* pl_read_file(const char* path, size_t* size) {
  *size = 0;
  FILE* fp = pl_fopen(path, "rb");
  if (!fp) return nullptr;
  struct stat st;
  if (fstat(fileno(fp), &st) != 0 || !S_ISREG(st.st_mode)) { fclose(fp); return nullptr; }
  long len = (long)st.st_size;
  unsigned char* buf = (unsigned char*)malloc((size_t)len + 1);
  if (!buf) { fclose(fp); return nullptr; }
  size_t got = fread(buf, 1, (size_t)len, fp);
  fclose(fp);
  if (got != (size_t)len) { free(buf); return nullptr; }
  buf[len] = 0;
  *size = (size_t)len;
  return buf;
}

int pl_lines_last_line;

int pl_lines_open(pl_lines* l, const char* path) {
  memset(l, 0, sizeof *l);
  pl_lines_last_line = 0;
  l->fp = pl_fopen_retry(path, "rb");
  return l->fp != nullptr;
}

int pl_lines_open_mem(pl_lines* l, const void* data, size_t size) {
  memset(l, 0, sizeof *l);
  pl_lines_last_line = 0;
  l->mem = (const unsigned char*)data;
  l->size = size;
  return 1;
}

// One byte of the source, -1 at its end; "\r\n" comes out as "\n" (text mode).
static int rd(pl_lines* l) {
  int c;
  if (l->fp) {
    c = fgetc(l->fp);
    if (c == '\r') {
      int d = fgetc(l->fp);
      if (d == '\n') return '\n';
      if (d != EOF) ungetc(d, l->fp);
    }
    return c;
  }
  if (!l->mem || l->pos >= l->size) return -1;
  c = l->mem[l->pos++];
  if (c == '\r' && l->pos < l->size && l->mem[l->pos] == '\n') {
    l->pos++;
    return '\n';
  }
  return c;
}

int pl_lines_gets(pl_lines* l, char buf[PL_LINE_MAX + 1]) {
  int n = 0;
  while (n < PL_LINE_MAX) {
    int c = rd(l);
    if (c < 0) break;
    buf[n++] = (char)c;
    if (c == '\n') break;
  }
  buf[n] = 0;
  if (n > 0) {
    if (!l->mid_line) pl_lines_last_line = ++l->line;
    l->mid_line = buf[n - 1] != '\n';
  }
  return n > 0;
}

int pl_lines_next(pl_lines* l, char buf[PL_LINE_MAX + 1]) {
  for (;;) {
    if (!pl_lines_gets(l, buf)) return 0;
    if (buf[0] == '\n' || buf[0] == ';' || buf[0] == 0) continue;
    size_t n = strlen(buf);
    if (n && buf[n - 1] == '\n') buf[n - 1] = 0;
    return 1;
  }
}

void pl_lines_close(pl_lines* l) {
  if (l->fp) fclose(l->fp);
  memset(l, 0, sizeof *l);
}
