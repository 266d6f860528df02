// Draws the system sprites and the character-select sprites, packs them onto
// 512 x 512 sheets and writes "system\sprite.txt" and "system\pselsprite.txt"
// with the sheets beside them.
//
//   sysart <sprite table> <font file> <data tree>
//
// The sprite table (datasrc/system/SPRITES.txt) gives every sprite's number, box
// and anchor; the pictures are drawn here. Whatever is drawn is checked against
// the box and anchor of its line, so the table stays true.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include "art.h"
#include "canvas.h"
#include "pl_image.h"

// Turns each table line into a sprite record, has its picture drawn into one or more blocks, and
// lists the pieces that place those blocks around the sprite's anchor. Blocks, sprites and the
// sheet occupancy map are file-wide arrays that the steps share by index. The order matters: the
// whole table is read, every sprite is built and checked, the tunnel's corner is reserved, and
// then both sets are packed. Only after packing does a block know its sheet and cell, which both
// the sheet pictures and the sprite lists are written from.
enum {
  SHEET = 512,
  CELL = 16,
  GRID = SHEET / CELL,
  SYS_SHEETS = 3,   // system\sysart0.png .. sysart2.png: texture numbers 0..2 (slots 1..3)
  PSEL_SHEETS = 1,  // system\pselart0.png: texture number 0 (slot 25)
  MAX_SPRITES = 256,
  MAX_PIECES = 40,
  MAX_BLOCKS = 512,
  TUNNEL_SHEET = 1,  // slot 2 holds texture 1 of the system set
  TUNNEL_W = 288,
  TUNNEL_H = 128,
};

// One drawn picture, packed as a unit. It owns `im` until main frees it at the end. `cx` and `cy`
// mean nothing while `sheet` is -1, and `sheet` counts from 0 within the block's own set.
typedef struct block {
  image im;
  char set;
  int sheet, cx, cy;  // placement in cells; sheet -1 = not placed yet
} block;

// One use of a block, by index into g_blocks. Several pieces may name the same block, so a
// repeated picture takes sheet space once. The offsets run from the sprite's anchor, not from the
// corner of its box.
typedef struct piece {
  int block;
  int ofs_x, ofs_y;
} piece;

// A sprite is identified by `set` and `num` together: the same number may occur once in each set.
// `set` is 's' for the system sprites and 'p' for the select sprites.
typedef struct sprite {
  char set;
  int num;
  int w, h, ax, ay;  // the table's box and anchor
  char what[160];
  int count;
  piece pieces[MAX_PIECES];
} sprite;

static block g_blocks[MAX_BLOCKS];
static int g_nblocks;
static sprite g_sprites[MAX_SPRITES];
static int g_nsprites;

// Returns an index into g_blocks. Sizes must be whole cells because placement and the written
// sprite lists count in cells of 16: 80 x 80 is 5 x 5 cells, while 72 would end the program.
static int new_block(char set, int w, int h) {
  if (g_nblocks >= MAX_BLOCKS || w % CELL || h % CELL) {
    fprintf(stderr, "sysart: bad block %dx%d\n", w, h);
    exit(1);
  }
  block* b = &g_blocks[g_nblocks];
  b->im = img_new(w, h);
  b->set = set;
  // The static array starts zeroed and 0 is a real sheet number, so "not placed" has to be set
  // explicitly or pack would pass over the block.
  b->sheet = -1;
  return g_nblocks++;
}

static void add_piece(sprite* s, int blk, int x, int y) {
  if (s->count >= MAX_PIECES) {
    fprintf(stderr, "sysart: sprite %d has too many pieces\n", s->num);
    exit(1);
  }
  piece* p = &s->pieces[s->count++];
  p->block = blk;
  // With the anchor at 32, a piece at x = 0 gets offset -32 and one at x = 64 gets +32.
  p->ofs_x = x - s->ax;  // x, y: the piece's corner inside the sprite's box
  p->ofs_y = y - s->ay;
}

