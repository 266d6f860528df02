// Internal to the judgements: a box placed in the stage.
#pragma once
#include <stdint.h>
#include "judge.h"

struct judge_box {
  int32_t x, y;    // centre in stage pixels
  int32_t hw, hh;  // half sizes
};

// box: centre dx, centre dy, half width, half height; dx mirrored by the facing.
judge_box judge_place(const _OBJECT* obj, const int32_t box[4]);
// Edges that meet count as touching.
bool judge_touch(const judge_box& a, const judge_box& b);
