// Sprite and text rendering: sprite sets and their sheets in the 32
// texture slots, image loading, sprite and number drawing, and the two fonts.
#pragma once
#include <stddef.h>
#include <stdint.h>
#include "pl_gfx.h"

// ---- sprite sets and texture slots -------------------------------------------

// One piece of a sprite: a rectangle cut from a sheet, placed at an offset from
// the sprite's anchor, with the boxes the fight rules test (fight-scale pixels).
typedef struct sbody {
  int32_t ofs_x;          // corner offset from the anchor, texels
  int32_t ofs_y;
  int16_t tex_no;         // sheet number within its sprite-set file
  int32_t src_left;       // source rectangle on the sheet, texels
  int32_t src_top;
  int32_t src_right;
  int32_t src_bottom;
  int32_t attack_box[4];  // centre dx, centre dy, half width, half height
  int32_t body_box[4];
  int32_t box3[4];
  int32_t tex_slot;       // global texture slot: the loader's base + tex_no
} sbody;

// One sprite: `count` pieces in a heap array it owns; body null = empty sprite.
typedef struct stype {
  uint16_t count;
  sbody* body;
} stype;

enum {
  SPRITE_TABLE_SIZE = 512,   // systemsprite, tobisprite, p1sprite, p2sprite, mapsprite
  PSELSPRITE_SIZE = 32,
  VSC_SPRITE_SIZE = 256,
  TEXTURE_SLOTS = 32,
  TEXTURE_NAME_SIZE = 260,   // one name of texturefilename, with its NUL
  SHEET_SIZE = 512,          // sheets are 512 x 512 texels; UVs are divided by this
};

// Base slots of the loaders.
enum {
  TEXBASE_FONT = 0,
  TEXBASE_SYSTEM = 1,
  TEXBASE_STAGE = 5,
  TEXBASE_P1 = 9,
  TEXBASE_SCENE = 9,
  TEXBASE_P2 = 17,
  TEXBASE_SELECT = 25,
  TEXBASE_EFFECT = 25,
};

// Slots of the block that starts at base slot `tppage`: from the base to the
// next loader's base (system and stage 4, a fighter or a scene 8, the select
// and effect sets 7, the font 1); 0 for a base outside the slots. A file's
// texture numbers must lie below it, so that no set loads over another's.
int32_t texture_block_size(int32_t tppage);

// One line of a file's sheet list, "word file number", as sprite sets and stage
// files write it: #EXLOAD and #PURELOAD name their load modes, any other word
// the scrambled one. SHEET_LINE_NONE for a line of fewer values that is no
// #LOAD or #EXLOAD (it is skipped); SHEET_LINE_BAD for a bad number, a short
// #LOAD or #EXLOAD, or a number outside the block of `tppage`.
enum { SHEET_LINE_BAD = -1, SHEET_LINE_NONE = 0, SHEET_LINE_OK = 1 };
int32_t read_sheet_line(const char* line, int32_t tppage, char file[100], int32_t* slot,
                        int32_t* mode);

// A sheet holds 32 x 32 cells of 16 texels; a piece cuts from within them.
enum { SHEET_CELLS = 32, CELL_TEXELS = 16 };

extern stype systemsprite[SPRITE_TABLE_SIZE];
extern stype tobisprite[SPRITE_TABLE_SIZE];
extern stype p1sprite[SPRITE_TABLE_SIZE];
extern stype p2sprite[SPRITE_TABLE_SIZE];
extern stype mapsprite[SPRITE_TABLE_SIZE];
extern stype pselsprite[PSELSPRITE_SIZE];
extern stype vsc_sprite[VSC_SPRITE_SIZE];

extern pl_texture* pTexture[TEXTURE_SLOTS];
extern char texturefilename[TEXTURE_SLOTS][TEXTURE_NAME_SIZE];

// Reads a sprite-set file into the table `ss` of `number` entries, its sheets into
// the slots of `ff` (32 of them) from `tppage` on. 0 when read to its end word,
// -1 otherwise (numbers outside the table, the slots or 65535 pieces included).
int32_t loadspritesrc(const char* fname, stype* ss, int32_t number, pl_texture** ff,
                      int32_t tppage);
