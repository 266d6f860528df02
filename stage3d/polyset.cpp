// Polygon sets: the templates a stage file defines, the placed sets that make
// the drawn stage, the tunnel's sets, and the stage file loader.
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "data_scan.h"
#include "pl_files.h"
#include "render.h"
#include "stage3d.h"

_POLYSETTYPE polyset[POLYSET_MAX];
_POLYSETTYPE polyobj[POLYOBJ_MAX];
_POLYSETTYPE superarts_bg[SUPERARTS_BG_MAX];
int32_t polyinitflag = 0;
int32_t polystrinit = 0;

// An object may not claim more cells than this; a bigger count is a broken file,
// not a stage (a stage has a few hundred cells in all).
enum { POLY_CELLS_MAX = 65536 };

static void clear_sets(_POLYSETTYPE* s, int32_t n) {
  for (int32_t i = 0; i < n; i++) {
    s[i].cel = NULL;
    s[i].enable = 0;
  }
}

static void free_sets(_POLYSETTYPE* s, int32_t n) {
  for (int32_t i = 0; i < n; i++) {
    if (s[i].cel != NULL) {
      free(s[i].cel);
      s[i].cel = NULL;
      s[i].enable = 0;
    }
  }
}

void initpolygonsrc(_POLYSETTYPE* initset, int32_t total) {
  if (initset == NULL) {
    if (polystrinit == 0) {
      polystrinit = 1;
      clear_sets(polyobj, POLYOBJ_MAX);
    }
  } else {
    clear_sets(initset, total);
  }
  if (polyinitflag == 0) {
    clear_sets(polyset, POLYSET_MAX);
    polyinitflag = 1;
  }
}

void closepolygonsrc(_POLYSETTYPE* initset, int32_t total) {
  if (initset == NULL) {
    free_sets(polyobj, POLYOBJ_MAX);
  } else {
    free_sets(initset, total);
  }
  free_sets(polyset, POLYSET_MAX);
}

// Replaces a set's cells by a zero-filled array of n. On a failed allocation the
// set is left with no cells (celnum 0), so nothing reads past what exists.
static int realloc_cells(_POLYSETTYPE* s, int32_t n) {
  free(s->cel);
  s->cel = NULL;
  s->celnum = 0;
  if (n <= 0) return 1;
  _POLYCELTYPE* c = (_POLYCELTYPE*)calloc((size_t)n, sizeof(_POLYCELTYPE));
  if (c == NULL) return 0;
  s->cel = c;
  s->celnum = n;
  return 1;
}

// The colour word is read like "%i" (decimal, 0x hex, leading-zero octal) and
// its low 32 bits are the ARGB value.
static int parse_colour(const char* tok, uint32_t* out) {
  // Written as a signed or an unsigned 32-bit word; anything wider is no colour.
  char* end = NULL;
  errno = 0;
  long long v = strtoll(tok, &end, 0);
  if (end == tok || *end != '\0' || errno == ERANGE) return 0;
  if (v < INT32_MIN || v > (long long)UINT32_MAX) return 0;
  *out = (uint32_t)v;
  return 1;
}

// Grid numbers are 16-texel cells on a 512-texel sheet; the left and top edges
// are inset by half a texel.
static float grid_start(int32_t n) { return ((float)((int64_t)n * 16) + 0.5f) / 512.0f; }
static float grid_extent(int32_t n) { return ((float)((int64_t)n * 16) - 0.5f) / 512.0f; }

enum { SEC_NONE = 0, SEC_TEXTURE, SEC_OBJECTS, SEC_CELLS };

typedef struct polyload {
  int32_t tppage;
  _POLYSETTYPE* target;
  int32_t target_count;  // sets a placement may write
  int32_t section;
  int32_t put_index;     // next placed set, wraps at 256
  _POLYSETTYPE* obj;     // template whose cells are being read
  int32_t cel_count;
  int32_t cel_index;
} polyload;

static int texture_line(polyload* L, const char* line) {
  char file[100] = "";
  int32_t slot = 0, kind = 0;
  const int32_t r = read_sheet_line(line, L->tppage, file, &slot, &kind);
  if (r != SHEET_LINE_OK) return r == SHEET_LINE_NONE;
  if (pTexture[slot] != NULL) {
    pl_tex_release(pTexture[slot]);
    pTexture[slot] = NULL;
  }
  return loadsprite(file, &pTexture[slot], NULL, kind) == 1;
}

static int object_line(polyload* L, const char* line, const char* word) {
  if (strcmp(word, "#OBJECT") != 0) return 1;
  L->section = SEC_CELLS;
  char w[100];
  int32_t num = 0, count = 0;
  void* out[3] = {w, &num, &count};
  if (scan_line(line, "sdd", out) < 3) return 0;
  if (num < 0 || num >= POLYSET_FILE_MAX) return 0;
  if (count < 1 || count > POLY_CELLS_MAX) return 0;
  _POLYSETTYPE* t = &polyset[num];
  if (!realloc_cells(t, count)) return 0;
  L->obj = t;
  L->cel_count = count;
  L->cel_index = 0;
  return 1;
}