// ---- the table -----------------------------------------------------------------------------

static int read_table(const char* path) {
  FILE* fp = fopen(path, "r");
  if (!fp) {
    fprintf(stderr, "sysart: cannot open %s\n", path);
    return 0;
  }
  char line[512];
  int lineno = 0;
  while (fgets(line, sizeof line, fp)) {
    lineno++;
    if (line[0] == ';' || line[0] == '\n' || line[0] == '\r' || line[0] == 0) continue;
    char set[8];
    sprite s;
    memset(&s, 0, sizeof s);
    // All six fields must convert, in the form "sys 12 64x32 32,16". The anchor may be any
    // integer, but an empty or negative box is refused.
    if (sscanf(line, "%7s %d %dx%d %d,%d", set, &s.num, &s.w, &s.h, &s.ax, &s.ay) != 6 ||
        (strcmp(set, "sys") && strcmp(set, "psel")) || s.w <= 0 || s.h <= 0) {
      fprintf(stderr, "%s:%d: not a sprite line\n", path, lineno);
      fclose(fp);
      return 0;
    }
    // The check above let only "sys" and "psel" through, so the first letter is enough to tell
    // them apart.
    s.set = set[0] == 's' ? 's' : 'p';
    // The description is the text between the first two bars, or up to the line's end if there is
    // no second one. It is cut to 159 characters; the cleared record supplies the closing zero.
    const char* bar = strchr(line, '|');
    if (bar) {
      const char* e = strchr(bar + 1, '|');
      size_t n = e ? (size_t)(e - bar - 1) : strlen(bar + 1);
      if (n >= sizeof s.what) n = sizeof s.what - 1;
      memcpy(s.what, bar + 1, n);
      while (n > 0 && (s.what[n - 1] == ' ' || s.what[n - 1] == '\n')) s.what[--n] = 0;
      char* w = s.what;
      while (*w == ' ') memmove(w, w + 1, strlen(w));
    }
    // A number may appear once per set. write_set finds sprites by this pair, so a duplicate would
    // be written as two entries under one number.
    for (int k = 0; k < g_nsprites; k++)
      if (g_sprites[k].set == s.set && g_sprites[k].num == s.num) {
        fprintf(stderr, "%s:%d: sprite %d listed twice\n", path, lineno, s.num);
        fclose(fp);
        return 0;
      }
    if (g_nsprites >= MAX_SPRITES) {
      fclose(fp);
      return 0;
    }
    g_sprites[g_nsprites++] = s;
  }
  fclose(fp);
  return 1;
}

// ---- building the sprites ----------------------------------------------------------------------

static int build(sprite* s) {
  // System sprite 48 repeats one 80 x 80 tile 5 by 5: 25 pieces share a single block, and the
  // table has to give a 400 x 400 box.
  if (s->set == 's' && s->num == 48) {
    int t = new_block('s', 80, 80);
    paint_tile(&g_blocks[t].im);
    for (int j = 0; j < 5; j++)
      for (int i = 0; i < 5; i++) add_piece(s, t, 80 * i, 80 * j);
    return 1;
  }
  // System sprite 111 has five different rows, each a 64 x 64 block repeated seven times across.
  // That makes 35 pieces, within MAX_PIECES, and a box of 448 x 320.
  if (s->set == 's' && s->num == 111) {
    for (int r = 0; r < 5; r++) {
      int b = new_block('s', 64, 64);
      paint_overlay_row(&g_blocks[b].im, r, 5);
      for (int i = 0; i < 7; i++) add_piece(s, b, 64 * i, 64 * r);
    }
    return 1;
  }
  // Here the box itself becomes the block. Testing it first gives a message that names the sprite,
  // where new_block would end the program naming only the size.
  if (s->w % CELL || s->h % CELL) {
    fprintf(stderr, "sysart: sprite %d: a one-piece box must be whole cells\n", s->num);
    return 0;
  }
  int b = new_block(s->set, s->w, s->h);
  if (!paint_sprite(s->set, s->num, &g_blocks[b].im)) {
    fprintf(stderr, "sysart: no picture for %s sprite %d\n", s->set == 's' ? "sys" : "psel", s->num);
    return 0;
  }
  add_piece(s, b, 0, 0);
  return 1;
}