void initsprite(stype* sp, int32_t number);   // every body := null
void freesprite(stype* sp, int32_t number);   // frees every body, := null
void InitTexture(void);                       // all 32 slots := null
void InitTextureSub(void);                    // all 32 names := ""

// ---- image loading ------------------------------------------------------------

// Load modes (`protectsw`).
enum {
  LOADMODE_SCRAMBLED = 0,  // "#LOAD": the file is scrambled
  LOADMODE_EXPORT = 1,     // "#EXLOAD": plain, a scrambled copy ".zqf" is written
  LOADMODE_PLAIN = 2,      // "#PURELOAD"
  LOADMODE_FONT = 3,       // the bitmap font: plain
};
enum { PALETTE_BYTES = 772 };  // 256 RGB entries and the chunk's CRC

// 1 when the texture was made into *loadpage, 0 otherwise (slot left empty).
int32_t loadsprite(const char* filename, pl_texture** loadpage, const uint8_t* pal,
                   int32_t protectsw);
// The byte right after the first tag starting at offsets 0..199 (and inside the
// `size` bytes), or null.
uint8_t* searchIDAT(uint8_t* buf, size_t size);
uint8_t* searchPLTE(uint8_t* buf, size_t size);
// Replaces the 772 bytes after "PLTE" when that chunk holds 256 entries.
void loadpalette(uint8_t* buf, size_t size, const uint8_t* pal);

// ---- sprite and number drawing ---------------------------------------------------

typedef struct _RECT2D {
  int32_t left, top, right, bottom;
} _RECT2D;

// Sets the device states every textured quad is drawn with (sprites and stage
// cells); the magnification filter only when asked.
void set_quad_states(int with_magfilter);

// Direction flags of putsprite.
enum { SPRITE_DIR_RIGHT = 0x1, SPRITE_DIR_FLIP = 0x4 };

// Sprite n of a 512-entry table, or null (putsprite then draws nothing) when n
// lies outside it.
inline const stype* sprite_entry(const stype* table, int32_t n) {
  if (!table || n < 0 || n >= SPRITE_TABLE_SIZE) return nullptr;
  return &table[n];
}

void putsprite(const stype* p, int32_t x, int32_t y, float zx, float zy, int32_t rot,
               uint32_t col, int32_t dir, const _RECT2D* clip);
// Entry n of systemsprite through putsprite, unclipped; nothing when n lies
// outside the table. The one way the screens and the match draw the system set.
void put_system_sprite(int32_t n, int32_t x, int32_t y, float zx, float zy, int32_t rot,
                       uint32_t col, int32_t dir);
void my_rotate(int32_t rot, float* x, float* y);
void putnumber(int32_t x, int32_t y, int32_t num, const stype* sp, int32_t start,
               int32_t pitch, int32_t zoomx, int32_t zoomy);

// ---- text --------------------------------------------------------------------------

// The font face of free text (a setting; set before InitFont to change it).
enum { FONT_PATH_SIZE = 260, FONT_CELL_HEIGHT = 20 };
extern char font_face_path[FONT_PATH_SIZE];

int32_t InitFont(void);   // 1 when the face could be opened, 0 otherwise
void ReleaseFont(void);
void ResetFont(void);
// Draws `str` (CP932) wrapped inside `region` (design-grid pixels), opaque colour
// from the low 8 bits of r, g, b. Leaves the device state as it found it.
void printstring(_RECT2D region, const char* str, int32_t r, int32_t g, int32_t b);
void debugprint(const char* info);

// Bitmap font.
enum { DISPSTR_CELLS = 386, DISPSTR_BYTES = 772 };
extern stype font_sp;
extern sbody font_body;
extern int32_t font_size;
extern int32_t font_usable;
extern int32_t magindex;
extern const uint32_t palette[8];
extern const float magfont[6];
extern const char dispstr[DISPSTR_BYTES + 1];

bool loadfont(const char* filename, int32_t pagenum);
// Draws `string` (CP932 with '#' escapes) in `area`; leaves the device state as it
// found it.
void printfont(_RECT2D area, float zx, float zy, const char* string);
