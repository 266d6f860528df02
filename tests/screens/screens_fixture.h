// The menu screens run headless in the built data tree: the null device records
// every quad, and the recorded quads are read back as "sprite n of the system
// (or select) set drawn at x, y with zoom and colour", so a test states what a
// player sees in the game's own terms.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <initializer_list>
#include <vector>

#include "app.h"
#include "audio.h"
#include "pl_gfx.h"
#include "pl_input.h"
#include "pl_window.h"
#include "render.h"
#include "screens.h"
#include "stagerec.h"

namespace screens_test {

// One recorded quad read back as a sprite. Position and zoom are not stored by the renderer:
// match_piece works them out from the quad's corners and the sprite's own table entry.
struct Drawn {
  char set;     // 's' system set, 'p' select set
  int sprite;
  float x, y;   // the anchor, design grid
  float zx, zy;
  // Taken from the quad's first vertex; alpha is the top byte, so tests read it with colour >> 24.
  uint32_t colour;
};

// Returned by reference so a test can set the time directly. SetUp does not reset it, so a value
// set by one test carries on into the next.
inline uint64_t& now() {
  static uint64_t t = 5000;
  return t;
}
inline uint64_t clock_fn() { return now(); }

class Screens : public ::testing::Test {
 protected:
  void SetUp() override {
    // Comes first because the voice and sprite files below are opened by relative paths.
    ASSERT_EQ(chdir(TV_DATA_DIR), 0) << TV_DATA_DIR;
    pl_set_test_clock(clock_fn);
    app_headless = 1;
    ASSERT_TRUE(pl_gfx_exists() || pl_gfx_create(PL_GFX_NULL, 640, 480));
    pD3D = &token_;
    pD3DDevice = &token_;
    drawableflag = 1;
    devlostsw = 0;
    runmode = _rstate{};
    stage = _STAGETYPE{};
    global_pause = 0;
    chatsw = 0;
    usable_joy_num = 0;
    for (int i = 0; i < 8; i++) p1joybuttonstate[i] = p2joybuttonstate[i] = 0;
    pl_audio_set_manual(44100);
    ASSERT_EQ(open_dsound(nullptr), 1);
    init_voice(systemvoice, VOICE_COUNT);
    ASSERT_EQ(loadvoicecfg("voice\\sysvoice.txt", systemvoice), VOICE_OK);
    // heard() skips a voice without a buffer, so a voice that failed to load would pass for
    // silence in the tests.
    for (int n : {4, 6, 7}) ASSERT_NE(systemvoice[n].buffer, nullptr) << "system voice " << n;
    InitMusic(nullptr);
    InitMIDILoader(nullptr);
    InitTexture();
    InitTextureSub();
    initsprite(systemsprite, SPRITE_TABLE_SIZE);
    initsprite(pselsprite, PSELSPRITE_SIZE);
    ASSERT_EQ(loadspritesrc("system\\sprite.txt", systemsprite, SPRITE_TABLE_SIZE, pTexture,
                            TEXBASE_SYSTEM), 0);
  }
  void TearDown() override {
    pl_gfx_record(0);
    freesprite(systemsprite, SPRITE_TABLE_SIZE);
    freesprite(pselsprite, PSELSPRITE_SIZE);
    freesprite(tobisprite, SPRITE_TABLE_SIZE);
    // Clearing each slot after its release keeps a second TearDown from releasing it again; some
    // tests call TearDown and SetUp inside their own body.
    for (int i = 0; i < TEXTURE_SLOTS; i++) {
      if (pTexture[i]) pl_tex_release(pTexture[i]);
      pTexture[i] = nullptr;
    }
    Close_Music();
    release_voice(systemvoice, VOICE_COUNT);
    close_dsound();
    pl_audio_set_manual(0);
    pD3D = pD3DDevice = nullptr;
    pl_set_test_clock(nullptr);
    app_headless = 0;
  }

  // Starts recording the next tick's drawing.
  void record() { pl_gfx_record(1); }

