// Helpers shared by the fight frame, the head-up display, the round flow and
// the afterimages. Numbers read from the data files (sprite numbers of frames,
// cut-in entries) reach the sprite tables only through sprite_entry (render.h).
#pragma once
#include <stdint.h>

#include "objects.h"
#include "render.h"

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
