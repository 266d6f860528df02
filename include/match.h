// The versus match: the match tick, the fight frame and afterimages.
#pragma once
#include <stdint.h>
#include "objects.h"
#include "stagerec.h"

void fight_versus_main(int32_t key1, int32_t key2);
int32_t fight_draw(_STAGETYPE* stg, float hp1, float hp2);
void capture_pos(_CAPTURETYPE* ring, int32_t* index, _OBJECT* obj);

// Loads one side's whole file set for character chara (0 to 7); true when it all loaded.
bool loadcharset(int32_t chara, int32_t side);
