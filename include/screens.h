// Menus and story mode: one handler per run mode, called once a tick.
#pragma once
#include <stdint.h>
#include "stagerec.h"

bool title_draw(int32_t key1, int32_t key2, _STAGETYPE* stg);
bool pselect_draw(int32_t key1, int32_t key2, _STAGETYPE* stg);
bool joyconf_draw(int32_t key1, int32_t key2, _STAGETYPE* stg);
bool story_mode(int32_t character, int32_t key1, int32_t key2, _STAGETYPE* stg);
int32_t gameover(int32_t key1, int32_t key2, _STAGETYPE* stg);

bool init_storymode(int32_t character);
