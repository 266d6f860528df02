// Text: free text wrapped inside a rectangle with a TrueType font, and captions
// with the bitmap font sheet "system\font.png".
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "devstate.h"
#include "pl_codepage.h"
#include "pl_files.h"
#include "pl_font.h"
#include "render.h"

// ---- device state ---------------------------------------------------------------

static const int k_rs[9] = {PL_RS_ZENABLE,   PL_RS_SRCBLEND,         PL_RS_DESTBLEND,
                            PL_RS_CULLMODE,  PL_RS_ALPHAREF,         PL_RS_ALPHAFUNC,
                            PL_RS_LIGHTING,  PL_RS_ALPHABLENDENABLE, PL_RS_ALPHATESTENABLE};
static const int k_tss[6] = {PL_TSS_COLOROP, PL_TSS_COLORARG1, PL_TSS_COLORARG2,
                             PL_TSS_ALPHAOP, PL_TSS_ALPHAARG1, PL_TSS_ALPHAARG2};
static const int k_samp[4] = {PL_SAMP_ADDRESSU, PL_SAMP_ADDRESSV, PL_SAMP_MAGFILTER,
                              PL_SAMP_MINFILTER};

void devstate_save(devstate_saved* s) {
  for (int i = 0; i < 9; i++) s->rs[i] = pl_gfx_get_render_state(k_rs[i]);
  for (int i = 0; i < 6; i++) s->tss[i] = pl_gfx_get_texture_stage_state(0, k_tss[i]);
  for (int i = 0; i < 4; i++) s->samp[i] = pl_gfx_get_sampler_state(0, k_samp[i]);
  s->tex = pl_gfx_get_texture(0);
}

void devstate_restore(const devstate_saved* s) {
  for (int i = 0; i < 9; i++) {
    if (pl_gfx_get_render_state(k_rs[i]) != s->rs[i]) pl_gfx_set_render_state(k_rs[i], s->rs[i]);
  }
  for (int i = 0; i < 6; i++) {
    if (pl_gfx_get_texture_stage_state(0, k_tss[i]) != s->tss[i]) {
      pl_gfx_set_texture_stage_state(0, k_tss[i], s->tss[i]);
    }
  }
  for (int i = 0; i < 4; i++) {
    if (pl_gfx_get_sampler_state(0, k_samp[i]) != s->samp[i]) {
      pl_gfx_set_sampler_state(0, k_samp[i], s->samp[i]);
    }
  }
  if (pl_gfx_get_texture(0) != s->tex) pl_gfx_set_texture(0, s->tex);
}

// ---- free text ---------------------------------------------------------------------

char font_face_path[FONT_PATH_SIZE] = "/usr/share/fonts/truetype/vlgothic/VL-Gothic-Regular.ttf";

static pl_font* fontset;

// Rasterised texts, reused while a screen draws the same text frame after frame.
// Room for every text a screen shows at once (a full lobby: its chat lines, the
// names and the messages); past that the one drawn longest ago makes way.
enum { TEXT_CACHE = 128, TEXT_MAX_SIDE = 2048 };
typedef struct text_entry {
  char* text;  // null = unused
  uint32_t hash;
  int w, h;
  pl_texture* tex;
  unsigned stamp;
} text_entry;
static text_entry text_cache[TEXT_CACHE];
static unsigned text_clock;

static void text_cache_clear(void) {
  for (int i = 0; i < TEXT_CACHE; i++) {
    free(text_cache[i].text);
    pl_tex_release(text_cache[i].tex);
    memset(&text_cache[i], 0, sizeof text_cache[i]);
  }
}

// The face the build copies into the data tree; font_face_path is the system's.
static const char font_face_tree_path[] = "system\\face.ttf";

