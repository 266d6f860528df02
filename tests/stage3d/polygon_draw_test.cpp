// Polygon drawing on the recording device: which sets draw, the colour and
// slot caches, slots looked up at drawing time, and the alpha operation of
// texture stage 0 left to the sprite drawing.
#include <gtest/gtest.h>

#include <vector>

#include "stage3d_util.h"

namespace {

// Only what varies between test cells is listed here. fill_set gives each of its cells the same
// four corners and the same texture rectangle.
struct CellDef {
  uint32_t colour;
  int32_t slot;
};

// Fills set s with the given cells (unit quads).
void fill_set(_POLYSETTYPE* set, int32_t enable, const std::vector<CellDef>& cells) {
  // The old cells are freed first, so a set can be filled again. This needs cel to be NULL or a
  // heap block. An empty list leaves cel NULL and celnum 0.
  free(set->cel);
  set->cel = cells.empty() ? NULL : (_POLYCELTYPE*)calloc(cells.size(), sizeof(_POLYCELTYPE));
  set->celnum = (int32_t)cells.size();
  set->enable = enable;
  for (size_t i = 0; i < cells.size(); i++) {
    _POLYCELTYPE& c = set->cel[i];
    const float q[4][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    memcpy(c.pos, q, sizeof q);
    c.color = cells[i].colour;
    c.texno = cells[i].slot;
    // The texture rectangle is a start plus a size: u runs from 0.25 to 0.375 and v from 0.5 to
    // 0.5625. These are exact binary fractions, so the tests can compare floats for equality.
    c.tu = 0.25f;
    c.tv = 0.5f;
    c.tw = 0.125f;
    c.th = 0.0625f;
  }
}

class PolygonDraw : public ::testing::Test {
 protected:
  void SetUp() override {
    s3d::ensure_device();
    s3d::reset_tables();
    s3d::release_slots();
    // The sheets look alike; the tests tell them apart by texture id, not by colour.
    for (int i = 5; i < 9; i++) pTexture[i] = s3d::solid_sheet(255, 255, 255, 255);
  }
  void TearDown() override {
    pl_gfx_record(0);
    s3d::reset_tables();
    s3d::release_slots();
  }
};

TEST_F(PolygonDraw, OnlyEnableOneDraws) {
  fill_set(&polyobj[0], 0, {{0xFF000001u, 5}});
  fill_set(&polyobj[1], 1, {{0xFF000002u, 5}});
  fill_set(&polyobj[2], 2, {{0xFF000003u, 5}});
  fill_set(&polyobj[3], -1, {{0xFF000004u, 5}});
  // Enabled but without cells, so it adds no draw. Of the six sets, only 1 and 255 are left to
  // draw.
  fill_set(&polyobj[4], 1, {});
  fill_set(&polyobj[255], 1, {{0xFF000005u, 5}});
  pl_gfx_record(1);
  displaypolyset(NULL, 0);
  std::vector<pl_rec> draws = s3d::log_of(PL_REC_DRAW);
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_EQ(draws[0].v[0].color, 0xFF000002u);
  EXPECT_EQ(draws[1].v[0].color, 0xFF000005u);
  EXPECT_EQ(draws[0].nverts, 4);

  // The tunnel's call: only the first `total` sets of the given array.
  pl_gfx_record(1);
  // A count of 255 covers indices 0 to 254, so set 255 drops out and only set 1 draws.
  displaypolyset(polyobj, 255);
  EXPECT_EQ(s3d::log_of(PL_REC_DRAW).size(), 1u);
}

TEST_F(PolygonDraw, CellBecomesAFanOfItsCornersAndTexturePoints) {
  fill_set(&polyobj[0], 1, {{0x80FFFFFFu, 6}});
  pl_gfx_record(1);
  displaypolyset(NULL, 0);
  std::vector<pl_rec> draws = s3d::log_of(PL_REC_DRAW);
  ASSERT_EQ(draws.size(), 1u);
  const pl_lvertex* v = draws[0].v;
  // Corners run (0,0), (1,0), (1,1), (0,1). The texture width is therefore added at corners 1 and
  // 2, the height at corners 2 and 3.
  const float x[4] = {0, 1, 1, 0}, y[4] = {0, 0, 1, 1};
  const float u[4] = {0.25f, 0.375f, 0.375f, 0.25f}, t[4] = {0.5f, 0.5f, 0.5625f, 0.5625f};
  for (int k = 0; k < 4; k++) {
    SCOPED_TRACE(k);
    EXPECT_EQ(v[k].x, x[k]);
    EXPECT_EQ(v[k].y, y[k]);
    EXPECT_EQ(v[k].tu, u[k]);
    EXPECT_EQ(v[k].tv, t[k]);
    EXPECT_EQ(v[k].color, 0x80FFFFFFu);
  }
  EXPECT_EQ(draws[0].value, pl_tex_id(pTexture[6]));
  EXPECT_EQ(pl_gfx_get_render_state(PL_RS_ALPHAFUNC), (uint32_t)PL_CMP_GREATER);
  EXPECT_EQ(pl_gfx_get_render_state(PL_RS_ALPHATESTENABLE), 1u);
  EXPECT_EQ(pl_gfx_get_render_state(PL_RS_CULLMODE), (uint32_t)PL_CULL_NONE);
  EXPECT_EQ(pl_gfx_get_sampler_state(0, PL_SAMP_MAGFILTER), (uint32_t)PL_TEXF_NONE);
}

TEST_F(PolygonDraw, ColourAndSlotCaches) {
  const uint32_t W = 0xFFFFFFFFu, R = 0xFFFF0000u, G = 0x8000FF00u;
  struct Case {
    const char* name;
    std::vector<std::vector<CellDef>> sets;
    // White is in force at the start, so a white first cell costs nothing, while returning to
    // white later does: R, G, R, W makes four steps.
    int colour_steps;  // beyond the one at the start
    int binds;
  };
  const std::vector<Case> cases = {
      {"white first cell: no step", {{{W, 5}}}, 0, 1},
      {"one colour and slot: one step, one bind", {{{R, 5}, {R, 5}, {R, 5}}}, 1, 1},
      {"same slot across sets binds once", {{{R, 5}}, {{R, 5}}, {{R, 5}}}, 1, 1},
      {"alternating slots bind each time", {{{R, 5}, {R, 6}, {R, 5}}}, 1, 3},
      {"alternating colours step each time", {{{R, 5}, {G, 5}, {R, 5}, {W, 5}}}, 4, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    s3d::reset_tables();
    for (size_t s = 0; s < c.sets.size(); s++) fill_set(&polyobj[s], 1, c.sets[s]);
    // Two calls: the caches live for one call only.
    for (int call = 0; call < 2; call++) {
      // Recording starts afresh for each call, so the second call must show the same counts as the
      // first, not their sum.
      pl_gfx_record(1);
      displaypolyset(NULL, 0);
      // The state block sets the source blend once, every colour step once more.
      EXPECT_EQ(s3d::count_render_state(PL_RS_SRCBLEND), 2 + c.colour_steps);
      EXPECT_EQ((int)s3d::log_of(PL_REC_TEXTURE).size(), c.binds);
      size_t n = 0;
      for (const std::vector<CellDef>& set : c.sets) n += set.size();
      std::vector<pl_rec> draws = s3d::log_of(PL_REC_DRAW);
      ASSERT_EQ(draws.size(), n);
      // Draws come set by set and cell by cell, so one running index pairs each draw with its
      // cell.
      size_t d = 0;
      for (const std::vector<CellDef>& set : c.sets)
        for (const CellDef& cell : set) {
          // Checking the last corner shows that the colour reached beyond the first vertex.
          EXPECT_EQ(draws[d].v[3].color, cell.colour);
          EXPECT_EQ(draws[d].value, pl_tex_id(pTexture[cell.slot]));
          d++;
        }
    }
  }
}

TEST_F(PolygonDraw, SlotIsLookedUpWhenDrawn) {
  fill_set(&polyobj[0], 1, {{0xFFFFFFFFu, 7}});
  polyobj[0].cel[0].tex = pTexture[7];
  // A reload puts a new sheet into the slot and releases the old one.
  pl_texture* fresh = s3d::solid_sheet(1, 2, 3, 255);
  // The new sheet is created before the old one is released, so both are alive together and cannot
  // share an address. The cell's own tex still points at the old sheet, and drawing must not use
  // it.
  pl_tex_release(pTexture[7]);
  pTexture[7] = fresh;
  pl_gfx_record(1);
  displaypolyset(NULL, 0);
  std::vector<pl_rec> draws = s3d::log_of(PL_REC_DRAW);
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0].value, pl_tex_id(fresh));

  // The single-cell drawing too, and it remembers its slot across calls.
  put3dwork = -1;
  pl_gfx_record(1);
  // The same cell twice gives two draws but one bind; NULL adds no draw.
  put3dsprite(&polyobj[0].cel[0]);
  put3dsprite(&polyobj[0].cel[0]);
  put3dsprite(NULL);
  draws = s3d::log_of(PL_REC_DRAW);
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_EQ(draws[0].value, pl_tex_id(fresh));
  EXPECT_EQ(s3d::log_of(PL_REC_TEXTURE).size(), 1u);
  // put3dsprite divides the cell's texture numbers by 512, whereas displaypolyset takes them as
  // they are.
  EXPECT_EQ(draws[0].v[2].tu, (0.25f + 0.125f) / 512.0f);
  EXPECT_EQ(draws[0].v[0].color, 0xFFFFFFFFu);
  // Forgets the remembered slot, so that a later test starts with a bind of its own.
  put3dwork = -1;
}

TEST_F(PolygonDraw, AlphaOperationStaysAsTheSpritesLeftIt) {
  fill_set(&polyobj[0], 1, {{0x80FFFFFFu, 5}});
  const uint32_t before = pl_gfx_get_texture_stage_state(0, PL_TSS_ALPHAOP);
  pl_gfx_record(1);
  displaypolyset(NULL, 0);
  EXPECT_EQ(pl_gfx_get_texture_stage_state(0, PL_TSS_ALPHAOP), before);
  // The log is searched as well as the final value, because a change that was undone before the
  // end would leave the value equal.
  for (const pl_rec& r : s3d::log_of(PL_REC_TSS)) EXPECT_NE(r.a, PL_TSS_ALPHAOP);

  sbody piece = {};
  piece.src_right = 16;
  piece.src_bottom = 16;
  piece.tex_slot = 5;
  stype sprite = {1, &piece};
  putsprite(&sprite, 100, 100, 1.0f, 1.0f, 0, 0x80FFFFFFu, 1, NULL);
  // The second half means something only if the sprite really left MODULATE behind, hence the
  // ASSERT.
  ASSERT_EQ(pl_gfx_get_texture_stage_state(0, PL_TSS_ALPHAOP), (uint32_t)PL_TOP_MODULATE);
  pl_gfx_record(1);
  displaypolyset(NULL, 0);
  EXPECT_EQ(pl_gfx_get_texture_stage_state(0, PL_TSS_ALPHAOP), (uint32_t)PL_TOP_MODULATE);
  for (const pl_rec& r : s3d::log_of(PL_REC_TSS)) EXPECT_NE(r.a, PL_TSS_ALPHAOP);
}

}  // namespace
