// Sprites as textured quads on the 640 x 480 design grid, and digit strings.
#include <math.h>

#include "render.h"

// Turns sprite tables into textured quads. A draw request arrives at putsprite, which sets the
// shared quad states, then places, clips and rotates each piece of the sprite and submits it as a
// fan of two triangles. put_system_sprite and putnumber only choose table entries and forward
// them, so placement and clipping are decided in one place. Device states and the bound texture
// are left as the last piece set them; nothing is restored afterwards.
void my_rotate(int32_t rot, float* x, float* y) {
  double a = (double)rot * 3.1415926 / 180.0;
  // Both inputs are copied first, because the second result still needs the old x after *x is
  // overwritten.
  double px = *x, py = *y;
  double c = cos(a), s = sin(a);
  *x = (float)(px * c - py * s);
  *y = (float)(px * s + py * c);
}

// The states every textured quad is drawn with, sprites and stage cells alike:
// point sampling, texture times vertex colour, alpha blending, and texels of
// alpha 0 left out.
void set_quad_states(int with_magfilter) {
  pl_gfx_set_render_state(PL_RS_ZENABLE, 1);
  pl_gfx_set_render_state(PL_RS_CULLMODE, PL_CULL_NONE);
  // With with_magfilter 0 the sampler keeps whatever filter was set before.
  if (with_magfilter) pl_gfx_set_sampler_state(0, PL_SAMP_MAGFILTER, PL_TEXF_NONE);
  pl_gfx_set_texture_stage_state(0, PL_TSS_COLOROP, PL_TOP_MODULATE);
  pl_gfx_set_texture_stage_state(0, PL_TSS_COLORARG1, PL_TA_TEXTURE);
  pl_gfx_set_texture_stage_state(0, PL_TSS_COLORARG2, PL_TA_DIFFUSE);
  pl_gfx_set_render_state(PL_RS_LIGHTING, 0);
  pl_gfx_set_render_state(PL_RS_ALPHABLENDENABLE, 1);
  pl_gfx_set_render_state(PL_RS_SRCBLEND, PL_BLEND_SRCALPHA);
  pl_gfx_set_render_state(PL_RS_DESTBLEND, PL_BLEND_INVSRCALPHA);
  pl_gfx_set_render_state(PL_RS_ALPHATESTENABLE, 1);
  pl_gfx_set_render_state(PL_RS_ALPHAREF, 0);
  pl_gfx_set_render_state(PL_RS_ALPHAFUNC, PL_CMP_GREATER);
}

namespace {


// One axis of a piece: screen edges `a` (near) and `b` (far) carry the texel
// coordinates `ta` and `tb`. Cuts the span to [lo, hi]; false when nothing is left.
bool clip_axis(float* a, float* b, float* ta, float* tb, float zoom, float lo, float hi) {
  float mn = *a < *b ? *a : *b;
  float mx = *a < *b ? *b : *a;
  // Merely touching a limit counts as outside. A zero-width span that passes this test lies
  // strictly inside the limits, so neither cut below runs and a zoom of 0 never reaches the
  // division.
  if (mn >= hi || mx <= lo) return false;
  float z = zoom < 0.0f ? -zoom : zoom;
  // The edge that lies low on screen is the near one unless mirrored or flipped.
  float* low = *a < *b ? a : b;
  float* high = *a < *b ? b : a;
  float* tlow = *a < *b ? ta : tb;
  float* thigh = *a < *b ? tb : ta;
  // Screen pixels cut become texels through the zoom. Edges 10 to 74 with texels 0 to 32 at zoom
  // 2, cut at lo = 20, lose 10 pixels, so the near texel becomes 5. Mirrored, the low edge is the
  // far one and its texel shrinks instead.
  float sign_low = low == a ? 1.0f : -1.0f;  // texels grow from near to far
  if (*low < lo) {
    float cut = lo - *low;
    *low = lo;
    *tlow += sign_low * (cut / z);
  }
  if (*high > hi) {
    float cut = *high - hi;
    *high = hi;
    *thigh -= sign_low * (cut / z);
  }
  return true;
}

}  // namespace