int32_t InitFont(void) {
  static bool missing_named;
  if (fontset) return 1;
  char tree[FONT_PATH_SIZE];
  const int flags = PL_FONT_BOLD | PL_FONT_CELL_HEIGHT;
  if (pl_path_map(font_face_tree_path, tree, sizeof tree))
    fontset = pl_font_open(tree, FONT_CELL_HEIGHT, flags);
  if (!fontset) fontset = pl_font_open(font_face_path, FONT_CELL_HEIGHT, flags);
  if (!fontset && !missing_named) {
    // Said once: a device reset asks again, and free text just stays away.
    missing_named = true;
    fprintf(stderr, "tovalune: no TrueType face at %s or %s; free text is not drawn\n",
            font_face_tree_path, font_face_path);
  }
  return fontset ? 1 : 0;
}

void ReleaseFont(void) {
  text_cache_clear();
  pl_font_close(fontset);
  fontset = nullptr;
}

void ResetFont(void) { text_cache_clear(); }

void debugprint(const char* info) { (void)info; }

// CP932 -> UTF-32, one character at a time where the whole text does not convert,
// so that a stray byte (a peer's name, a typing slip) costs only itself.
static int to_utf32(const char* s, size_t n, uint32_t* out, size_t cap) {
  int r = pl_cp932_to_utf32(s, n, out, cap);
  if (r >= 0) return r;
  size_t k = 0;
  for (size_t i = 0; i < n && k < cap;) {
    size_t len = pl_cp932_lead((unsigned char)s[i]) && i + 1 < n ? 2 : 1;
    uint32_t one[2];
    if (pl_cp932_to_utf32(s + i, len, one, 2) == 1) out[k++] = one[0];
    i += len;
  }
  return (int)k;
}

static bool is_wide(uint32_t cp) { return cp >= 0x100 && !(cp >= 0xFF61 && cp <= 0xFF9F); }
static bool is_space(uint32_t cp) { return cp == ' ' || cp == '\t' || cp == 0x3000; }

typedef struct placed {
  uint32_t cp;
  int x, line;
} placed;

// Lays the text out in lines of at most `width` pixels: breaks after blanks, on
// either side of a full-width character, at line ends, and inside a word only when
// the word alone is wider than a line. Returns the number of glyphs placed.
static int layout(const uint32_t* cps, int n, int width, placed* out) {
  int count = 0, x = 0, line = 0;
  bool wrapped = false;  // the line began at an automatic break: blanks there vanish
  int i = 0;
  while (i < n) {
    uint32_t c = cps[i];
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < n && cps[i + 1] == '\n') i++;
      i++;
      line++;
      x = 0;
      wrapped = false;
      continue;
    }
    if (is_space(c)) {
      int adv = pl_font_advance(fontset, c == '\t' ? ' ' : c);
      if (x > 0 && x + adv > width) {  // the blank breaks the line and is dropped
        line++;
        x = 0;
        wrapped = true;
      } else if (!(wrapped && x == 0)) {
        x += adv;
      }
      i++;
      continue;
    }
    // One word: a full-width character alone, or a run of other characters.
    int end = i + 1;
    if (!is_wide(c)) {
      while (end < n && !is_wide(cps[end]) && !is_space(cps[end]) && cps[end] != '\r' &&
             cps[end] != '\n') {
        end++;
      }
    }
    int ww = 0;
    for (int k = i; k < end; k++) ww += pl_font_advance(fontset, cps[k]);
    if (x > 0 && x + ww > width) {
      line++;
      x = 0;
    }
    for (int k = i; k < end; k++) {
      int adv = pl_font_advance(fontset, cps[k]);
      if (x > 0 && x + adv > width) {  // a word longer than a whole line
        line++;
        x = 0;
      }
      out[count].cp = cps[k];
      out[count].x = x;
      out[count].line = line;
      count++;
      x += adv;
    }
    wrapped = false;
    i = end;
  }
  return count;
}

