// The fighters as a player sees them, checked on the built data tree with the
// game's loaders: every drawing a script shows exists inside its sheet, the
// blows reach past the limbs that throw them, the lying and falling boxes fit
// the drawn body, side 2 is the same fighter in another costume, and the
// select portraits show the fighters of the match.
#include <gtest/gtest.h>
#include <math.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <vector>

#include "gamedata.h"
#include "objects.h"
#include "pl_image.h"
#include "render.h"
#include "texture_slots.h"

namespace {

const char* const kChars[8] = {"vidu", "zore", "voz", "daderu", "deroz", "vuru", "ridiz", "raze"};

std::vector<uint8_t> read_file(const std::string& path) {
  std::vector<uint8_t> out;
  FILE* f = fopen(path.c_str(), "rb");
  if (!f) return out;
  uint8_t buf[65536];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, f)) > 0) out.insert(out.end(), buf, buf + n);
  fclose(f);
  return out;
}

struct Rgba {
  int w = 0, h = 0;
  std::vector<uint8_t> px;
  const uint8_t* at(int x, int y) const { return &px[((size_t)y * w + x) * 4]; }
};

// A sheet decoded as the texture loader sees it, optionally through a palette.
Rgba decode(const std::string& path, const uint8_t* pal = nullptr) {
  Rgba r;
  std::vector<uint8_t> png = read_file(path);
  if (png.empty()) return r;
  if (pal) loadpalette(png.data(), png.size(), pal);
  uint8_t* p = pl_image_decode(png.data(), png.size(), &r.w, &r.h);
  if (!p) return r;
  r.px.assign(p, p + (size_t)r.w * r.h * 4);
  free(p);
  return r;
}

float dist(const uint8_t* a, const uint8_t* b) {
  float d = 0;
  for (int i = 0; i < 3; i++) d += (float)(a[i] - b[i]) * (float)(a[i] - b[i]);
  return sqrtf(d);
}

// Edges in pixels of the fight scale, as the judgement reads a box.
struct Edges {
  int left, right, top, bottom;
};
Edges edges(const int32_t* b) { return {b[0] - b[2], b[0] + b[2], b[1] - b[3], b[1] + b[3]}; }

class FighterArt : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(getcwd(old_cwd, sizeof old_cwd), nullptr);
    ASSERT_EQ(chdir(TV_DATA_DIR), 0) << TV_DATA_DIR;
    InitTexture();
    initsprite(p1sprite, SPRITE_TABLE_SIZE);
    initsprite(tobisprite, SPRITE_TABLE_SIZE);
    initsprite(pselsprite, PSELSPRITE_SIZE);
    initscript(p1script, SCRIPT_TABLE_SIZE);
    initapath(p1apath, SCRIPT_TABLE_SIZE);
  }
  void TearDown() override {
    freesprite(p1sprite, SPRITE_TABLE_SIZE);
    freesprite(tobisprite, SPRITE_TABLE_SIZE);
    freesprite(pselsprite, PSELSPRITE_SIZE);
    freescript(p1script, SCRIPT_TABLE_SIZE);
    freeapath(p1apath, SCRIPT_TABLE_SIZE);
    release_slots();
    ASSERT_EQ(chdir(old_cwd), 0);
  }
  void load(int c, int side) {
    std::string dir = std::string("char\\") + kChars[c] + "\\";
    std::string spr = dir + (side == 1 ? "sprite1p.txt" : "sprite2p.txt");
    freesprite(p1sprite, SPRITE_TABLE_SIZE);
    freescript(p1script, SCRIPT_TABLE_SIZE);
    freeapath(p1apath, SCRIPT_TABLE_SIZE);
    ASSERT_EQ(loadspritesrc(spr.c_str(), p1sprite, SPRITE_TABLE_SIZE, pTexture, 9), 0) << spr;
    ASSERT_EQ(loadpath((dir + "path.txt").c_str(), p1path, p1apath, p1script, p1tl), 0);
  }
  // The first attacking frame's sprite of a script.
  int active_sprite(int script) {
    for (int k = 0; k < p1tl[script]; k++) {
      const _SCRIPT& f = p1script[script][2 * k];
      const stype& s = p1sprite[f.sprite];
      if (s.body && s.body[0].attack_box[2] > 0) return f.sprite;
    }
    return -1;
  }
  char old_cwd[1024];
};

