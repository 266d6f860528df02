// "path.txt" and "effect\tobipath.txt": motion scripts, ballistic paths and
// stepped paths of one set.
#include <stdint.h>
#include <string.h>

#include "data_scan.h"
#include "gamedata.h"
#include "pl_files.h"

namespace {

enum parse_state { OUTSIDE, PATH_LINES, APATH_HEADER, APATH_STEPS, SCRIPT_COUNT, SCRIPT_LINES };

// The factors are applied one after the other in single precision, as the
// files were tuned against: v * 1.5 / 1.4 is not v * (1.5 / 1.4).
float path_speed(float v) {
  float a = v * 1.5f;
  return a / 1.4f;
}

float step_speed(float v) {
  float a = v * 1.5f;
  return a / 1.2f;
}

// 2v, 2v-1 and 2v+1 must all fit an int32 for a jump or timer to be stored.
bool doubles(int32_t v) { return v >= -(INT32_MAX / 2) && v <= INT32_MAX / 2; }

// One script line: fills the pair of records (2k, 2k+1). False when the line
// does not give its 31 values or a doubled value would overflow.
bool script_line(const char* line, _SCRIPT* even, _SCRIPT* odd) {
  int32_t v[32];
  char attack_word[SCAN_WORD_MAX + 1], status_word[SCAN_WORD_MAX + 1];
  void* out[31];
  for (int i = 0; i < 31; i++) out[i] = &v[i + 1];
  out[4] = attack_word;
  out[26] = status_word;
  if (scan_line(line, "dddds" "ddddddddddddddddddddd" "s" "dddd", out) != 31) return false;
  const int doubled[] = {4, 6, 9, 10, 11, 12};
  for (int c : doubled)
    if (!doubles(v[c])) return false;

  _SCRIPT e;
  e.cancel_level = v[1];
  e.sprite = v[2];
  e.damage = v[3];
  e.hit_wait = v[4] * 2;
  e.attack = (int32_t)ck(attack_word, attackname);
  e.hitstop = v[6] * 2;
  e.react_level = v[7];
  e.loop_count = v[8];
  e.next = v[9] * 2;
  e.hit_next = v[10] * 2;
  e.loop_next = v[11] * 2;
  e.land_next = v[12] * 2;
  e.path_no = v[13];
  e.apath_no = v[14];
  e.victim_pose = v[15];
  e.victim_dx = v[16];
  e.victim_dy = v[17];
  e.overlay_sprite = v[18];
  e.spawn_durability = v[19];
  e.spawn_dx = v[20];
  e.spawn_dy = v[21];
  e.spawn_no = v[22];
  e.reserved1 = v[23];
  e.reserved2 = v[24];
  e.reserved3 = v[25];
  e.reserved4 = v[26];
  e.status = (int32_t)ck(status_word, statusname);
  e.next_script = v[28];
  e.throw_damage = v[29];
  e.stun = v[30];
  e.voice = v[31];

  // The odd twin is never run; it is what a frame reached by an odd jump
  // would do: nothing harmful.
  _SCRIPT o = e;
  o.damage = 0;
  o.hit_wait = e.hit_wait - 1;
  o.attack = (int32_t)ATTACK_NP;
  o.next = e.next + 1;
  o.hit_next = e.hit_next + 1;
  o.loop_next = e.loop_next + 1;
  o.land_next = e.land_next + 1;
  o.throw_damage = 0;
  o.voice = -1;
  *even = e;
  *odd = o;
  return true;
}

int32_t read_paths(pl_lines* in, _PATH* path, _APATH* apath, _SCRIPT** script, int32_t* tl) {
  const int32_t path_size = path_table_size(path);
  const int32_t apath_size = apath_table_size(apath);
  const int32_t script_size = script_table_size(script);
  if (!path_size || !apath_size || !script_size) return -1;

  char line[PL_LINE_MAX + 1];
  parse_state state = OUTSIDE;
  int32_t n = 0;      // section number
  int32_t count = 0;  // lines or steps of the section
  int32_t index = 0;
  int64_t lines_asked = 0, steps_asked = 0;  // over the whole file
  while (pl_lines_next(in, line)) {
    if (strcmp(line, "#ALLPATHEND") == 0) return 0;
    switch (state) {
      case OUTSIDE: {
        char word[SCAN_WORD_MAX + 1];
        int32_t num;
        const char* p = line;
        if (!scan_word(&p, word)) break;
        const bool keyword = strcmp(word, "#PATH") == 0 || strcmp(word, "#APATH") == 0 ||
                             strcmp(word, "#SCRIPT") == 0;
        if (!scan_int(&p, &num)) {
          // A section whose number does not even fit an int is outside every table.
          if (keyword && int_overflows(p)) return -1;
          break;
        }
        if (strcmp(word, "#PATH") == 0) {
          if (num < 0 || num >= path_size) return -1;
          state = PATH_LINES;
        } else if (strcmp(word, "#APATH") == 0) {
          if (num < 0 || num >= apath_size) return -1;
          state = APATH_HEADER;
        } else if (strcmp(word, "#SCRIPT") == 0) {
          if (num < 0 || num >= script_size) return -1;
          state = SCRIPT_COUNT;
        } else {
          break;
        }
        n = num;
        break;
      }
      case PATH_LINES: {
        if (strcmp(line, "#PATHEND") == 0) {
          state = OUTSIDE;
          break;
        }
        int32_t keep;
        float vx, vy;
        void* out[3] = {&keep, &vx, &vy};
        if (scan_line(line, "dff", out) != 3) return -1;
        path[n].keep_vx = keep;
        path[n].vx = path_speed(vx);
        path[n].vy = path_speed(vy);
        break;
      }
      case APATH_HEADER: {
        if (strcmp(line, "#APATHEND") == 0) {
          state = OUTSIDE;
          break;
        }
        int32_t keep;
        void* out[2] = {&count, &keep};
        if (scan_line(line, "dd", out) != 2) return -1;
        steps_asked += count > 0 ? count : 0;
        if (steps_asked > PATH_FILE_STEPS_MAX) return -1;
        if (!apath_alloc(apath, n, count, keep)) return -1;
        index = 0;
        state = APATH_STEPS;
        break;
      }
      case APATH_STEPS: {
        if (strcmp(line, "#APATHEND") == 0) {
          state = OUTSIDE;
          break;
        }
        float vx, vy;
        int32_t next, hit_next, land_next;
        void* out[5] = {&vx, &vy, &next, &hit_next, &land_next};
        if (scan_line(line, "ffddd", out) != 5) return -1;
        _APATHSTEP* st = &apath[n].steps[index];
        st->vx = step_speed(vx);
        st->vy = step_speed(vy);
        st->next = next;
        st->hit_next = hit_next;
        st->land_next = land_next;
        if (index < count - 1) index++;
        break;
      }
      case SCRIPT_COUNT: {
        if (strcmp(line, "#SCRIPTEND") == 0) {
          state = OUTSIDE;
          break;
        }
        void* out[1] = {&count};
        if (scan_line(line, "d", out) != 1) return -1;
        lines_asked += count > 0 ? count : 0;
        if (lines_asked > PATH_FILE_LINES_MAX) return -1;
        if (!script_alloc(script, n, count)) return -1;
        if (tl) tl[n] = count;
        index = 0;
        state = SCRIPT_LINES;
        break;
      }
      case SCRIPT_LINES: {
        if (strcmp(line, "#SCRIPTEND") == 0) {
          state = OUTSIDE;
          break;
        }
        if (!script_line(line, &script[n][2 * index], &script[n][2 * index + 1])) return -1;
        if (index < count - 1) index++;
        break;
      }
    }
  }
  return -1;  // the file ended before "#ALLPATHEND"
}

}  // namespace

int32_t loadpath(const char* fname, _PATH* path, _APATH* apath, _SCRIPT** script,
                 int32_t* tl) {
  pl_lines in;
  if (!pl_lines_open(&in, fname)) return -1;
  int32_t r = read_paths(&in, path, apath, script, tl);
  pl_lines_close(&in);
  return r;
}

int32_t loadpath_mem(const void* data, size_t size, _PATH* path, _APATH* apath,
                     _SCRIPT** script, int32_t* tl) {
  pl_lines in;
  pl_lines_open_mem(&in, data, size);
  int32_t r = read_paths(&in, path, apath, script, tl);
  pl_lines_close(&in);
  return r;
}
