// Image files into texture slots: plain, scrambled, or with a palette swapped in.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include "pl_files.h"
#include "pl_image.h"
#include "render.h"

uint8_t* searchIDAT(uint8_t* buf, size_t size) {
  long off = pl_image_find_tag(buf, size, "IDAT");
  return off < 0 ? nullptr : buf + off + 4;
}

uint8_t* searchPLTE(uint8_t* buf, size_t size) {
  long off = pl_image_find_tag(buf, size, "PLTE");
  return off < 0 ? nullptr : buf + off + 4;
}

void loadpalette(uint8_t* buf, size_t size, const uint8_t* pal) {
  if (!buf || !pal) return;
  uint8_t* body = searchPLTE(buf, size);
  if (!body) return;
  size_t at = (size_t)(body - buf);
  // The chunk's length word sits before its type: only a full 256-entry palette
  // has room for the 772 bytes, anything else would overwrite the next chunk.
  if (at < 8 || at + PALETTE_BYTES > size) return;
  const uint8_t* len = body - 8;
  uint32_t n = (uint32_t)len[0] << 24 | (uint32_t)len[1] << 16 | (uint32_t)len[2] << 8 | len[3];
  if (n != 768) return;
  memcpy(body, pal, PALETTE_BYTES);
}

// A name a data file gives stays inside the data tree: not absolute (a '/' or
// '\' first, or a drive letter), no ".." part climbing out of it.
static bool inside_data_tree(const char* name) {
  if (name[0] == '/' || name[0] == '\\' || (name[0] && name[1] == ':')) return false;
  const char* part = name;
  for (const char* p = name;; p++) {
    if (*p == '/' || *p == '\\' || *p == 0) {
      if (p - part == 2 && part[0] == '.' && part[1] == '.') return false;
      if (*p == 0) return true;
      part = p + 1;
    }
  }
}

// The scrambled copy of a plain image, written beside it; failing to write it
// does not fail the load. A data file does not choose where the game writes:
// a name outside the data tree gets no copy.
static void write_copy(const char* filename, const uint8_t* buf, size_t size) {
  if (!inside_data_tree(filename)) return;
  char name[TEXTURE_NAME_SIZE];
  if (strlen(filename) + 4 >= sizeof name) return;
  snprintf(name, sizeof name, "%s.zqf", filename);
  FILE* fp = pl_fopen(name, "wb");
  if (!fp) return;
  fwrite(buf, 1, size, fp);
  fclose(fp);
}

// The whole image file in one heap block; only regular files (a data line can name
// a folder, whose size the stream reports as a huge number).
static uint8_t* read_image(const char* filename, size_t* size) {
  *size = 0;
  FILE* fp = pl_fopen(filename, "rb");
  if (!fp) return nullptr;
  struct stat st;
  uint8_t* buf = nullptr;
  if (fstat(fileno(fp), &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= 0) {
    size_t n = (size_t)st.st_size;
    buf = (uint8_t*)malloc(n ? n : 1);
    if (buf && fread(buf, 1, n, fp) != n) {
      free(buf);
      buf = nullptr;
    }
    if (buf) *size = n;
  }
  fclose(fp);
  return buf;
}

int32_t loadsprite(const char* filename, pl_texture** loadpage, const uint8_t* pal,
                   int32_t protectsw) {
  if (!filename || !loadpage) return 0;
  size_t size = 0;
  uint8_t* buf = read_image(filename, &size);
  if (!buf) return 0;
  if (protectsw == LOADMODE_SCRAMBLED) {
    pl_image_scramble(buf, size);
  } else if (protectsw == LOADMODE_EXPORT) {
    pl_image_scramble(buf, size);
    write_copy(filename, buf, size);
    pl_image_scramble(buf, size);
  }
  if (pal) loadpalette(buf, size, pal);
  int w = 0, h = 0;
  uint8_t* rgba = pl_image_decode(buf, size, &w, &h);
  free(buf);
  if (!rgba) return 0;
  *loadpage = pl_tex_create_rgba(w, h, rgba);
  free(rgba);
  return *loadpage != nullptr;
}