TEST_F(FighterArt, EveryDrawingAScriptShowsExistsAndLiesInsideItsSheet) {
  for (int c = 0; c < 8; c++) {
    SCOPED_TRACE(kChars[c]);
    for (int side = 1; side <= 2; side++) {
      load(c, side);
      int named = 0;
      for (int n = 0; n < SCRIPT_TABLE_SIZE; n++)
        for (int k = 0; k < p1tl[n]; k++) {
          const _SCRIPT& f = p1script[n][2 * k];
          for (int spr : {f.sprite, f.overlay_sprite}) {
            ASSERT_TRUE(spr >= 0 && spr < SPRITE_TABLE_SIZE) << n << ":" << k;
            ASSERT_TRUE(p1sprite[spr].body && p1sprite[spr].count >= 1)
                << "script " << n << " line " << k << " shows sprite " << spr;
          }
          named++;
        }
      EXPECT_GT(named, 500);
      int drawings = 0;
      for (int n = 0; n < SPRITE_TABLE_SIZE; n++) {
        const stype& s = p1sprite[n];
        if (!s.body) continue;
        drawings++;
        for (int p = 0; p < s.count; p++) {
          const sbody& b = s.body[p];
          SCOPED_TRACE("sprite " + std::to_string(n) + " piece " + std::to_string(p));
          EXPECT_GE(b.src_left, 0);
          EXPECT_GE(b.src_top, 0);
          EXPECT_LE(b.src_right, 512);
          EXPECT_LE(b.src_bottom, 512);
          EXPECT_LT(b.src_left, b.src_right);
          EXPECT_LT(b.src_top, b.src_bottom);
          EXPECT_TRUE(b.tex_slot >= 9 && b.tex_slot <= 16 && pTexture[b.tex_slot]);
        }
      }
      // More drawings than the key poses alone: the in-betweens are there.
      EXPECT_GT(drawings, 100);
    }
  }
}

// Reach: each blow's attack box passes the edge of the striking limb's own
// hurt box by a margin, larger for heavy blows and for heavy fighters; a heavy
// kick reaches further than a light one, the sweep further than the crouching
// light kick; the limb hurt box is the forearm or shin, not the whole limb.
TEST_F(FighterArt, BlowsReachPastTheLimbThatThrowsThem) {
  struct Blow {
    int script;
    bool heavy;
  };
  const Blow blows[] = {{7, false}, {8, true},  {10, false}, {12, true},
                        {17, false}, {15, false}, {16, true}};
  // Heavy fighters (power above 1.1 in their descriptions): voz and raze.
  const bool heavy_fighter[8] = {false, false, true, false, false, false, false, true};
  int hk_margin[8] = {0};
  for (int c = 0; c < 8; c++) {
    SCOPED_TRACE(kChars[c]);
    load(c, 1);
    std::map<int, int> reach;
    for (const Blow& b : blows) {
      SCOPED_TRACE("script " + std::to_string(b.script));
      int spr = active_sprite(b.script);
      ASSERT_GE(spr, 0);
      const stype& s = p1sprite[spr];
      ASSERT_EQ(s.count, 2) << "a blow has its limb's hurt box as a second piece";
      Edges atk = edges(s.body[0].attack_box), limb = edges(s.body[1].body_box),
            body = edges(s.body[0].body_box);
      int margin = atk.right - limb.right;
      // 3 texels for light blows, 5 for heavy ones (x2.4, truncated).
      EXPECT_GE(margin, b.heavy ? 12 : 7);
      if (heavy_fighter[c] && b.heavy) {
        EXPECT_GE(margin, 14);
      }
      if (b.script == 12) hk_margin[c] = margin;
      // The forearm or shin: it starts in front of the fighter's centre and
      // is no longer than the arm or leg's far half.
      EXPECT_GT(limb.left, 0);
      EXPECT_LT(limb.right - limb.left, (atk.right - body.left) * 3 / 4);
      reach[b.script] = atk.right;
    }
    EXPECT_GT(reach[12], reach[10]) << "heavy kick against light kick";
    EXPECT_GT(reach[16], reach[15]) << "sweep against crouching light kick";
  }
  EXPECT_GT(hk_margin[2], hk_margin[5]) << "voz's heavy kick reaches past its shin more than vuru's";
}

