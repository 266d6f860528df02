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
// A wide stage coordinate (contact points, spawn places) held to the int32 range.
int32_t judge_coord(int64_t v);
