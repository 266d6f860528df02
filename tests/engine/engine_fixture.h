// Hand-built scripts in the real tables, and a clean slate for every test.
#pragma once
#include <gtest/gtest.h>
#include <string.h>

#include <initializer_list>

#include "gamedata.h"
#include "objects.h"
#include "stage3d.h"

// One script line as the tests write it: jumps are in lines, as in a file.
struct Line {
  int32_t sprite = 0;
  int32_t damage = 0;
  int32_t next = 0;
  int32_t loop_count = 0;
  int32_t loop_next = 0;
  int32_t land_next = 0;
  int32_t path_no = -1;
  int32_t apath_no = -1;
  uint32_t status = STATUS_ST;
  uint32_t attack = ATTACK_NP;
  int32_t next_script = 0;
  int32_t spawn_no = -1;
};

inline _SCRIPT record_of(const Line& l) {
  _SCRIPT s;
  memset(&s, 0, sizeof s);
  s.sprite = l.sprite;
  s.damage = l.damage;
  s.next = l.next * 2;
  s.loop_count = l.loop_count;
  s.loop_next = l.loop_next * 2;
  s.land_next = l.land_next * 2;
  s.path_no = l.path_no;
  s.apath_no = l.apath_no;
  s.status = (int32_t)l.status;
  s.attack = (int32_t)l.attack;
  s.next_script = l.next_script;
  s.spawn_no = l.spawn_no;
  s.victim_pose = -1;
  s.voice = -1;
  return s;
}

// Script n of `table`: line k in record 2k (the odd twins are never run).
inline _SCRIPT* make_script(_SCRIPT** table, int32_t n, std::initializer_list<Line> lines) {
  _SCRIPT* s = script_alloc(table, n, (int32_t)lines.size());
  int32_t k = 0;
  for (const Line& l : lines) {
    s[2 * k] = record_of(l);
    s[2 * k + 1] = record_of(l);
    k++;
  }
  return s;
}

class Engine : public ::testing::Test {
 protected:
  void SetUp() override { reset(); }
  void TearDown() override { reset(); }
  static void reset() {
    freescript(p1script, SCRIPT_TABLE_SIZE);
    freescript(tobiscript, SCRIPT_TABLE_SIZE);
    freeapath(p1apath, SCRIPT_TABLE_SIZE);
    freeapath(tobiapath, SCRIPT_TABLE_SIZE);
    freescript(vsc_script, VSC_SCRIPT_TABLE_SIZE);
    freeapath(vsc_apath, VSC_SCRIPT_TABLE_SIZE);
    memset(p1path, 0, sizeof p1path);
    memset(tobipath, 0, sizeof tobipath);
    for (auto& o : tobiobject) initobject(&o, tobiscript, 9999, 9999, 1);
    scrollx = 160;
    scrolly = 0;
  }
  // A fighter of side 1 standing on script n at (x, y).
  static _OBJECT fighter(int32_t n, int32_t x = 300, int32_t y = GROUND_Y, int32_t dir = 1) {
    _OBJECT o;
    memset(&o, 0, sizeof o);
    initobject(&o, p1script, x, y, dir);
    obj_setscript(&o, p1script, n);
    return o;
  }
  static int32_t tick(_OBJECT* o) {
    return runscript(&testenvironment, o, p1path, p1apath, p1script);
  }
  static int32_t tick_pool(_OBJECT* o) {
    return runscript(&testenvironment, o, tobipath, tobiapath, tobiscript);
  }
};