void putsprite(const stype* p, int32_t x, int32_t y, float zx, float zy, int32_t rot,
               uint32_t col, int32_t dir, const _RECT2D* clip) {
  if (!p || !p->body) return;
  set_quad_states(1);
  uint32_t vcol = 0xFFFFFFFFu;
  if (col != 0xFFFFFFFFu) {
    // Of the states set here, only ALPHAOP is not already set by set_quad_states; it lets the
    // alpha of col scale the texture's.
    pl_gfx_set_texture_stage_state(0, PL_TSS_ALPHAOP, PL_TOP_MODULATE);
    pl_gfx_set_texture_stage_state(0, PL_TSS_COLOROP, PL_TOP_MODULATE);
    pl_gfx_set_texture_stage_state(0, PL_TSS_COLORARG1, PL_TA_TEXTURE);
    pl_gfx_set_texture_stage_state(0, PL_TSS_COLORARG2, PL_TA_DIFFUSE);
    pl_gfx_set_render_state(PL_RS_ALPHABLENDENABLE, 1);
    pl_gfx_set_render_state(PL_RS_SRCBLEND, PL_BLEND_SRCALPHA);
    pl_gfx_set_render_state(PL_RS_DESTBLEND, PL_BLEND_INVSRCALPHA);
    vcol = col;
  }
  const float fx = (float)x, fy = (float)y;
  const bool right = (dir & SPRITE_DIR_RIGHT) != 0;
  const bool flip = (dir & SPRITE_DIR_FLIP) != 0;
  // No valid slot is -1, so the first drawn piece always binds its texture; later pieces rebind
  // only when the slot changes.
  int bound = -1;

  for (int i = 0; i < p->count; i++) {
    const sbody* b = &p->body[i];
    if (b->tex_slot < 0 || b->tex_slot >= TEXTURE_SLOTS) continue;
    // Offset and size both run away from the anchor in the facing direction. With x = 100, offset
    // 10, width 32 and zoom 2, a piece spans 120 to 184 facing right and 80 to 16 otherwise.
    float nx = right ? fx + (float)b->ofs_x * zx : fx - (float)b->ofs_x * zx;
    float ny = flip ? fy - (float)b->ofs_y * zy : fy + (float)b->ofs_y * zy;
    float w = (float)(b->src_right - b->src_left) * zx;
    float h = (float)(b->src_bottom - b->src_top) * zy;
    float fx2 = right ? nx + w : nx - w;
    float fy2 = flip ? ny - h : ny + h;
    float tl = (float)b->src_left, tr = (float)b->src_right;
    float tt = (float)b->src_top, tb = (float)b->src_bottom;
    // Clipping precedes rotation, so the limits apply to the unrotated piece.
    if (clip) {
      if (!clip_axis(&nx, &fx2, &tl, &tr, zx, (float)clip->left, (float)clip->right)) continue;
      if (!clip_axis(&ny, &fy2, &tt, &tb, zy, (float)clip->top, (float)clip->bottom)) continue;
    }
    // The half-texel inset puts the outer coordinates on the centres of the edge texels, keeping
    // neighbouring sheet images out: 0 to 32 becomes 0.5 to 31.5.
    float u0 = (tl + 0.5f) / (float)SHEET_SIZE, u1 = (tr - 0.5f) / (float)SHEET_SIZE;
    float v0 = (tt + 0.5f) / (float)SHEET_SIZE, v1 = (tb - 0.5f) / (float)SHEET_SIZE;
    float cx[4] = {nx, fx2, fx2, nx};
    float cy[4] = {ny, ny, fy2, fy2};
    const float cu[4] = {u0, u1, u1, u0};
    const float cv[4] = {v0, v0, v1, v1};
    pl_lvertex v[4];
    for (int k = 0; k < 4; k++) {
      if (rot != 0) {
        // The pivot is the sprite's anchor, not the piece's centre, so all pieces turn as one
        // body.
        float rx = cx[k] - fx, ry = cy[k] - fy;
        my_rotate(rot, &rx, &ry);
        cx[k] = rx + fx;
        cy[k] = ry + fy;
      }
      v[k].x = cx[k] / 320.0f;
      v[k].y = cy[k] / 240.0f;
      v[k].z = 0.0f;
      v[k].color = vcol;
      v[k].tu = cu[k];
      v[k].tv = cv[k];
    }
    pl_gfx_set_fvf(PL_FVF_XYZ | PL_FVF_DIFFUSE | PL_FVF_TEX1);
    if (b->tex_slot != bound) {
      pl_gfx_set_texture(0, pTexture[b->tex_slot]);
      bound = b->tex_slot;
    }
    pl_gfx_draw_fan_up(2, v, (int)sizeof(pl_lvertex));
  }
}

void put_system_sprite(int32_t n, int32_t x, int32_t y, float zx, float zy, int32_t rot,
                       uint32_t col, int32_t dir) {
  putsprite(sprite_entry(systemsprite, n), x, y, zx, zy, rot, col, dir, nullptr);
}

// Draws from the last digit leftwards, with x placing the units digit: 305 at x = 100 and pitch 16
// puts 5 at 100, 0 at 84 and 3 at 68. sp must hold the ten digits in order from start.
void putnumber(int32_t x, int32_t y, int32_t num, const stype* sp, int32_t start,
               int32_t pitch, int32_t zoomx, int32_t zoomy) {
  if (!sp) return;
  if (num < 0) num = 0;  // digits exist for 0..9 only
  // Zooms are percentages of double size: 100 gives 2.0, 50 gives 1.0.
  float zx = (float)(2.0 * zoomx / 100.0);
  float zy = (float)(2.0 * zoomy / 100.0);
  // The test comes last so that zero still draws one digit.
  do {
    int32_t d = num % 10;
    putsprite(&sp[start + d], x, y, zx, zy, 0, 0xFFFFFFFFu, SPRITE_DIR_RIGHT, nullptr);
    num /= 10;
    x -= pitch;
  } while (num > 0);
}