// Coverage of the laid-out text as the alpha of white texels, clipped to w x h.
static void rasterise(const placed* p, int n, int w, int h, uint8_t* rgba) {
  for (size_t i = 0; i < (size_t)w * h; i++) {
    rgba[i * 4 + 0] = rgba[i * 4 + 1] = rgba[i * 4 + 2] = 255;
    rgba[i * 4 + 3] = 0;
  }
  int lh = pl_font_line_height(fontset), asc = pl_font_ascent(fontset);
  pl_glyph g;
  for (int i = 0; i < n; i++) {
    int base = p[i].line * lh + asc;
    if (p[i].line * lh >= h) break;
    if (!pl_font_glyph(fontset, p[i].cp, &g)) continue;
    for (int row = 0; row < g.height; row++) {
      int y = base - g.top + row;
      if (y < 0 || y >= h) continue;
      for (int col = 0; col < g.width; col++) {
        int x = p[i].x + g.left + col;
        if (x < 0 || x >= w) continue;
        uint8_t a = g.bitmap[row * g.pitch + col];
        uint8_t* d = &rgba[((size_t)y * w + x) * 4 + 3];
        if (a > *d) *d = a;
      }
    }
  }
}

static uint32_t text_hash(const char* s) {
  uint32_t h = 2166136261u;
  for (; *s; s++) h = (h ^ (unsigned char)*s) * 16777619u;
  return h;
}

static pl_texture* text_texture(const char* str, int w, int h) {
  text_clock++;
  const uint32_t hash = text_hash(str);
  int victim = 0;
  for (int i = 0; i < TEXT_CACHE; i++) {
    text_entry* e = &text_cache[i];
    if (e->text && e->hash == hash && e->w == w && e->h == h && strcmp(e->text, str) == 0) {
      e->stamp = text_clock;
      return e->tex;
    }
    if (!e->text) {
      if (text_cache[victim].text) victim = i;
    } else if (text_cache[victim].text && e->stamp < text_cache[victim].stamp) {
      victim = i;
    }
  }
  size_t len = strlen(str);
  uint32_t* cps = (uint32_t*)malloc((len + 1) * sizeof(uint32_t));
  placed* pos = (placed*)malloc((len + 1) * sizeof(placed));
  uint8_t* rgba = (uint8_t*)malloc((size_t)w * h * 4);
  pl_texture* tex = nullptr;
  if (cps && pos && rgba) {
    int n = to_utf32(str, len, cps, len + 1);
    int placed_n = layout(cps, n, w, pos);
    rasterise(pos, placed_n, w, h, rgba);
    text_entry* e = &text_cache[victim];
    char* copy = (char*)malloc(len + 1);
    if (copy) {
      memcpy(copy, str, len + 1);
      if (e->tex && e->w == w && e->h == h && pl_tex_update_rgba(e->tex, rgba)) {
        tex = e->tex;
      } else {
        pl_tex_release(e->tex);
        e->tex = nullptr;
        tex = pl_tex_create_rgba(w, h, rgba);
      }
      free(e->text);
      e->text = tex ? copy : nullptr;
      if (!tex) free(copy);
      e->tex = tex;
      e->hash = hash;
      e->w = w;
      e->h = h;
      e->stamp = text_clock;
    }
  }
  free(cps);
  free(pos);
  free(rgba);
  return tex;
}

