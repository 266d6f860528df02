// The stage's polygon sets and their files, the polygon drawing,
// the fight camera with its shake, the super-art overlay and cut-ins, and the
// super-art tunnel.
#pragma once
#include <stdint.h>
#include "pl_gfx.h"
#include "pl_math.h"
#include "render.h"

// One cell: a textured, vertex-coloured quad. Corner 0 takes (tu, tv), corner 1
// (tu + tw, tv), corner 2 (tu + tw, tv + th), corner 3 (tu, tv + th).
typedef struct _POLYCELTYPE {
  float pos[4][3];   // template cells: file units; placed cells: stage units
  uint32_t color;    // ARGB of all four corners
  pl_texture* tex;   // what stood in slot texno when the cell was read; drawing uses texno
  int32_t texno;     // slot of pTexture
  float tu, tv;      // texture space, 0..1 across a 512-texel sheet
  float tw, th;
} _POLYCELTYPE;

// One polygon set. Drawn only when enable is exactly 1.
typedef struct _POLYSETTYPE {
  int32_t celnum;
  int32_t enable;
  _POLYCELTYPE* cel;  // heap array of celnum cells owned by the set, or null
} _POLYSETTYPE;

enum {
  POLYSET_MAX = 1048,      // templates
  POLYSET_FILE_MAX = 256,  // template numbers a stage file may define
  POLYOBJ_MAX = 256,       // placed sets (the stage that is drawn)
  SUPERARTS_BG_MAX = 255,  // tunnel sets
  POLY_TEXTURE_SLOTS = 32,
};

extern _POLYSETTYPE polyset[POLYSET_MAX];
extern _POLYSETTYPE polyobj[POLYOBJ_MAX];
extern _POLYSETTYPE superarts_bg[SUPERARTS_BG_MAX];
extern int32_t polyinitflag;  // templates cleared in this run
extern int32_t polystrinit;   // placed sets cleared in this run

// A null initset means polyobj (256 sets) and total is ignored.
void initpolygonsrc(_POLYSETTYPE* initset, int32_t total);
void closepolygonsrc(_POLYSETTYPE* initset, int32_t total);
// Loads a stage file; tppage is added to every texture number. 1 / 0.
int32_t loadpolygonsrc(const char* fname, int32_t tppage, _POLYSETTYPE* initset, int32_t total);

// Draws sets under the transforms in force (null = polyobj).
void displaypolyset(_POLYSETTYPE* initset, int32_t total);
// Draws one cell by itself (no caller in the game).
void put3dsprite(const _POLYCELTYPE* pc);
extern int32_t put3dwork;  // last slot put3dsprite bound, -1 at start

// Fight camera.
extern int32_t scrolly;  // shake amplitude and phase
extern uint32_t cutin_p1_index, cutin_p2_index;  // ARGB of each side's portrait
extern float cutin_zrx1, cutin_zry1, cutin_zrx2, cutin_zry2;
extern int32_t screen_counter1, screen_counter2;
// First drawing step of a fight frame; x is scrollx, spr is not read.
void scroll(int32_t x, stype* spr);

// Cut-in state owned by the match tick: super_owner bit 0x1 side 1, 0x2 side 2;
// superarts_flag1/2 run 0..4 (defined with the match tick).
extern int32_t super_owner;
extern int32_t superarts_flag1, superarts_flag2;

// Super-art tunnel.
extern float superz;        // travel along the ring axis, -1.0 at rest
extern float superrotate;   // roll in degrees
extern pl_matrix sm1, sm2;  // tunnel view and roll, rebuilt every frame
bool create_sa_map(_POLYSETTYPE* pc, int32_t num);
void shift_body(_POLYCELTYPE* ppl);
void superartsfinish(_POLYSETTYPE* initset, int32_t total);
