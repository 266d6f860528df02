// Hand-built fight worlds for the judgement tests: scripts allocated into the
// real tables, sprites with boxes written in memory, fighters placed by hand.
#pragma once
#include <gtest/gtest.h>
#include <string.h>

#include "judge.h"

// A box as the sprite file gives it after scaling: centre dx, dy, half w, h.
struct fx_box {
  int32_t dx, dy, hw, hh;
};

// Wipes every global the judgements read or write.
void fx_reset_world();

// Script n of `table` with `lines` lines; every record is a neutral
// non-attacking frame (NP, no path, no pose, no spawn, no voice).
_SCRIPT* fx_script(_SCRIPT** table, int32_t n, int32_t lines);

// Sprite n of `table` with the given pieces (attack box, body box each).
void fx_sprite(stype* table, int32_t n, const fx_box* attack, const fx_box* body,
               int32_t count);

// Puts obj on frame 0 of script n: position, facing, status and attack of the
// frame, power 1.0, gauge 50, life 128.
void fx_place(_OBJECT* obj, _SCRIPT** table, int32_t n, int32_t x, int32_t y, int32_t dir);

// A result record full of garbage, to see which fields a call writes.
_RETTYPE fx_dirty_result();

class JudgeWorld : public ::testing::Test {
 protected:
  void SetUp() override { fx_reset_world(); }
  void TearDown() override { fx_reset_world(); }
};
