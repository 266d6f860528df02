// The versus match: the match tick, the fight frame and afterimages.
#pragma once
#include <stdint.h>
#include "objects.h"
#include "stagerec.h"

void fight_versus_main(int32_t key1, int32_t key2);
// Draws one fight frame. The life bars follow the fighters' lives as they stand
// under the lock; hp1 and hp2 are kept for the tick's handler table only.
int32_t fight_draw(_STAGETYPE* stg, float hp1, float hp2);
void capture_pos(_CAPTURETYPE* ring, int32_t* index, _OBJECT* obj);

// Loads one side's whole file set for character chara (0 to 7); true when it all loaded.
bool loadcharset(int32_t chara, int32_t side);

// Which fighter the fight frame draws in front: 1 = side 1, any other value =
// side 2. Written only by the match tick.
extern int32_t drawprio_fight;

// Keeps one side's gauge between 0 and its maximum and starts MAX mode when it
// first reaches the maximum (side 1 selects the side-1 fields, any other value
// side 2's).
void gauge_check(_STAGETYPE* stg, _OBJECT* obj, int32_t side);

// ---- the fight frame, head-up display, round flow and afterimages --------------

// Upper head-up display: flash, top plate, emblem, life bars, win marks, face
// icons, combo counters; eases the shown lives toward hp1 and hp2.
void draw_hp_versus(_STAGETYPE* stg, float hp1, float hp2);
// Gauges, MAX labels and pause label; then, in the round over, the round-end
// sequence for the fighters obj1 and obj2.
void draw_mp_versus(_STAGETYPE* stg, float gauge1, float gauge2, _OBJECT* obj1, _OBJECT* obj2);
// The round-end sequence alone (run by draw_mp_versus while the mode is 17).
void round_over_draw(_STAGETYPE* stg, _OBJECT* obj1, _OBJECT* obj2);
// One frame of the round intro; switches to the fight and starts the tune at its end.
void round_draw(_STAGETYPE* stg);
// Three samples of an afterimage ring (15, 10 and 5 captures back) in `tint`.
void draw_zanzou(const struct stype* set, const _CAPTURETYPE* ring, int32_t index, uint32_t tint);