// The pieces must cover the table's box around the table's anchor.
static int check_box(const sprite* s) {
  // Starts from an inside-out box, so the first piece sets all four edges; build has added at
  // least one piece by now.
  int x0 = 1 << 30, y0 = 1 << 30, x1 = -(1 << 30), y1 = -(1 << 30);
  for (int k = 0; k < s->count; k++) {
    const piece* p = &s->pieces[k];
    const image* im = &g_blocks[p->block].im;
    if (p->ofs_x < x0) x0 = p->ofs_x;
    if (p->ofs_y < y0) y0 = p->ofs_y;
    if (p->ofs_x + im->w > x1) x1 = p->ofs_x + im->w;
    if (p->ofs_y + im->h > y1) y1 = p->ofs_y + im->h;
  }
  // Offsets are relative to the anchor, so the leftmost piece must lie at -ax and the topmost at
  // -ay. An anchor of 32,60 needs a smallest offset of -32,-60.
  if (x0 != -s->ax || y0 != -s->ay || x1 - x0 != s->w || y1 - y0 != s->h) {
    fprintf(stderr, "sysart: sprite %d covers %dx%d at %d,%d, the table says %dx%d at %d,%d\n",
            s->num, x1 - x0, y1 - y0, -x0, -y0, s->w, s->h, s->ax, s->ay);
    return 0;
  }
  return 1;
}

// ---- packing -----------------------------------------------------------------------------------

static unsigned char g_used[SYS_SHEETS + PSEL_SHEETS][GRID][GRID];

// Coordinates and sizes are in cells, and `sh` counts across both sets. The edge test comes first,
// as it keeps the loops inside the 32 x 32 grid.
static int fits(int sh, int cx, int cy, int cw, int ch) {
  if (cx + cw > GRID || cy + ch > GRID) return 0;
  for (int y = cy; y < cy + ch; y++)
    for (int x = cx; x < cx + cw; x++)
      if (g_used[sh][y][x]) return 0;
  return 1;
}

static void mark(int sh, int cx, int cy, int cw, int ch) {
  for (int y = cy; y < cy + ch; y++)
    for (int x = cx; x < cx + cw; x++) g_used[sh][y][x] = 1;
}

static int pack(char set) {
  // The sets share g_used: system sheets take planes 0 to 2 and the select sheet plane 3. `first`
  // turns a sheet number within the set into its plane.
  int first = set == 's' ? 0 : SYS_SHEETS, n = set == 's' ? SYS_SHEETS : PSEL_SHEETS;
  // Tallest first, then widest, then in table order: a fixed order, fixed sheets.
  int order[MAX_BLOCKS], m = 0;
  for (int k = 0; k < g_nblocks; k++)
    if (g_blocks[k].set == set && g_blocks[k].sheet < 0) order[m++] = k;
  // Insertion sort over block indices. Equal sizes stop the inner loop, so they keep their table
  // order and the same table packs the same way each time.
  for (int i = 1; i < m; i++)
    for (int j = i; j > 0; j--) {
      const image* a = &g_blocks[order[j - 1]].im;
      const image* b = &g_blocks[order[j]].im;
      if (a->h > b->h || (a->h == b->h && a->w >= b->w)) break;
      int t = order[j];
      order[j] = order[j - 1];
      order[j - 1] = t;
    }
  for (int i = 0; i < m; i++) {
    block* b = &g_blocks[order[i]];
    int cw = b->im.w / CELL, ch = b->im.h / CELL, done = 0;
    // Takes the first free spot, going by sheet, then row, then column. Small blocks, coming last,
    // can fill gaps that larger ones left on earlier sheets.
    for (int sh = 0; sh < n && !done; sh++)
      for (int cy = 0; cy < GRID && !done; cy++)
        for (int cx = 0; cx < GRID && !done; cx++)
          if (fits(first + sh, cx, cy, cw, ch)) {
            mark(first + sh, cx, cy, cw, ch);
            // Stored without `first`, since the sprite lists and write_sheet number sheets within
            // the set.
            b->sheet = sh;
            b->cx = cx;
            b->cy = cy;
            done = 1;
          }
    if (!done) {
      fprintf(stderr, "sysart: the %s sheets are full\n", set == 's' ? "system" : "select");
      return 0;
    }
  }
  return 1;
}

