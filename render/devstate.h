// The device state the text drawing touches, kept so that it can be put back:
// text is drawn over whatever a screen set up, and must leave it as it was.
#pragma once
#include "pl_gfx.h"

typedef struct devstate_saved {
  uint32_t rs[9];
  uint32_t tss[6];
  uint32_t samp[4];
  pl_texture* tex;
} devstate_saved;

void devstate_save(devstate_saved* s);
void devstate_restore(const devstate_saved* s);
