// "key.txt": a character's command list.
#include <string.h>

#include "data_scan.h"
#include "gamedata.h"
#include "pl_files.h"

namespace {

// One command line: all 41 values, and a sequence that ends within its eight
// steps (the matcher stops only on the end marker).
bool command_line(const char* line, _CONT* c) {
  float dx, dy;
  int32_t v[42];
  char status_word[SCAN_WORD_MAX + 1];
  void* out[41];
  out[0] = &dx;
  out[1] = &dy;
  for (int i = 2; i < 41; i++) out[i] = &v[i + 1];
  out[5] = status_word;
  if (scan_line(line, "ffddd" "s" "ddddddddddddddddddddddddddddddddddd", out) != 41) return false;
  bool ends = false;
  for (int s = 0; s < CONT_STEPS; s++)
    if (v[12 + 4 * s] == CONT_END_KEY) ends = true;
  if (!ends) return false;

  c->max_dx = dx;
  c->max_dy = dy;
  c->level = v[3];
  c->level_eq = v[4];
  c->script_no = v[5];
  c->need_status = (int32_t)ck(status_word, statusname);
  c->cost = (float)v[7];
  // values 8 and 9 are read and not kept
  c->step = 0;
  c->timer = 0;
  for (int s = 0; s < CONT_STEPS; s++) {
    c->min_wait[s] = v[10 + 4 * s];
    c->max_wait[s] = v[11 + 4 * s];
    c->key_value[s] = v[12 + 4 * s];
    c->key_mask[s] = v[13 + 4 * s];
  }
  return true;
}

int32_t read_commands(pl_lines* in, _CONT* ctr, int32_t total) {
  char line[PL_LINE_MAX + 1];
  bool in_list = false;
  int32_t index = 0;
  while (pl_lines_next(in, line)) {
    if (strcmp(line, "#ALLCONTROLEND") == 0) return 0;
    if (!in_list) {
      if (strcmp(line, "#CONTROL") == 0) {
        in_list = true;
        index = 0;
      }
      continue;
    }
    // A line past the entries in use would land where the matcher never looks
    // (or past the table): the list is refused there.
    if (index >= total) return -1;
    _CONT c = ctr[index];
    if (!command_line(line, &c)) return -1;
    ctr[index++] = c;
  }
  return -1;
}

// The two tables of ours are never walked past their end, whatever total says.
int32_t entries(const _CONT* ctr, int32_t total) {
  if ((ctr == p1key || ctr == p2key) && total > CONT_TABLE_SIZE) return CONT_TABLE_SIZE;
  return total;
}

void empty_entries(_CONT* ctr, int32_t total) {
  for (int32_t i = 0; i < total; i++) ctr[i].need_status = -1;
}

}  // namespace

int32_t loadcontrol(const char* fname, _CONT* ctr, int32_t total) {
  if (!ctr || total < 0) return -1;
  total = entries(ctr, total);
  empty_entries(ctr, total);
  pl_lines in;
  if (!pl_lines_open(&in, fname)) return -1;
  int32_t r = read_commands(&in, ctr, total);
  pl_lines_close(&in);
  return r;
}

int32_t loadcontrol_mem(const void* data, size_t size, _CONT* ctr, int32_t total) {
  if (!ctr || total < 0) return -1;
  total = entries(ctr, total);
  empty_entries(ctr, total);
  pl_lines in;
  pl_lines_open_mem(&in, data, size);
  int32_t r = read_commands(&in, ctr, total);
  pl_lines_close(&in);
  return r;
}