  // The sprites drawn since record(), in drawing order (piece 0 of each).
  std::vector<Drawn> drawn() const {
    std::vector<Drawn> out;
    // The texture in force is carried forward from the latest matching texture record, since
    // identify needs it for each draw. Quads that match no sprite's first piece are left out of
    // the result.
    unsigned bound = 0;
    for (int i = 0; i < pl_gfx_rec_count(); i++) {
      const pl_rec* r = pl_gfx_rec_get(i);
      if (r->kind == PL_REC_TEXTURE && r->a == 0) bound = r->value;
      if (r->kind != PL_REC_DRAW || r->nverts < 4) continue;
      Drawn d;
      if (identify(r, bound, &d)) out.push_back(d);
    }
    return out;
  }
  // Draws of one sprite.
  std::vector<Drawn> drawn_of(char set, int sprite) const {
    std::vector<Drawn> out;
    for (const Drawn& d : drawn())
      if (d.set == set && d.sprite == sprite) out.push_back(d);
    return out;
  }
  // Silences every system voice; heard() then names those started after.
  void hush() {
    for (vtp& v : systemvoice)
      if (v.buffer) {
        pl_sound_stop(v.buffer);
        pl_sound_rewind(v.buffer);
      }
  }
  // Lists voices by ascending number, not in the order they started.
  std::vector<int> heard() const {
    std::vector<int> out;
    for (int n = 0; n < VOICE_COUNT; n++)
      if (systemvoice[n].buffer && pl_sound_playing(systemvoice[n].buffer)) out.push_back(n);
    return out;
  }
  bool presented() const {
    for (int i = 0; i < pl_gfx_rec_count(); i++)
      if (pl_gfx_rec_get(i)->kind == PL_REC_PRESENT) return true;
    return false;
  }
  // Compares counts only, so an empty recording also passes as closed.
  bool scene_closed() const {
    int begins = 0, ends = 0;
    for (int i = 0; i < pl_gfx_rec_count(); i++) {
      int k = pl_gfx_rec_get(i)->kind;
      begins += k == PL_REC_BEGIN;
      ends += k == PL_REC_END;
    }
    return begins == ends;
  }

 private:
  static bool match_piece(const stype* s, const pl_rec* r, unsigned bound, Drawn* d) {
    if (!s->body || s->count == 0) return false;
    const sbody& b = s->body[0];
    if (!pTexture[b.tex_slot] || pl_tex_id(pTexture[b.tex_slot]) != bound) return false;
    // The corner is compared exactly, so this half-texel formula must give the same floats as the
    // drawing code, or nothing is identified.
    const float u0 = ((float)b.src_left + 0.5f) / (float)SHEET_SIZE;
    const float v0 = ((float)b.src_top + 0.5f) / (float)SHEET_SIZE;
    if (r->v[0].tu != u0 || r->v[0].tv != v0) return false;
    const float w = (float)(b.src_right - b.src_left), h = (float)(b.src_bottom - b.src_top);
    // A vertex unit is 320 grid units across and 240 down. A piece 40 wide whose corners are 0.25
    // apart spans 80, so zx is 2.
    d->zx = (r->v[1].x - r->v[0].x) * 320.0f / w;
    d->zy = (r->v[2].y - r->v[1].y) * 240.0f / h;
    // The piece's offset grows with the zoom, so zx and zy must be known first. With a left edge
    // at 80, an offset of -10 and a zoom of 2, the anchor is 100.
    d->x = r->v[0].x * 320.0f - (float)b.ofs_x * d->zx;
    d->y = r->v[0].y * 240.0f - (float)b.ofs_y * d->zy;
    d->colour = r->v[0].color;
    return true;
  }
  // The first match wins: the system set before the select set, and the lower number within a set.
  // Sprites sharing a texture and a top-left corner are all reported as the first of them.
  static bool identify(const pl_rec* r, unsigned bound, Drawn* d) {
    for (int n = 0; n < SPRITE_TABLE_SIZE; n++)
      if (match_piece(&systemsprite[n], r, bound, d)) {
        d->set = 's';
        d->sprite = n;
        return true;
      }
    for (int n = 0; n < PSELSPRITE_SIZE; n++)
      if (match_piece(&pselsprite[n], r, bound, d)) {
        d->set = 'p';
        d->sprite = n;
        return true;
      }
    return false;
  }
  char token_ = 0;
};

}  // namespace screens_test
