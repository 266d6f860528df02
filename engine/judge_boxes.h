// Internal to the judgements: a box placed in the stage.
#pragma once
#include <stdint.h>
#include "judge.h"

// Wide enough that a position plus any offset a sprite file can hold fits.
struct judge_box {
  int64_t x, y;    // centre in stage pixels
  int64_t hw, hh;  // half sizes
};

// box: centre dx, centre dy, half width, half height; dx mirrored by the facing.
judge_box judge_place(const _OBJECT* obj, const int32_t box[4]);
// Edges that meet count as touching.
bool judge_touch(const judge_box& a, const judge_box& b);

// A fighter this close to either side of the 640-wide view stands at its edge:
// a hit or a throw there pushes the fighters apart, and a thrower is nudged in.
enum : int32_t {
  VIEW_EDGE_NEAR = 40,   // x at or below scrollx + 40
  VIEW_EDGE_FAR = 600,   // x at or above scrollx + 600
  HIT_EDGE_PUSH = 5,     // push-apart added by a hit at the edge
  THROW_EDGE_PUSH = 12,  // push-apart added by a throw's release at the edge
  THROW_EDGE_NUDGE = 8,  // pixels a thrower at the edge moves back in, each tick
};
bool at_view_edge(int32_t x);