static int cell_line(polyload* L, const char* line) {
  float p[12];
  char colour[100];
  int32_t texno, u, v, w, h;
  void* out[18];
  for (int i = 0; i < 12; i++) out[i] = &p[i];
  out[12] = colour;
  out[13] = &texno;
  out[14] = &u;
  out[15] = &v;
  out[16] = &w;
  out[17] = &h;
  int n = scan_line(line, "ffffffffffff" "s" "ddddd", out);
  if (n != 18) return 0;
  uint32_t col;
  if (!parse_colour(colour, &col)) return 0;
  int64_t slot = (int64_t)texno + L->tppage;
  if (slot < 0 || slot >= TEXTURE_SLOTS) return 0;
  _POLYCELTYPE* c = &L->obj->cel[L->cel_index];
  for (int k = 0; k < 4; k++)
    for (int a = 0; a < 3; a++) c->pos[k][a] = p[k * 3 + a];
  c->color = col;
  c->tu = grid_start(u);
  c->tv = grid_start(v);
  c->tw = grid_extent(w);
  c->th = grid_extent(h);
  c->texno = (int32_t)slot;
  c->tex = pTexture[slot];
  L->cel_index++;
  if (L->cel_index >= L->cel_count) {
    L->obj->enable = 1;
    L->obj = NULL;
    L->section = SEC_OBJECTS;
  }
  return 1;
}

static int put_line(polyload* L, const char* line) {
  char w[100];
  int32_t num = 0;
  float dx = 0, dy = 0, dz = 0;
  void* out[5] = {w, &num, &dx, &dy, &dz};
  if (scan_line(line, "sdfff", out) != 5) return 0;
  if (num < 0 || num >= POLYSET_MAX) return 0;
  if (L->put_index >= L->target_count) return 0;
  const _POLYSETTYPE* src = &polyset[num];
  _POLYSETTYPE* dst = &L->target[L->put_index];
  L->put_index = (L->put_index + 1) % POLYOBJ_MAX;
  // A template emptied by clearing keeps its old count: only its cells count.
  int32_t count = src->cel != NULL ? src->celnum : 0;
  dst->enable = 1;
  if (!realloc_cells(dst, count)) {
    dst->enable = 0;
    return 0;
  }
  for (int32_t i = 0; i < count; i++) {
    const _POLYCELTYPE* s = &src->cel[i];
    _POLYCELTYPE* d = &dst->cel[i];
    *d = *s;
    for (int k = 0; k < 4; k++) {
      d->pos[k][0] = ((s->pos[k][0] + dx) / 320.0f) * 1.4f;
      d->pos[k][1] = ((s->pos[k][1] + dy) / 240.0f) * 1.4f;
      d->pos[k][2] = ((s->pos[k][2] + dz) / 320.0f) * 1.4f - 0.7f;
    }
  }
  return 1;
}

static int handle_line(polyload* L, const char* line) {
  if (L->section == SEC_NONE && strcmp(line, "#BMPDEFINE") == 0) {
    L->section = SEC_TEXTURE;
    return 1;
  }
  if (L->section == SEC_NONE && strcmp(line, "#POLYDEFINE") == 0) {
    L->section = SEC_OBJECTS;
    return 1;
  }
  if (L->section == SEC_TEXTURE && strcmp(line, "#BMPDEFINEEND") == 0) {
    L->section = SEC_NONE;
    return 1;
  }
  if (strcmp(line, "#POLYDEFINEEND") == 0) {
    L->section = SEC_NONE;
    L->obj = NULL;
    return 1;
  }
  char word[100];
  // A line of blanks holds no word: nothing to do in any section.
  const char* rest = line;
  if (!scan_word(&rest, word)) return 1;
  if (strcmp(word, "#PUT") == 0) return put_line(L, line);
  switch (L->section) {
    case SEC_TEXTURE: return texture_line(L, line);
    case SEC_OBJECTS: return object_line(L, line, word);
    case SEC_CELLS: return cell_line(L, line);
    default: return 1;
  }
}

int32_t loadpolygonsrc(const char* fname, int32_t tppage, _POLYSETTYPE* initset, int32_t total) {
  polyload L;
  memset(&L, 0, sizeof L);
  L.tppage = tppage;
  if (initset == NULL) {
    L.target = polyobj;
    L.target_count = POLYOBJ_MAX;
  } else {
    L.target = initset;
    L.target_count = total < 0 ? 0 : total;
  }
  for (int32_t i = 0; i < L.target_count; i++) L.target[i].enable = 0;

  pl_lines lines;
  if (!pl_lines_open(&lines, fname)) return 0;
  char buf[PL_LINE_MAX + 1];
  while (pl_lines_next(&lines, buf)) {
    if (!handle_line(&L, buf)) {
      pl_lines_close(&lines);
      return 0;
    }
  }
  pl_lines_close(&lines);
  return L.section == SEC_NONE ? 1 : 0;
}