void printstring(_RECT2D region, const char* str, int32_t r, int32_t g, int32_t b) {
  if (!str || !str[0] || !fontset) return;
  int w = region.right - region.left, h = region.bottom - region.top;
  if (w <= 0 || h <= 0) return;
  if (w > TEXT_MAX_SIDE) w = TEXT_MAX_SIDE;
  if (h > TEXT_MAX_SIDE) h = TEXT_MAX_SIDE;
  pl_texture* tex = text_texture(str, w, h);
  if (!tex) return;

  devstate_saved saved;
  devstate_save(&saved);
  // A textured quad like any other, whose glyph coverage (texture alpha) is
  // scaled by the colour's alpha, sampled without wrapping at its edges.
  set_quad_states(1);
  pl_gfx_set_texture_stage_state(0, PL_TSS_ALPHAOP, PL_TOP_MODULATE);
  pl_gfx_set_texture_stage_state(0, PL_TSS_ALPHAARG1, PL_TA_TEXTURE);
  pl_gfx_set_texture_stage_state(0, PL_TSS_ALPHAARG2, PL_TA_DIFFUSE);
  pl_gfx_set_sampler_state(0, PL_SAMP_ADDRESSU, PL_TADDRESS_CLAMP);
  pl_gfx_set_sampler_state(0, PL_SAMP_ADDRESSV, PL_TADDRESS_CLAMP);
  pl_gfx_set_sampler_state(0, PL_SAMP_MAGFILTER, PL_TEXF_POINT);
  pl_gfx_set_sampler_state(0, PL_SAMP_MINFILTER, PL_TEXF_POINT);

  uint32_t colour = 0xFF000000u | (uint32_t)(r & 0xFF) << 16 | (uint32_t)(g & 0xFF) << 8 |
                    (uint32_t)(b & 0xFF);
  float x0 = (float)region.left, y0 = (float)region.top;
  float x1 = x0 + (float)w, y1 = y0 + (float)h;
  float u0 = 0.5f / (float)w, u1 = ((float)w - 0.5f) / (float)w;
  float v0 = 0.5f / (float)h, v1 = ((float)h - 0.5f) / (float)h;
  pl_lvertex v[4] = {
      {x0 / 320.0f, y0 / 240.0f, 0.0f, colour, u0, v0},
      {x1 / 320.0f, y0 / 240.0f, 0.0f, colour, u1, v0},
      {x1 / 320.0f, y1 / 240.0f, 0.0f, colour, u1, v1},
      {x0 / 320.0f, y1 / 240.0f, 0.0f, colour, u0, v1},
  };
  pl_gfx_set_fvf(PL_FVF_XYZ | PL_FVF_DIFFUSE | PL_FVF_TEX1);
  pl_gfx_set_texture(0, tex);
  pl_gfx_draw_fan_up(2, v, (int)sizeof(pl_lvertex));
  devstate_restore(&saved);
}

// ---- bitmap font -------------------------------------------------------------------

stype font_sp;
sbody font_body;
int32_t font_size;
int32_t font_usable;
int32_t magindex;

const uint32_t palette[8] = {0xFF000000u, 0xFF6666FFu, 0xFF00FF66u, 0xFF66FFFFu,
                             0xFFFF6666u, 0xFFFF66FFu, 0xFFFFFF66u, 0xFFFFFFFFu};
const float magfont[6] = {1.0f, 1.2f, 1.4f, 1.6f, 1.8f, 2.0f};

