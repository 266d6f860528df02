// Sprite-set files and the texture slots their sheets are loaded into.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "data_scan.h"
#include "pl_files.h"
#include "render.h"

// Holds the sprite tables and the texture slots their sheets fill, and parses the set files that
// load both. loadspritesrc checks its arguments and opens the file; read_set then steps through
// its lines by state: sheets first, through read_sheet_line and loadsprite, then each sprite's
// header and its pieces, through fill_piece. Sheet numbers in a file count from the tppage passed
// in, and texture_block_size keeps them inside that page's block. A table's bodies must be null or
// heap pointers before a load, because loading frees the old ones.
stype systemsprite[SPRITE_TABLE_SIZE];
stype tobisprite[SPRITE_TABLE_SIZE];
stype p1sprite[SPRITE_TABLE_SIZE];
stype p2sprite[SPRITE_TABLE_SIZE];
stype mapsprite[SPRITE_TABLE_SIZE];
stype pselsprite[PSELSPRITE_SIZE];
stype vsc_sprite[VSC_SPRITE_SIZE];

pl_texture* pTexture[TEXTURE_SLOTS];
char texturefilename[TEXTURE_SLOTS][TEXTURE_NAME_SIZE];

// Only nulls the pointers; on a loaded table it would leak the pieces, which freesprite releases.
void initsprite(stype* sp, int32_t number) {
  if (!sp) return;
  for (int32_t i = 0; i < number; i++) sp[i].body = nullptr;
}

// For tables whose bodies came from read_set's calloc; font_sp must not be passed, as loadfont
// points its body at a static sbody.
void freesprite(stype* sp, int32_t number) {
  if (!sp) return;
  for (int32_t i = 0; i < number; i++) {
    free(sp[i].body);
    sp[i].body = nullptr;
  }
}

// Counts the slots from tppage up to the next block's base, 0 for a page out of range. The first
// larger entry wins, so bases must stay in ascending order.
int32_t texture_block_size(int32_t tppage) {
  static const int32_t bases[] = {TEXBASE_FONT, TEXBASE_SYSTEM, TEXBASE_STAGE, TEXBASE_P1,
                                  TEXBASE_P2,   TEXBASE_SELECT, TEXTURE_SLOTS};
  if (tppage < 0 || tppage >= TEXTURE_SLOTS) return 0;
  for (int32_t next : bases)
    if (next > tppage) return next - tppage;
  return 0;
}

int32_t read_sheet_line(const char* line, int32_t tppage, char file[SCAN_WORD_MAX + 1],
                        int32_t* slot, int32_t* mode) {
  char word[SCAN_WORD_MAX + 1] = "";
  int32_t t = 0, unused1 = 0, unused2 = 0;
  file[0] = 0;
  void* out[5] = {word, file, &t, &unused1, &unused2};
  const int n = scan_line(line, "ssddd", out);
  if (n == SCAN_BAD_NUMBER) return SHEET_LINE_BAD;
  if (n < 3) {
    // A short line is an error only for these two words; others, such as a two-word #PALETTE line
    // among the sheets, are skipped by read_set.
    if (strcmp(word, "#LOAD") == 0 || strcmp(word, "#EXLOAD") == 0) return SHEET_LINE_BAD;
    return SHEET_LINE_NONE;
  }
  // A set loads only into its own block of slots, never over another's.
  if (t < 0 || t >= texture_block_size(tppage)) return SHEET_LINE_BAD;
  *slot = tppage + t;
  *mode = strcmp(word, "#EXLOAD") == 0     ? LOADMODE_EXPORT
          : strcmp(word, "#PURELOAD") == 0 ? LOADMODE_PLAIN
                                           : LOADMODE_SCRAMBLED;
  return SHEET_LINE_OK;
}

void InitTexture(void) {
  for (int i = 0; i < TEXTURE_SLOTS; i++) pTexture[i] = nullptr;
}

void InitTextureSub(void) {
  for (int i = 0; i < TEXTURE_SLOTS; i++) texturefilename[i][0] = 0;
}