// Lying and falling drawings: the body box sits on the drawn body.
TEST_F(FighterArt, LyingAndFallingBoxesFitTheDrawnBody) {
  for (int c = 0; c < 8; c++) {
    SCOPED_TRACE(kChars[c]);
    load(c, 1);
    std::vector<int> sprites;
    for (int n : {67, 69, 70, 72})  // knock-down, air hit, hit lying, thrown
      for (int k = 0; k < p1tl[n]; k++) {
        const _SCRIPT& f = p1script[n][2 * k];
        if (f.status & (STATUS_DW | STATUS_JP)) sprites.push_back(f.sprite);
      }
    std::sort(sprites.begin(), sprites.end());
    sprites.erase(std::unique(sprites.begin(), sprites.end()), sprites.end());
    ASSERT_GE(sprites.size(), 3u);
    std::map<int, Rgba> sheets;
    for (int spr : sprites) {
      SCOPED_TRACE("sprite " + std::to_string(spr));
      const sbody& b = p1sprite[spr].body[0];
      int tex = b.tex_no;
      if (!sheets.count(tex))
        sheets[tex] = decode(std::string("char/") + kChars[c] + "/sheet" + std::to_string(tex) +
                             ".png");
      const Rgba& im = sheets[tex];
      ASSERT_EQ(im.w, 512);
      // The drawn pixels' bounds, in pixels of the fight scale from the anchor.
      int x0 = 1 << 20, x1 = -(1 << 20), y0 = 1 << 20, y1 = -(1 << 20);
      for (int y = b.src_top; y < b.src_bottom; y++)
        for (int x = b.src_left; x < b.src_right; x++)
          if (im.at(x, y)[3]) {
            x0 = std::min(x0, x - b.src_left + b.ofs_x);
            x1 = std::max(x1, x - b.src_left + b.ofs_x + 1);
            y0 = std::min(y0, y - b.src_top + b.ofs_y);
            y1 = std::max(y1, y - b.src_top + b.ofs_y + 1);
          }
      ASSERT_LT(x0, x1);
      const float z = 2.4f;
      Edges box = edges(b.body_box);
      // Inside the drawing (a texel and a half of slack) ...
      EXPECT_GE(box.left, (int)((x0 - 1.5f) * z));
      EXPECT_LE(box.right, (int)((x1 + 1.5f) * z));
      EXPECT_GE(box.top, (int)((y0 - 1.5f) * z));
      EXPECT_LE(box.bottom, (int)((y1 + 1.5f) * z));
      // ... and covering most of it.
      EXPECT_GE(box.right - box.left, (int)((x1 - x0) * z * 0.6f));
      EXPECT_GE(box.bottom - box.top, (int)((y1 - y0) * z * 0.5f));
    }
  }
}