// Cell k of the sheet holds the character of bytes 2k and 2k+1 (code page 932); a
// single-byte character is followed by a blank. Column k mod 32, row k / 32.
const char dispstr[DISPSTR_BYTES + 1] =
    // 0: full-width space
    "\x81\x40"
    // 1-55: hiragana
    "\x82\xA0\x82\xA2\x82\xA4\x82\xA6\x82\xA8\x82\xA9\x82\xAB\x82\xAD\x82\xAF\x82\xB1\x82\xB3\x82\xB5\x82\xB7\x82\xB9\x82\xBB\x82\xBD"  // あいうえおかきくけこさしすせそた
    "\x82\xBF\x82\xC2\x82\xC4\x82\xC6\x82\xC8\x82\xC9\x82\xCA\x82\xCB\x82\xCC\x82\xCD\x82\xD0\x82\xD3\x82\xD6\x82\xD9\x82\xDC\x82\xDD"  // ちつてとなにぬねのはひふへほまみ
    "\x82\xDE\x82\xDF\x82\xE0\x82\xE2\x82\xE4\x82\xE6\x82\xE7\x82\xE8\x82\xE9\x82\xEA\x82\xEB\x82\xED\x82\xF0\x82\xF1\x82\x9F\x82\xA1"  // むめもやゆよらりるれろわをんぁぃ
    "\x82\xA3\x82\xA5\x82\xA7\x82\xE1\x82\xE3\x82\xE5\x82\xC1"  // ぅぇぉゃゅょっ
    // 56-111: katakana
    "\x83\x41\x83\x43\x83\x45\x83\x47\x83\x49\x83\x4A\x83\x4C\x83\x4E\x83\x50\x83\x52\x83\x54\x83\x56\x83\x58\x83\x5A\x83\x5C\x83\x5E"  // アイウエオカキクケコサシスセソタ
    "\x83\x60\x83\x63\x83\x65\x83\x67\x83\x69\x83\x6A\x83\x6B\x83\x6C\x83\x6D\x83\x6E\x83\x71\x83\x74\x83\x77\x83\x7A\x83\x7D\x83\x7E"  // チツテトナニヌネノハヒフヘホマミ
    "\x83\x80\x83\x81\x83\x82\x83\x84\x83\x86\x83\x88\x83\x89\x83\x8A\x83\x8B\x83\x8C\x83\x8D\x83\x8F\x83\x92\x83\x93\x83\x40\x83\x42"  // ムメモヤユヨラリルレロワヲンァィ
    "\x83\x44\x83\x46\x83\x48\x83\x83\x83\x85\x83\x87\x83\x62\x83\x94"  // ゥェォャュョッヴ
    // 112-136: voiced hiragana
    "\x82\xAA\x82\xAC\x82\xAE\x82\xB0\x82\xB2\x82\xB4\x82\xB6\x82\xB8\x82\xBA\x82\xBC\x82\xBE\x82\xC0\x82\xC3\x82\xC5\x82\xC7\x82\xCE"  // がぎぐげござじずぜぞだぢづでどば
    "\x82\xD1\x82\xD4\x82\xD7\x82\xDA\x82\xCF\x82\xD2\x82\xD5\x82\xD8\x82\xDB"  // びぶべぼぱぴぷぺぽ
    // 137-161: voiced katakana
    "\x83\x4B\x83\x4D\x83\x4F\x83\x51\x83\x53\x83\x55\x83\x57\x83\x59\x83\x5B\x83\x5D\x83\x5F\x83\x61\x83\x64\x83\x66\x83\x68\x83\x6F"  // ガギグゲゴザジズゼゾダヂヅデドバ
    "\x83\x72\x83\x75\x83\x78\x83\x7B\x83\x70\x83\x73\x83\x76\x83\x79\x83\x7C"  // ビブベボパピプペポ
    // 162-169: marks
    "\x81\x5B\x81\x60\x81\x41\x81\x42\x81\x49\x81\x48\x81\x75\x81\x76"  // ー～、。！？「」
    // 170-187: single-byte marks
    "\x28\x20\x29\x20\x3A\x20\x3B\x20\x22\x20\x23\x20\x24\x20\x25\x20\x26\x20\x27\x20\x2B\x20\x2D\x20\x2A\x20\x2F\x20\x3D\x20\x5E\x20"  // ( ) : ; " # $ % & ' + - * / = ^
    "\x3C\x20\x3E\x20"  // < >
    // 188-189: middle dot, ellipsis
    "\x81\x45\x81\x63"  // ・…
    // 190: underscore
    "\x5F\x20"  // _
    // 191: yen
    "\x81\x8F"  // ￥
    // 192-229: comma, full stop, digits, capitals
    "\x2C\x20\x2E\x20\x30\x20\x31\x20\x32\x20\x33\x20\x34\x20\x35\x20\x36\x20\x37\x20\x38\x20\x39\x20\x41\x20\x42\x20\x43\x20\x44\x20"  // , . 0 1 2 3 4 5 6 7 8 9 A B C D
    "\x45\x20\x46\x20\x47\x20\x48\x20\x49\x20\x4A\x20\x4B\x20\x4C\x20\x4D\x20\x4E\x20\x4F\x20\x50\x20\x51\x20\x52\x20\x53\x20\x54\x20"  // E F G H I J K L M N O P Q R S T
    "\x55\x20\x56\x20\x57\x20\x58\x20\x59\x20\x5A\x20"  // U V W X Y Z
    // 230-303: kanji
    "\x90\xDD\x92\xE8\x8B\x4C\x98\x5E\x90\xDA\x91\xB1\x96\xBC\x91\x4F\x90\x6C\x90\x94\x8E\x9A\x8E\xE8\x93\xFC\x97\xCD\x8F\x6F\x8C\x88"  // 設定記録接続名前人数字手入力出決
    "\x96\xDF\x91\x49\x91\xF0\x8A\x4A\x8E\x6E\x8F\x49\x97\xB9\x92\x86\x8E\x7E\x8D\xC4\x93\x78\x93\xC7\x8D\x9E\x90\x56\x8F\xEE\x95\xF1"  // 戻選択開始終了中止再度読込新情報
    "\x97\x70\x8E\x67\x8C\xBB\x8D\xDD\x90\xB6\x90\xAC\x8E\x51\x89\xC1\x94\xD4\x8D\x86\x89\x9F\x89\xBA\x8F\xE3\x8D\xB6\x89\x45\x95\xFB"  // 用使現在生成参加番号押下上左右方
    "\x8C\xFC\x8D\x55\x8C\x82\x96\x68\x8C\xE4\x95\x4B\x8E\x45\x8B\x5A\x91\xCC\x8E\x9E\x8A\xD4\x8F\x9F\x95\x89\x94\x73\x88\xF8\x95\xAA"  // 向攻撃防御必殺技体時間勝負敗引分
    "\x90\xED\x91\xCE\x89\xF1\x8D\x87\x88\xEA\x93\xF1\x8E\x4F\x8E\x6C\x8C\xDC\x98\x5A"  // 戦対回合一二三四五六
    // 304: iteration mark
    "\x81\x58"  // 々
    // 305-385: kanji
    "\x8E\xB5\x94\xAA\x8B\xE3\x8F\x5C\x95\x53\x90\xE7\x96\x9C\x89\x7E\x94\x4E\x8C\x8E\x93\xFA\x95\x62\x91\xE5\x8F\xAC\x8B\xAD\x8E\xE3"  // 七八九十百千万円年月日秒大小強弱
    "\x96\x7B\x8B\x43\x8E\xD2\x89\xC6\x89\xEF\x8E\xD0\x93\x8C\x90\xBC\x93\xEC\x96\x6B\x8E\x52\x90\xEC\x93\x63\x91\xBA\x96\xD8\x97\xD1"  // 本気者家会社東西南北山川田村木林
    "\x90\x58\x89\xD4\x95\x97\x89\x5F\x89\x4A\x90\xE1\x8B\xF3\x8A\x43\x93\x87\x90\xCE\x8B\xE0\x8B\xE2\x90\xD4\x90\xC2\x94\x92\x8D\x95"  // 森花風雲雨雪空海島石金銀赤青白黒
    "\x8C\xF5\x89\x8A\x90\x85\x89\xCE\x93\x79\x93\x56\x92\x6E\x90\xAF\x96\xE9\x92\xA9\x92\x8B\x8F\x74\x89\xC4\x8F\x48\x93\x7E\x97\xB4"  // 光炎水火土天地星夜朝昼春夏秋冬龍
    "\x8C\xD5\x8B\x53\x90\x5F\x89\xA4\x8E\x71\x8F\x97\x92\x6A\x97\x46\x88\xA4\x90\x53\x96\xB2\x8C\x95\x8C\x9D\x8F\x52\x93\x8A\x8D\xC5"  // 虎鬼神王子女男友愛心夢剣拳蹴投最
    "\x8D\x82";  // 高

