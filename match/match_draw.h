// Helpers shared by the fight frame, the head-up display, the round flow and
// the afterimages. Numbers read from the data files (sprite numbers of frames,
// cut-in entries) reach the sprite tables only through these.
#pragma once
#include <stdint.h>

#include "objects.h"
#include "render.h"

// Sprite n of a 512-entry table, or null (putsprite then draws nothing) when n
// lies outside it.
inline const stype* sprite_entry(const stype* table, int32_t n) {
  if (!table || n < 0 || n >= SPRITE_TABLE_SIZE) return nullptr;
  return &table[n];
}

// Mirror flag of putsprite for an object's facing: 1 faces right, else mirrored.
inline int32_t facing_flag(int32_t dir) { return dir == 1 ? 1 : 2; }

// Screen x of a stage x under the camera, worked in 64 bits and held to a range
// far outside the view, so that no stage position can overflow on the way.
inline int32_t screen_x(int32_t xpos, int32_t camera) {
  int64_t x = (int64_t)xpos - (int64_t)camera;
  if (x < -1000000) x = -1000000;
  if (x > 1000000) x = 1000000;
  return (int32_t)x;
}
