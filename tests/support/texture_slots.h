// Every texture slot released and emptied, for a test's tear-down: the next
// test loads into empty slots, as the game does on start-up.
#pragma once
#include "pl_gfx.h"
#include "render.h"

inline void release_slots() {
  for (int i = 0; i < TEXTURE_SLOTS; i++) {
    pl_tex_release(pTexture[i]);
    pTexture[i] = nullptr;
  }
}