bool loadfont(const char* filename, int32_t pagenum) {
  memset(&font_body, 0, sizeof font_body);
  font_sp.count = 1;
  font_sp.body = &font_body;
  font_size = 16;
  font_usable = 0;
  if (pagenum < 0 || pagenum >= TEXTURE_SLOTS) return false;
  font_body.tex_slot = pagenum;
  if (pTexture[pagenum]) {
    pl_tex_release(pTexture[pagenum]);
    pTexture[pagenum] = nullptr;
  }
  if (!loadsprite(filename, &pTexture[pagenum], nullptr, LOADMODE_FONT)) return false;
  font_usable = 1;
  return true;
}

// Cell of every one-byte character and of every two-byte pair, worked out once
// from the glyph string (the first cell wins where a character stands twice).
static int16_t cell_of_byte[256];
static int16_t cell_of_pair[65536];
static bool cells_indexed;

static void index_cells(void) {
  for (int i = 0; i < 256; i++) cell_of_byte[i] = -1;
  for (int i = 0; i < 65536; i++) cell_of_pair[i] = -1;
  int end = 0;  // cells after the string's end stand for nothing
  while (end < DISPSTR_CELLS && dispstr[end * 2] != 0) end++;
  for (int k = end - 1; k >= 0; k--) {
    const unsigned char* c = (const unsigned char*)&dispstr[k * 2];
    cell_of_byte[c[0]] = (int16_t)k;
    cell_of_pair[c[0] << 8 | c[1]] = (int16_t)k;
  }
  cells_indexed = true;
}