// A projectile touches a fighter near its body, not a whole shot's length in
// front of it: its attack box ends close to its centre.
TEST_F(FighterArt, ProjectilesTouchAFighterNearItsBody) {
  ASSERT_EQ(loadspritesrc("effect\\sprite.txt", tobisprite, SPRITE_TABLE_SIZE, pTexture, 25), 0);
  int fronts[8];
  for (int c = 0; c < 8; c++) {
    load(c, 1);
    Edges stand = edges(p1sprite[p1script[0][0].sprite].body[0].body_box);
    fronts[c] = stand.right;
  }
  int shots = 0;
  for (int c = 0; c < 8; c++)
    for (int f = 0; f < 2; f++) {
      const stype& s = tobisprite[40 + 2 * c + f];
      if (!s.body) continue;
      shots++;
      Edges atk = edges(s.body[0].attack_box);
      EXPECT_GT(atk.right - atk.left, 0);
      EXPECT_LE(atk.right, 4) << kChars[c];
      // Contact, as the shot's centre closes in, comes within 60 pixels of the
      // defender's position for every defender (10 pixels for a tick's step).
      for (int d = 0; d < 8; d++) EXPECT_LE(atk.right + fronts[d] + 10, 60) << kChars[d];
    }
  EXPECT_GE(shots, 10);
}

// The sheets' palette: entries 2 to 4 the skin, 6 the outfit's main colour,
// 9 its second, 12 the hair.
struct Scheme {
  uint8_t skin[9], main[3], second[3], hair[3];
};

Scheme scheme_of(const uint8_t* pal) {
  Scheme s;
  memcpy(s.skin, pal + 3 * 2, 9);
  memcpy(s.main, pal + 3 * 6, 3);
  memcpy(s.second, pal + 3 * 9, 3);
  memcpy(s.hair, pal + 3 * 12, 3);
  return s;
}

// Hue in degrees and saturation 0..1, as a painter's colour wheel has them.
void hue_sat(const uint8_t* c, float* hue, float* sat) {
  int mx = std::max({c[0], c[1], c[2]}), mn = std::min({c[0], c[1], c[2]});
  float chroma = (float)(mx - mn);
  *sat = mx > 0 ? chroma / (float)mx : 0;
  if (chroma == 0) {
    *hue = 0;
    return;
  }
  float h;
  if (mx == c[0])
    h = fmodf((float)(c[1] - c[2]) / chroma + 6.0f, 6.0f);
  else if (mx == c[1])
    h = (float)(c[2] - c[0]) / chroma + 2.0f;
  else
    h = (float)(c[0] - c[1]) / chroma + 4.0f;
  *hue = h * 60.0f;
}

float hue_gap(float a, float b) {
  float d = fabsf(a - b);
  return std::min(d, 360.0f - d);
}

// How far apart two outfits look: the main and second colours together.
float scheme_gap(const Scheme& a, const Scheme& b) {
  float dm = dist(a.main, b.main), ds = dist(a.second, b.second);
  return sqrtf((dm * dm + ds * ds) / 2);
}