// ---- writing -----------------------------------------------------------------------------------

static int write_sheet(const char* path, int first_block_sheet, char set, const image* extra,
                       int ex, int ey) {
  uint8_t* px = (uint8_t*)calloc((size_t)SHEET * SHEET, 4);
  if (!px) return 0;
  image sheet = img_new(SHEET, SHEET);
  // The extra picture goes straight into the sheet, with no block behind it. Its cells must have
  // been marked before packing, or blocks copied afterwards would overwrite it.
  if (extra)
    for (int j = 0; j < extra->h; j++)
      for (int i = 0; i < extra->w; i++) sheet.px[(size_t)(ey + j) * SHEET + ex + i] = extra->px[(size_t)j * extra->w + i];
  for (int k = 0; k < g_nblocks; k++) {
    const block* b = &g_blocks[k];
    if (b->set != set || b->sheet != first_block_sheet) continue;
    for (int j = 0; j < b->im.h; j++)
      for (int i = 0; i < b->im.w; i++)
        sheet.px[(size_t)(b->cy * CELL + j) * SHEET + b->cx * CELL + i] = b->im.px[(size_t)j * b->im.w + i];
  }
  for (int k = 0; k < SHEET * SHEET; k++) {
    rgba c = sheet.px[k];
    // Rounds to the nearest step, so 0.5 becomes 128. The clamps matter because a value outside
    // 0..1 would wrap around when narrowed to a byte.
    int a = (int)(c.a * 255.0f + 0.5f);
    if (a < 0) a = 0;
    if (a > 255) a = 255;
    uint8_t* o = &px[(size_t)k * 4];
    if (a == 0) continue;  // fully clear texels stay black: the files stay small
    float v[3] = {c.r, c.g, c.b};
    for (int q = 0; q < 3; q++) {
      int x = (int)(v[q] * 255.0f + 0.5f);
      o[q] = (uint8_t)(x < 0 ? 0 : (x > 255 ? 255 : x));
    }
    o[3] = (uint8_t)a;
  }
  int ok = pl_image_write_png_rgba(path, SHEET, SHEET, px);
  img_free(&sheet);
  free(px);
  if (!ok) fprintf(stderr, "sysart: cannot write %s\n", path);
  return ok;
}

// Lists the set's sheets, then its sprites. pack must have run for this set, as the piece lines
// carry each block's sheet and cell.
static int write_set(const char* path, char set, const char* sheet_stem, int sheets,
                     const char* header) {
  FILE* fp = fopen(path, "wb");
  if (!fp) {
    fprintf(stderr, "sysart: cannot write %s\n", path);
    return 0;
  }
  fprintf(fp, "%s", header);
  fprintf(fp, "#BMPDEFINE\n");
  // The last system sheet is stored scrambled (the build scrambles it beside the
  // plain one), so the start-up load reads both forms.
  for (int k = 0; k < sheets; k++) {
    if (set == 's' && k == sheets - 1)
      fprintf(fp, "#LOAD system\\%s%d.png.zqf %d\n", sheet_stem, k, k);
    else
      fprintf(fp, "#PURELOAD system\\%s%d.png %d\n", sheet_stem, k, k);
  }
  fprintf(fp, "#BMPDEFINEEND\n");
  // Sprites in rising number.
  for (int num = 0; num < 512; num++)
    for (int k = 0; k < g_nsprites; k++) {
      const sprite* s = &g_sprites[k];
      if (s->set != set || s->num != num) continue;
      fprintf(fp, "; %d: %s\n", s->num, s->what);
      fprintf(fp, "#SPRITE %d %d\n", s->num, s->count);
      for (int p = 0; p < s->count; p++) {
        const piece* pc = &s->pieces[p];
        const block* b = &g_blocks[pc->block];
        // A piece line holds the offset in pixels, the sheet, then the cell position and size in
        // cells. An 80 x 80 block at pixel 160,0 is written as cell 10,0 and size 5,5.
        fprintf(fp, "%d %d %d %d %d %d %d 0 0 0 0 0 0 0 0\n", pc->ofs_x, pc->ofs_y, b->sheet, b->cx,
                b->cy, b->im.w / CELL, b->im.h / CELL);
      }
    }
  fprintf(fp, "#SPRITEALLEND\n");
  // Output is buffered, so a full disk may show only when the file is closed; the result of fclose
  // therefore decides success.
  int ok = fclose(fp) == 0;
  return ok;
}

