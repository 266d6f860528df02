// The real GL device (software, SDL's offscreen driver) for tests that look at
// pixels.
#pragma once
#include "pl_gfx.h"
#include "pl_window.h"

// One 640 x 480 window and GL device for the whole program, never torn down:
// unloading the GL driver mid-run would hide its own allocations from the leak
// checker. A device made before (the other tests may have a null one) gives
// way to it. False when there is no GL here.
inline bool use_gl_device() {
  static int state = 0;  // 0 not tried, 1 up, -1 unavailable
  if (state == 0) {
    if (pl_gfx_exists()) pl_gfx_release();
    state = pl_window_create("gl", "gl", nullptr, 640, 480, 0) &&
                    pl_gfx_create(PL_GFX_GL, 640, 480)
                ? 1
                : -1;
  }
  return state == 1;
}