// Side 2 is the same fighter in another costume: skin and hair as on side 1,
// each outfit colour in its side-1 hue family (a grey stays a grey), yet far
// enough from side 1 to tell the two apart in a mirror match, and from both
// costumes of every other fighter.
TEST_F(FighterArt, SideTwoIsAnAlternateCostumeOfTheSameFighter) {
  Scheme sides[8][2];
  for (int c = 0; c < 8; c++) {
    std::string dir = std::string("char/") + kChars[c] + "/";
    std::vector<uint8_t> png = read_file(dir + "sheet0.png");
    uint8_t* plte = searchPLTE(png.data(), png.size());
    ASSERT_TRUE(plte) << kChars[c];
    sides[c][0] = scheme_of(plte);
    std::vector<uint8_t> pal = read_file(dir + "side2.pal");
    ASSERT_EQ(pal.size(), (size_t)PALETTE_BYTES);
    sides[c][1] = scheme_of(pal.data());
  }
  for (int c = 0; c < 8; c++) {
    SCOPED_TRACE(kChars[c]);
    const Scheme &one = sides[c][0], &two = sides[c][1];
    EXPECT_EQ(memcmp(one.skin, two.skin, sizeof one.skin), 0);
    EXPECT_LE(dist(one.hair, two.hair), 24.0f) << "the hair keeps its colour";
    const uint8_t* pieces[2][2] = {{one.main, two.main}, {one.second, two.second}};
    for (int k = 0; k < 2; k++) {
      SCOPED_TRACE(k == 0 ? "main colour" : "second colour");
      float h1, s1, h2, s2;
      hue_sat(pieces[k][0], &h1, &s1);
      hue_sat(pieces[k][1], &h2, &s2);
      if (s1 < 0.25f) {
        EXPECT_LT(s2, 0.3f) << "a grey or white stays one";
      } else {
        EXPECT_GE(s2, 0.25f);
        EXPECT_LE(hue_gap(h1, h2), 30.0f);
      }
    }
    EXPECT_GE(scheme_gap(one, two), 60.0f) << "a mirror match tells the sides apart";
  }
  for (int a = 0; a < 8; a++)
    for (int b = 0; b < 8; b++) {
      if (a == b) continue;
      for (int sb = 0; sb < 2; sb++) {
        SCOPED_TRACE(std::string(kChars[a]) + " side 2 against " + kChars[b] + " side " +
                     std::to_string(sb + 1));
        const Scheme &x = sides[a][1], &y = sides[b][sb];
        EXPECT_GE(dist(x.main, y.main), 60.0f);
        EXPECT_GE(scheme_gap(x, y), 70.0f);
      }
    }
  // Dark outfits stay readable on the darkest stage: no main colour near black.
  for (int c = 0; c < 8; c++)
    for (const Scheme& s : sides[c])
      for (const uint8_t* rgb : {s.main, s.second}) {
        float lum = 0.2126f * rgb[0] + 0.7152f * rgb[1] + 0.0722f * rgb[2];
        EXPECT_GE(lum, 40.0f) << kChars[c];
      }
}

// The most frequent colours of a fighter's standing drawing, most frequent first.
std::vector<std::array<uint8_t, 3>> main_colours(const Rgba& im, const sbody& b, int count) {
  std::map<uint32_t, int> hist;
  for (int y = b.src_top; y < b.src_bottom; y++)
    for (int x = b.src_left; x < b.src_right; x++) {
      const uint8_t* p = im.at(x, y);
      if (p[3] && p[0] + p[1] + p[2] > 120)  // not the outline
        hist[(uint32_t)p[0] << 16 | (uint32_t)p[1] << 8 | p[2]]++;
    }
  std::vector<std::pair<int, uint32_t>> v;
  for (auto& e : hist) v.push_back({e.second, e.first});
  std::sort(v.rbegin(), v.rend());
  std::vector<std::array<uint8_t, 3>> out;
  for (int i = 0; i < count && i < (int)v.size(); i++)
    out.push_back({(uint8_t)(v[i].second >> 16), (uint8_t)(v[i].second >> 8),
                   (uint8_t)v[i].second});
  return out;
}

// Pixels of the select portrait within `tol` of colour c.
int pixels_near(const Rgba& im, const stype& s, const uint8_t* c, float tol) {
  int n = 0;
  for (int p = 0; p < s.count; p++) {
    const sbody& b = s.body[p];
    for (int y = b.src_top; y < b.src_bottom; y++)
      for (int x = b.src_left; x < b.src_right; x++) {
        const uint8_t* q = im.at(x, y);
        if (q[3] > 200 && dist(q, c) <= tol) n++;
      }
  }
  return n;
}

