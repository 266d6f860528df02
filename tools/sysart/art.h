// The pictures of the system and select sprites.
#pragma once
#include "canvas.h"

enum { CHARACTERS = 8 };
extern const char* const chara_names[CHARACTERS];

// Reads the eight fighters' descriptions from `dir` (datasrc/chars); 0 on a fault.
int art_read_cast(const char* dir);

// Single-piece sprites: draws sprite `num` of the set ('s' system, 'p' select)
// into `im`, which has the size of its box. 0 when the tool has no picture for it.
int paint_sprite(char set, int num, image* im);

// Blocks of the sprites made of several pieces.
void paint_wipe_edge(image* im);       // 32 x h: the lit edge of the wipe
void paint_tile(image* im);            // 80 x 80 repeating background
void paint_overlay_row(image* im, int row, int rows);  // 64 x 64, one band
void paint_tunnel(image* im);          // 288 x 128: the tunnel texture
