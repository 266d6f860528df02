// "configure.txt": a character's reaction, thrown-pose and cut-in tables and
// its gauge parameters.
#include <string.h>

#include "data_scan.h"
#include "gamedata.h"
#include "pl_files.h"

namespace {

enum section { NONE, PATHTABLE, DAMAGETABLE, CUTINTABLE, PARAMETERS };

// True only when all ten values were read; text after the tenth is ignored. A failed line may
// leave v partly filled, so callers copy v only after success.
bool ten_ints(const char* line, int32_t v[10]) {
  void* out[10];
  for (int i = 0; i < 10; i++) out[i] = &v[i];
  return scan_line(line, "dddddddddd", out) == 10;
}

// Returns 0 only on reaching "#CONFIGUREEND", which is accepted even inside an open table. A bad
// row or an early end of input gives -1, and the rows stored by then stay in cfg.
int32_t read_configure(pl_lines* in, _CONFIGURE* cfg) {
  char line[PL_LINE_MAX + 1];
  section state = NONE;
  int32_t row = 0;
  while (pl_lines_next(in, line)) {
    if (strcmp(line, "#CONFIGUREEND") == 0) return 0;
    section opened = strcmp(line, "#PATHTABLE") == 0     ? PATHTABLE
                     : strcmp(line, "#DAMAGETABLE") == 0 ? DAMAGETABLE
                     : strcmp(line, "#CUTINTABLE") == 0  ? CUTINTABLE
                     : strcmp(line, "#PARAMETERS") == 0  ? PARAMETERS
                                                         : NONE;
    // An opening line counts in any state, so it also ends a table that lacks its own end line.
    // Opening the same table twice fills it again from row 0.
    if (opened != NONE) {
      state = opened;
      row = 0;
      continue;
    }
    int32_t v[10];
    switch (state) {
      case NONE:
        break;
      case PATHTABLE:
        if (strcmp(line, "#PATHTABLEEND") == 0) {
          state = NONE;
        } else if (row > 9) {
          if (row < INT32_MAX) row++;  // rows past the table are counted, not read
        } else {
          if (!ten_ints(line, v)) return -1;
          memcpy(cfg->path_table[row], v, sizeof v);
          row++;
        }
        break;
      case DAMAGETABLE:
        if (strcmp(line, "#DAMAGETABLEEND") == 0) {
          state = NONE;
        } else if (row >= 4) {
          // The fifth and later lines are skipped unparsed, so a malformed one cannot fail the
          // load. The test keeps row from overflowing.
          if (row < INT32_MAX) row++;
        } else {
          if (!ten_ints(line, v)) return -1;
          memcpy(cfg->damage_table[row], v, sizeof v);
          row++;
        }
        break;
      case CUTINTABLE:
        if (strcmp(line, "#CUTINTABLEEND") == 0) {
          state = NONE;
        } else {
          // There is one row and no counter: with several lines, the last one wins.
          if (!ten_ints(line, v)) return -1;
          memcpy(cfg->cutin_table, v, sizeof v);
        }
        break;
      case PARAMETERS:
        if (strcmp(line, "#PARAMETERSEND") == 0) {
          state = NONE;
        } else {
          float f[10];
          void* out[10];
          for (int i = 0; i < 10; i++) out[i] = &f[i];
          // All ten floats must be present, although only the first three are kept.
          if (scan_line(line, "ffffffffff", out) != 10) return -1;
          cfg->hp_disp_start = f[0];
          cfg->gauge_max = f[1];
          cfg->gauge_disp_start = f[2];
        }
        break;
    }
  }
  return -1;
}

}  // namespace

int32_t loadconfigure(const char* fname, _CONFIGURE* cfg) {
  if (!cfg) return -1;
  pl_lines in;
  if (!pl_lines_open(&in, fname)) return -1;
  int32_t r = read_configure(&in, cfg);
  pl_lines_close(&in);
  return r;
}

int32_t loadconfigure_mem(const void* data, size_t size, _CONFIGURE* cfg) {
  if (!cfg) return -1;
  pl_lines in;
  pl_lines_open_mem(&in, data, size);
  int32_t r = read_configure(&in, cfg);
  pl_lines_close(&in);
  return r;
}