TEST_F(FighterArt, SelectPortraitsShowTheFightersOfTheMatch) {
  ASSERT_EQ(loadspritesrc("system\\pselsprite.txt", pselsprite, PSELSPRITE_SIZE, pTexture, 25), 0);
  Rgba psel = decode("system/pselart0.png");
  ASSERT_EQ(psel.w, 512);
  std::vector<std::array<uint8_t, 3>> colours[8];
  for (int c = 0; c < 8; c++) {
    load(c, 1);
    const sbody& b = p1sprite[p1script[0][0].sprite].body[0];
    Rgba sheet = decode(std::string("char/") + kChars[c] + "/sheet" + std::to_string(b.tex_no) +
                        ".png");
    colours[c] = main_colours(sheet, b, 4);
    ASSERT_EQ(colours[c].size(), 4u);
  }
  for (int c = 0; c < 8; c++) {
    SCOPED_TRACE(kChars[c]);
    const stype& portrait = pselsprite[c];
    ASSERT_TRUE(portrait.body);
    ASSERT_EQ(portrait.body[0].tex_slot, 25);
    // At least three of the fighter's four main colours (outfit, skin, hair,
    // trousers, in the shades the drawing uses most) show in its portrait ...
    int score_own = 0, shown = 0;
    for (auto& col : colours[c]) {
      int n = pixels_near(psel, portrait, col.data(), 20);
      shown += n >= 12;
      score_own += std::min(n, 400);
    }
    EXPECT_GE(shown, 3);
    // ... and the portrait matches its own fighter better than any other.
    for (int o = 0; o < 8; o++) {
      if (o == c) continue;
      int score = 0;
      for (auto& col : colours[o]) score += std::min(pixels_near(psel, portrait, col.data(), 20), 400);
      EXPECT_GT(score_own, score) << "looks more like " << kChars[o];
    }
  }
}

// The cut-in portraits wear each fighter's own look (its description): the
// brawler shouts, the big one roars, the grappler grins, all three showing
// their teeth; the cool, the sneering and the stoic ones narrow their eyes,
// which the shouting, roaring and smiling ones open wide; and no two fighters
// share one face.
TEST_F(FighterArt, PortraitsWearEachFightersOwnExpression) {
  // Windows of the 192-texel portrait, measured on the pictures: the mouth and
  // the eyes (below the brows).
  struct Window {
    int x0, y0, x1, y1;
  };
  const Window mouth{72, 92, 112, 120}, eyes{62, 72, 122, 84};
  const uint8_t white[3] = {250, 250, 250};
  std::vector<uint8_t> mask[8];
  int teeth[8], eye_white[8];
  for (int c = 0; c < 8; c++) {
    SCOPED_TRACE(kChars[c]);
    load(c, 1);
    const stype& cut = p1sprite[90];
    ASSERT_TRUE(cut.body);
    const sbody& b = cut.body[0];
    Rgba sheet = decode(std::string("char/") + kChars[c] + "/sheet" + std::to_string(b.tex_no) +
                        ".png");
    ASSERT_GE(sheet.w, b.src_left + 192);
    auto count = [&](const Window& w, bool keep) {
      int n = 0;
      for (int y = w.y0; y < w.y1; y++)
        for (int x = w.x0; x < w.x1; x++) {
          const uint8_t* px = sheet.at(b.src_left + x, b.src_top + y);
          const bool lit = dist(px, white) < 4;
          const bool dark = px[0] + px[1] + px[2] < 90;
          n += lit;
          if (keep) mask[c].push_back((uint8_t)(lit ? 2 : dark ? 1 : 0));
        }
      return n;
    };
    teeth[c] = count(mouth, true);
    eye_white[c] = count(eyes, true);
  }
  enum { VIDU = 0, ZORE, VOZ, DADERU, DEROZ, VURU, RIDIZ, RAZE };
  for (int c : {VOZ, DADERU, RAZE}) EXPECT_GE(teeth[c], 8) << kChars[c] << " shows its teeth";
  for (int c : {VIDU, ZORE, DEROZ, RIDIZ})
    EXPECT_EQ(teeth[c], 0) << kChars[c] << " keeps its mouth shut";
  for (int wide : {DADERU, RAZE, VURU})
    for (int narrow : {ZORE, DEROZ, RIDIZ})
      EXPECT_GT(eye_white[wide], eye_white[narrow] + 10)
          << kChars[wide] << " against " << kChars[narrow];
  for (int a = 0; a < 8; a++)
    for (int b = a + 1; b < 8; b++) {
      int differ = 0;
      for (size_t i = 0; i < mask[a].size(); i++) differ += mask[a][i] != mask[b][i];
      EXPECT_GE(differ, 20) << kChars[a] << " and " << kChars[b] << " share one face";
    }
}

}  // namespace