int main(int argc, char** argv) {
  if (argc != 5) {
    fprintf(stderr, "usage: %s <sprite table> <font file> <data tree> <datasrc/chars>\n", argv[0]);
    return 2;
  }
  if (!read_table(argv[1]) || !art_read_cast(argv[4])) return 1;
  if (!text_init(argv[2])) {
    fprintf(stderr, "sysart: cannot open the font %s\n", argv[2]);
    return 1;
  }
  for (int k = 0; k < g_nsprites; k++)
    if (!build(&g_sprites[k]) || !check_box(&g_sprites[k])) return 1;

  // The tunnel texture owns the corner of its sheet.
  image tunnel = img_new(TUNNEL_W, TUNNEL_H);
  paint_tunnel(&tunnel);
  // Reserves 18 x 8 cells. This has to come before pack('s'), which would otherwise hand the
  // corner to a block.
  mark(TUNNEL_SHEET, 0, 0, TUNNEL_W / CELL, TUNNEL_H / CELL);
  if (!pack('s') || !pack('p')) return 1;

  char dir[1024], path[1100];
  snprintf(dir, sizeof dir, "%s/system", argv[3]);
  // mkdir makes one level at a time, so the parent comes first. Failure is ignored because the
  // directories may already exist from an earlier run.
  mkdir(argv[3], 0755);
  mkdir(dir, 0755);
  for (int k = 0; k < SYS_SHEETS; k++) {
    snprintf(path, sizeof path, "%s/sysart%d.png", dir, k);
    if (!write_sheet(path, k, 's', k == TUNNEL_SHEET ? &tunnel : nullptr, 0, 0)) return 1;
  }
  for (int k = 0; k < PSEL_SHEETS; k++) {
    snprintf(path, sizeof path, "%s/pselart%d.png", dir, k);
    if (!write_sheet(path, k, 'p', nullptr, 0, 0)) return 1;
  }
  snprintf(path, sizeof path, "%s/sprite.txt", dir);
  if (!write_set(path, 's', "sysart", SYS_SHEETS,
                 "; The system sprites: head-up display, round intro and end, menus, lobby,\n"
                 "; chat and the super-art overlay. Written by tools/sysart from\n"
                 "; datasrc/system/SPRITES.txt; sheet 1 also carries the super-art tunnel\n"
                 "; texture in its corner (x 0-288, y 0-128).\n"))
    return 1;
  snprintf(path, sizeof path, "%s/pselsprite.txt", dir);
  if (!write_set(path, 'p', "pselart", PSEL_SHEETS,
                 "; The character-select sprites: portraits 0-7 and their decide flashes\n"
                 "; 10-17. Written by tools/sysart from datasrc/system/SPRITES.txt.\n"))
    return 1;
  img_free(&tunnel);
  for (int k = 0; k < g_nblocks; k++) img_free(&g_blocks[k].im);
  text_close();
  return 0;
}