namespace {

enum { ST_BEFORE, ST_SHEETS, ST_SPRITES, ST_PIECES };
enum { WORD_MAX = 100, MAX_PIECES = 65535 };

// File box value -> fight-scale pixels; false when it does not fit an int32.
bool scale_box(int v, int32_t* out) {
  float f = (float)v * 2.4f;
  // 2^31 is exact as a float while INT32_MAX is not, hence the strict upper test; casting a value
  // outside this range is undefined. The cast cuts toward zero: 7 gives 16.8 and is stored as 16.
  if (!(f >= -2147483648.0f && f < 2147483648.0f)) return false;
  *out = (int32_t)f;
  return true;
}

// Both edges of a piece lie on its sheet, so that no width or height drawn
// from them can overflow.
bool cells_to_texels(int32_t cell, int32_t extent, int32_t* lo, int32_t* hi) {
  // Summed in 64 bits so that a huge extent cannot wrap past the test. A negative extent may pass:
  // cell 4 with extent -4 ends at 0, leaving lo above hi.
  const int64_t end = (int64_t)cell + extent;
  if (cell < 0 || cell > SHEET_CELLS || end < 0 || end > SHEET_CELLS) return false;
  *lo = cell * CELL_TEXELS;
  *hi = (int32_t)end * CELL_TEXELS;
  return true;
}

bool fill_piece(sbody* pc, const int32_t* v, int n, int32_t tppage) {
  memset(pc, 0, sizeof *pc);
  const int32_t slot = tppage + v[2];
  if (v[2] < 0 || v[2] >= texture_block_size(tppage)) return false;
  pc->ofs_x = v[0];
  pc->ofs_y = v[1];
  pc->tex_no = (int16_t)v[2];
  if (!cells_to_texels(v[3], v[5], &pc->src_left, &pc->src_right)) return false;
  if (!cells_to_texels(v[4], v[6], &pc->src_top, &pc->src_bottom)) return false;
  for (int i = 0; i < 4; i++) {
    if (!scale_box(v[7 + i], &pc->attack_box[i])) return false;
    if (!scale_box(v[11 + i], &pc->body_box[i])) return false;
    // With 15 numbers v[15] to v[18] hold nothing from the line, so box3 keeps the zeros of the
    // memset.
    if (n == 19 && !scale_box(v[15 + i], &pc->box3[i])) return false;
  }
  pc->tex_slot = (int32_t)slot;
  return true;
}

// Reads the sprite set line by line; returns the call's result.
int32_t read_set(pl_lines* lines, stype* ss, int32_t number, pl_texture** ff, int32_t tppage) {
  uint8_t pal[PALETTE_BYTES];
  bool have_pal = false;
  int state = ST_BEFORE;
  stype* cur = nullptr;  // sprite whose pieces are being read
  int32_t remaining = 0;
  char line[PL_LINE_MAX + 1];

  while (pl_lines_next(lines, line)) {
    if (strcmp(line, "#SPRITEALLEND") == 0) return 0;

    char w1[WORD_MAX] = "", w2[WORD_MAX] = "";
    void* pal_out[2] = {w1, w2};
    if (scan_line(line, "ss", pal_out) == 2 && strcmp(w1, "#PALETTE") == 0) {
      // A palette shorter than its 772 bytes counts as missing.
      FILE* fp = pl_fopen(w2, "rb");
      if (fp) {
        // Read into a spare buffer so that a short file leaves an earlier palette intact. A
        // palette serves only the sheets listed after it; once #BMPDEFINEEND has passed, a
        // #PALETTE line makes the load fail.
        uint8_t tmp[PALETTE_BYTES];
        if (fread(tmp, 1, sizeof tmp, fp) == sizeof tmp) {
          memcpy(pal, tmp, sizeof pal);
          have_pal = true;
        }
        fclose(fp);
      }
    }

    switch (state) {
      case ST_BEFORE:
        if (strcmp(line, "#BMPDEFINE") == 0) state = ST_SHEETS;
        break;

      case ST_SHEETS: {
        if (strcmp(line, "#BMPDEFINEEND") == 0) {
          state = ST_SPRITES;
          break;
        }
        char file[WORD_MAX] = "";
        int32_t slot = 0, mode = 0;
        const int32_t r = read_sheet_line(line, tppage, file, &slot, &mode);
        if (r == SHEET_LINE_BAD) return -1;
        if (r == SHEET_LINE_NONE) break;
        snprintf(texturefilename[slot], TEXTURE_NAME_SIZE, "%s", file);
        // Overwriting the pointer would leak the old sheet; nulling it keeps a failed load from
        // leaving a released texture in the slot.
        if (ff[slot]) {
          pl_tex_release(ff[slot]);
          ff[slot] = nullptr;
        }
        if (!loadsprite(file, &ff[slot], have_pal ? pal : nullptr, mode)) return -1;
        break;
      }

      case ST_SPRITES: {
        char word[WORD_MAX] = "";
        int32_t s = 0, n = 0;
        void* out[3] = {word, &s, &n};
        if (scan_line(line, "sdd", out) != 3 || strcmp(word, "#SPRITE") != 0) {
          return -1;
        }
        if (s < 0 || s >= number || n < 0 || n > MAX_PIECES) return -1;
        cur = &ss[s];
        // A sprite number listed twice keeps the later entry. Clearing body and count first means
        // a failed calloc leaves an empty sprite.
        free(cur->body);
        cur->body = nullptr;
        cur->count = 0;
        if (n == 0) break;  // an empty sprite; the next line starts another
        cur->body = (sbody*)calloc((size_t)n, sizeof(sbody));
        if (!cur->body) return -1;
        remaining = n;
        state = ST_PIECES;
        break;
      }

      case ST_PIECES: {
        int32_t v[19];
        void* out[19];
        for (int i = 0; i < 19; i++) out[i] = &v[i];
        int n = scan_line(line, "ddddddddddddddddddd", out);
        if (n != 15 && n != 19) return -1;
        if (!fill_piece(&cur->body[cur->count], v, n, tppage)) return -1;
        cur->count++;  // counts only pieces really filled
        if (--remaining == 0) state = ST_SPRITES;
        break;
      }
    }
  }
  return -1;  // the file ended before its end word
}

}  // namespace

// Returns 0 once the end word is reached, otherwise -1. A failure undoes nothing: sheets and
// pieces read so far stay in ff and ss.
int32_t loadspritesrc(const char* fname, stype* ss, int32_t number, pl_texture** ff,
                      int32_t tppage) {
  if (!fname || !ss || !ff || number < 0 || texture_block_size(tppage) == 0) return -1;
  pl_lines lines;
  if (!pl_lines_open(&lines, fname)) return -1;
  int32_t r = read_set(&lines, ss, number, ff, tppage);
  pl_lines_close(&lines);
  return r;
}
