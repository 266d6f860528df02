// Steps the drawing tests take on a loaded match: a fighter held in a pose, one
// recorded fight frame, and one fight tick as the window procedure draws it.
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "draw_record.h"
#include "gamedata.h"
#include "match.h"
#include "objects.h"
#include "pl_gfx.h"
#include "stagerec.h"

namespace mdraw {

// Runs script n of a side on its fighter for `ticks` ticks (the pose the
// fighter shows, without the match tick).
inline void pose(_OBJECT* f, _SCRIPT** table, _PATH* path, _APATH* apath, int n, int ticks) {
  ASSERT_EQ(obj_setscript(f, table, n), 1);
  for (int i = 0; i < ticks; i++) runscript(&testenvironment, f, path, apath, table);
}
inline void pose1(int n, int ticks) { pose(&p1object, p1script, p1path, p1apath, n, ticks); }
inline void pose2(int n, int ticks) { pose(&p2object, p2script, p2path, p2apath, n, ticks); }

// One drawn frame, recorded.
inline std::vector<Draw> frame() {
  pl_gfx_record(1);
  EXPECT_EQ(fight_draw(&stage, p1object.hp, p2object.hp), 1);
  std::vector<Draw> d = recorded_draws();
  pl_gfx_record(0);
  return d;
}

// One fight tick as the window procedure runs it without the match logic:
// the frame, then both afterimage samples.
inline void tick() {
  fight_draw(&stage, p1object.hp, p2object.hp);
  capture_pos(p1cap, &p1capindex, &p1object);
  capture_pos(p2cap, &p2capindex, &p2object);
}

}  // namespace mdraw
