// Files layer: every path the game uses is written as in the data files, with '\'
// separators, relative to the data tree (the current directory).
#pragma once
#include <stddef.h>
#include <stdio.h>

// Maps a game path ("system\sprite.txt") to a host path ("system/sprite.txt").
// Returns 0 when `out` is too small (out is then an empty string).
int pl_path_map(const char* path, char* out, size_t outsize);

// fopen on a game path, under that path only (image files, button files). The
// one way every loader opens a file: only a regular file opens (a device, a
// FIFO or a folder under the name is refused at once, as a missing file).
FILE* pl_fopen(const char* path, const char* mode);

// Replaces the file at a game path with `size` bytes, or makes it: the bytes go
// to a new file in the same folder, which is then renamed over the old one, so
// that a write cut short (a full disk) leaves the old file as it was. 1 on
// success; 0 on failure, with nothing left of the new file.
int pl_replace_file(const char* path, const void* data, size_t size);

// fopen for the text data files: the path as given, then with "..\" in front.
FILE* pl_fopen_retry(const char* path, const char* mode);

// Reads a whole file into a new malloc'd block (NUL-terminated one past size).
// Returns null on failure. The caller frees it.
unsigned char* pl_read_file(const char* path, size_t* size);

// The shared line reader of the text data files, over a file or a memory block.
// Text mode as the game's files expect it: "\r\n" reads as "\n".
enum { PL_LINE_MAX = 254 };  // characters one read can return
typedef struct pl_lines {
  FILE* fp;                   // file source, or null
  const unsigned char* mem;   // memory source
  size_t size, pos;
  int line;                   // physical lines started so far
  int mid_line;               // 1 while the last piece did not end its line
} pl_lines;

// The physical line (from 1) that the last reader took last: after a loader
// fails, the line it stopped on; 0 when no line was read since the last open
// (the file did not open, or it is empty).
extern int pl_lines_last_line;

// Opens with the "..\" retry. 1 on success, 0 when neither name opens.
int pl_lines_open(pl_lines* l, const char* path);
// Reads from memory (not copied; must outlive the reader). Always 1.
int pl_lines_open_mem(pl_lines* l, const void* data, size_t size);
// Next piece of at most 254 characters, up to and including a line end, like
// fgets with room for 254 characters. 0 at the end of the source.
int pl_lines_gets(pl_lines* l, char buf[PL_LINE_MAX + 1]);
// The shared rules on top: skips lines whose first character is a line end, ';'
// or NUL, and removes the one trailing line end. 0 at the end of the source.
int pl_lines_next(pl_lines* l, char buf[PL_LINE_MAX + 1]);
void pl_lines_close(pl_lines* l);
