// Drawing of polygon sets: every cell one textured, vertex-coloured quad sent
// from memory, with the colour and the bound slot cached across cells.
#include <stddef.h>

#include "render.h"
#include "stage3d.h"

int32_t put3dwork = -1;

static pl_texture* slot_texture(int32_t slot) {
  return (slot >= 0 && slot < TEXTURE_SLOTS) ? pTexture[slot] : NULL;
}


static void colour_step(pl_lvertex v[4], uint32_t colour) {
  pl_gfx_set_render_state(PL_RS_ALPHABLENDENABLE, 1);
  pl_gfx_set_render_state(PL_RS_SRCBLEND, PL_BLEND_SRCALPHA);
  pl_gfx_set_render_state(PL_RS_DESTBLEND, PL_BLEND_INVSRCALPHA);
  for (int k = 0; k < 4; k++) v[k].color = colour;
}

static void cell_vertices(pl_lvertex v[4], const _POLYCELTYPE* c, float u0, float v0, float u1,
                          float v1) {
  for (int k = 0; k < 4; k++) {
    v[k].x = c->pos[k][0];
    v[k].y = c->pos[k][1];
    v[k].z = c->pos[k][2];
  }
  v[0].tu = u0; v[0].tv = v0;
  v[1].tu = u1; v[1].tv = v0;
  v[2].tu = u1; v[2].tv = v1;
  v[3].tu = u0; v[3].tv = v1;
}

void displaypolyset(_POLYSETTYPE* initset, int32_t total) {
  if (initset == NULL) {
    initset = polyobj;
    total = POLYOBJ_MAX;
  }
  pl_lvertex v[4];
  uint32_t colour = 0xFFFFFFFFu;
  int32_t bound = -1;
  set_quad_states(1);
  colour_step(v, colour);
  for (int32_t s = 0; s < total; s++) {
    const _POLYSETTYPE* set = &initset[s];
    if (set->enable != 1 || set->cel == NULL) continue;
    for (int32_t i = 0; i < set->celnum; i++) {
      const _POLYCELTYPE* c = &set->cel[i];
      if (c->color != colour) {
        colour = c->color;
        colour_step(v, colour);
      }
      cell_vertices(v, c, c->tu, c->tv, c->tu + c->tw, c->tv + c->th);
      pl_gfx_set_fvf(PL_FVF_XYZ | PL_FVF_DIFFUSE | PL_FVF_TEX1);
      if (c->texno != bound) {
        // Looked up now, so a sheet reloaded into the slot shows at once.
        pl_gfx_set_texture(0, slot_texture(c->texno));
        bound = c->texno;
      }
      pl_gfx_draw_fan_up(2, v, (int)sizeof(pl_lvertex));
    }
  }
}

void put3dsprite(const _POLYCELTYPE* pc) {
  if (pc == NULL) return;
  pl_lvertex v[4];
  set_quad_states(0);
  if (pc->color == 0xFFFFFFFFu) {
    for (int k = 0; k < 4; k++) v[k].color = 0xFFFFFFFFu;
  } else {
    colour_step(v, pc->color);
  }
  cell_vertices(v, pc, pc->tu / 512.0f, pc->tv / 512.0f, (pc->tu + pc->tw) / 512.0f,
                (pc->tv + pc->th) / 512.0f);
  pl_gfx_set_fvf(PL_FVF_XYZ | PL_FVF_DIFFUSE | PL_FVF_TEX1);
  if (pc->texno != put3dwork) {
    // The slot, not the cell's remembered pointer: a reload may have released that.
    pl_gfx_set_texture(0, slot_texture(pc->texno));
    put3dwork = pc->texno;
  }
  pl_gfx_draw_fan_up(2, v, (int)sizeof(pl_lvertex));
}