// The cell of the character at s (1 or 2 bytes), or -1.
static int find_cell(const unsigned char* s, int len) {
  if (!cells_indexed) index_cells();
  return len == 2 ? cell_of_pair[s[0] << 8 | s[1]] : cell_of_byte[s[0]];
}

void printfont(_RECT2D area, float zx, float zy, const char* string) {
  magindex = 0;
  if (!font_usable || !string) return;
  const float size = (float)font_size;
  const int32_t right_limit = area.right - (int32_t)(size * zx);
  const int32_t bottom_limit = area.bottom - (int32_t)(size * zy);
  const unsigned char* s = (const unsigned char*)string;
  size_t remain = strlen(string);
  int32_t px = 0, py = 0;
  uint32_t colour = 0xFFFFFFFFu;
  devstate_saved saved;
  devstate_save(&saved);

  while (remain > 0) {
    if (s[0] == '#') {
      if (remain < 2) break;  // a lone "#" at the end has nothing to escape
      unsigned char e = s[1];
      s += 2;
      remain -= 2;
      if (e == 'n') {
        px = 0;
        py += (int32_t)(size * zy);
        if (area.top + py > bottom_limit) break;
      } else if (e >= '0' && e <= '7') {
        colour = palette[e - '0'];
      } else if (e == '+') {
        if (magindex < 5) magindex++;
      } else if (e == '-') {
        if (magindex > 0) magindex--;
      }
      continue;
    }
    if (s[0] == ' ') {
      s++;
      remain--;
      px += (int32_t)(size * zx / 2.0f);
      if (area.left + px > right_limit) {
        px = 0;
        py += (int32_t)(size * zy);
        if (area.top + py > bottom_limit) break;
      }
      continue;
    }
    int len = pl_cp932_lead(s[0]) ? 2 : 1;
    if ((size_t)len > remain) break;  // a lead byte cut off by the end of the text
    int k = find_cell(s, len);
    s += len;
    remain -= (size_t)len;
    if (k < 0) continue;
    const float mag = magfont[magindex];
    font_body.src_left = (k % 32) * font_size;
    font_body.src_top = (k / 32) * font_size;
    font_body.src_right = font_body.src_left + (len == 2 ? font_size : font_size / 2);
    font_body.src_bottom = font_body.src_top + font_size;
    putsprite(&font_sp, area.left + px, area.top + py, zx * mag, zy * mag, 0, colour,
              SPRITE_DIR_RIGHT, nullptr);
    px += (int32_t)(size * zx * mag / (len == 2 ? 1.0f : 2.0f));
    if (area.left + px > right_limit) {
      px = 0;
      py += (int32_t)(size * zy * mag);
      if (area.top + py > bottom_limit) break;
    }
  }
  devstate_restore(&saved);
}
