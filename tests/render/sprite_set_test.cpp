// Sprite-set files: every line form, the conversions of a piece, and refusal of
// numbers outside the tables.
#include <functional>

#include "render_util.h"

namespace {

// One piece line of 15 values: offset 1,2; sheet 0; cells x 2, y 3, 4 wide, 1 high; then four
// values for the attack box and four for the body box. The values differ enough that a swapped
// field shows in the checks.
const char* const P15 = "1 2 0 2 3 4 1 10 7 -3 0 1 2 3 4";

// Replaces each occurrence of `key` in a copy of `s`. The key must not be empty, or the search
// would match at every position.
std::string fill(std::string s, const std::string& key, const std::string& val) {
  // The search resumes behind the inserted text, so a value that contains its own key, such as
  // "\r\n" for "\n", is not expanded again without end.
  for (size_t at = 0; (at = s.find(key, at)) != std::string::npos; at += val.size()) {
    s.replace(at, key.size(), val);
  }
  return s;
}

// Gives each test its own folder with sheets and palette files, an empty sprite table and empty
// texture slots. Tests hand `load` a set file as text and then look at `table` and the global
// `pTexture`.
class SpriteSet : public ::testing::Test {
 protected:
  void SetUp() override {
    InitTexture();
    // The member array has no defined contents until this call, and both the loader and TearDown
    // work on it.
    initsprite(table, SPRITE_TABLE_SIZE);
    auto px = make_rgba(16, 16, [](int, int) { return 0xFF336699u; });
    img = dir.path("sheet.png");
    ASSERT_TRUE(pl_image_write_png_rgba(img.c_str(), 16, 16, px.data()));
    // A 256-entry paletted sheet and a palette file for it.
    std::vector<uint8_t> idx(16 * 16, 7);
    uint8_t rgb[768] = {}, pal[PALETTE_BYTES];
    // All pixels use index 7, so this one palette entry decides the whole sheet's colour: (200, 0,
    // 0) in the file itself.
    rgb[7 * 3] = 200;
    ASSERT_TRUE(pl_image_write_png_indexed(dir.path("pal.png").c_str(), 16, 16, idx.data(), rgb,
                                           256, nullptr, 0));
    rgb[7 * 3 + 1] = 100;
    pl_image_make_plte(rgb, pal);
    dir.write("good.pal", std::string((const char*)pal, sizeof pal));
    // A palette block is 768 colour bytes plus a 4-byte CRC, 772 in all, so this file lacks just
    // its last byte.
    dir.write("short.pal", std::string((const char*)pal, 771));
    // Flips one bit in the last CRC byte and leaves the colours intact, so that only the CRC check
    // can reject the palette.
    pal[771] ^= 1;
    dir.write("badcrc.pal", std::string((const char*)pal, sizeof pal));
    // The start of another palette: read in part over a palette in force, it
    // would break that one's CRC.
    rgb[7 * 3 + 2] = 50;
    // Rebuilds the whole block, which also undoes the flipped CRC bit; the file below is therefore
    // wrong only in its length.
    pl_image_make_plte(rgb, pal);
    dir.write("othershort.pal", std::string((const char*)pal, 771));
  }
  // Runs after a failed assertion in the test body too, so a test may stop early without leaving
  // its textures to the next one.
  void TearDown() override {
    freesprite(table, SPRITE_TABLE_SIZE);
    release_slots();
  }
  // Returns the loader's result: 0 for success, -1 for a refused file. With the default `base` of
  // 1, sheet number n lands in slot n + 1. `number` is the table length the loader is told, which
  // may be smaller than the real table.
  int load(const std::string& text, int32_t base = 1, int32_t number = SPRITE_TABLE_SIZE) {
    // {PAL} becomes the folder with its closing slash, so "{PAL}good.pal" is a full path. set.txt
    // is overwritten by each call.
    std::string t = fill(fill(fill(text, "{IMG}", img), "{PAL}", dir.path("")), "{P}", P15);
    std::string f = dir.write("set.txt", t);
    return loadspritesrc(f.c_str(), table, number, pTexture, base);
  }
  ScratchDir dir;
  std::string img;
  stype table[SPRITE_TABLE_SIZE];
};

// Loads the plain sheet as sheet 0 and closes the load section, so a case can go on directly with
// its #SPRITE lines.
const char* const HEAD = "#BMPDEFINE\n#PURELOAD {IMG} 0\n#BMPDEFINEEND\n";

// One set file with its expected result. `check` may be null; otherwise it gets the table after
// the load, also when the load failed, so it can look at what a refused file left behind.
struct SetCase {
  const char* name;
  std::string text;
  int result;
  std::function<void(const stype*)> check;
};

TEST_F(SpriteSet, LineFormsAndTheirResults) {
  const std::string H = HEAD;
  const SetCase cases[] = {
      {"piece of cells 2,3,4,1 with 15 values", H + "#SPRITE 3 1\n{P}\n#SPRITEALLEND\n", 0,
       [](const stype* t) {
         const sbody& b = t[3].body[0];
         EXPECT_EQ(t[3].count, 1);
         EXPECT_EQ(b.ofs_x, 1);
         EXPECT_EQ(b.ofs_y, 2);
         // A cell is 16 pixels: left 2 * 16 = 32, top 3 * 16 = 48, right (2 + 4) * 16 = 96, bottom
         // (3 + 1) * 16 = 64.
         EXPECT_EQ(b.src_left, 32);
         EXPECT_EQ(b.src_top, 48);
         EXPECT_EQ(b.src_right, 96);
         EXPECT_EQ(b.src_bottom, 64);
         // Box values are scaled by 2.4 and cut towards zero: 10 gives 24, 7 gives 16 (from 16.8),
         // -3 gives -7 (from -7.2) and 4 gives 9 (from 9.6).
         const int32_t atk[4] = {24, 16, -7, 0}, body[4] = {2, 4, 7, 9};
         for (int i = 0; i < 4; i++) {
           EXPECT_EQ(b.attack_box[i], atk[i]);
           EXPECT_EQ(b.body_box[i], body[i]);
           // The third box has no values on a 15-value line and must read as zeros.
           EXPECT_EQ(b.box3[i], 0);
         }
         // The piece holds the final slot, base 1 + sheet 0, not the number written in the file.
         EXPECT_EQ(b.tex_slot, 1);
       }},
      {"19 values fill the third box", H + "#SPRITE 0 1\n{P} 5 -5 1 0\n#SPRITEALLEND\n", 0,
       [](const stype* t) {
         // The same factor of 2.4 applies: 5 gives 12, -5 gives -12, and 1 gives 2.
         EXPECT_EQ(t[0].body[0].box3[0], 12);
         EXPECT_EQ(t[0].body[0].box3[1], -12);
         EXPECT_EQ(t[0].body[0].box3[2], 2);
       }},
      {"16 values", H + "#SPRITE 0 1\n{P} 1\n#SPRITEALLEND\n", -1, nullptr},
      {"17 values", H + "#SPRITE 0 1\n{P} 1 1\n#SPRITEALLEND\n", -1, nullptr},
      {"18 values", H + "#SPRITE 0 1\n{P} 1 1 1\n#SPRITEALLEND\n", -1, nullptr},
      {"14 values", H + "#SPRITE 0 1\n1 2 0 2 3 4 1 10 7 -3 0 1 2 3\n#SPRITEALLEND\n", -1,
       nullptr},
      {"short #LOAD fails", "#BMPDEFINE\n#LOAD {IMG}\n#BMPDEFINEEND\n#SPRITEALLEND\n", -1,
       nullptr},
      {"short #EXLOAD fails", "#BMPDEFINE\n#EXLOAD {IMG}\n#BMPDEFINEEND\n#SPRITEALLEND\n", -1,
       nullptr},
      {"short #PURELOAD is ignored", "#BMPDEFINE\n#PURELOAD {IMG}\n#BMPDEFINEEND\n#SPRITEALLEND\n",
       0, [](const stype*) { EXPECT_EQ(pTexture[1], nullptr); }},
      {"#PURELOAD with five values loads",
       "#BMPDEFINE\n#PURELOAD {IMG} 2 7 7\n#BMPDEFINEEND\n#SPRITEALLEND\n", 0,
       [](const stype*) {
         // Sheet 2 with base 1 goes to slot 3. The assertion leaves the lambda before the width of
         // a null texture is asked for.
         ASSERT_NE(pTexture[3], nullptr);
         EXPECT_EQ(pl_tex_width(pTexture[3]), 16);
       }},
      {"no #BMPDEFINE: everything ignored", "#PURELOAD {IMG} 0\n#SPRITE 0 1\n{P}\n#SPRITEALLEND\n",
       0,
       [](const stype* t) {
         // The result is still 0, so the untouched slot and sprite are what show that the lines
         // were skipped.
         EXPECT_EQ(pTexture[1], nullptr);
         EXPECT_EQ(t[0].body, nullptr);
       }},
      {"end of file before the end word", H + "#SPRITE 0 1\n{P}\n", -1, nullptr},
      {"#PALETTE before #BMPDEFINE", "#PALETTE {PAL}good.pal\n" + H + "#SPRITEALLEND\n", 0,
       nullptr},
      // A palette with a wrong CRC fails the sheet it is put into: it shows which
      // palette is in force at a load.
      {"a palette read among the load lines is in force",
       "#BMPDEFINE\n#PALETTE {PAL}badcrc.pal\n#PURELOAD {PAL}pal.png 0\n#BMPDEFINEEND\n"
       "#SPRITEALLEND\n",
       -1, nullptr},
      {"a later #PALETTE replaces the one in force",
       "#PALETTE {PAL}badcrc.pal\n#BMPDEFINE\n#PALETTE {PAL}good.pal\n#PURELOAD {PAL}pal.png 0\n"
       "#BMPDEFINEEND\n#SPRITEALLEND\n",
       0, nullptr},
      {"a palette applies to later loads only",
       "#BMPDEFINE\n#PURELOAD {PAL}pal.png 0\n#PALETTE {PAL}badcrc.pal\n#BMPDEFINEEND\n"
       "#SPRITEALLEND\n",
       0, nullptr},
      {"a missing palette file keeps the one in force",
       "#PALETTE {PAL}badcrc.pal\n#PALETTE {PAL}none.pal\n#BMPDEFINE\n#PURELOAD {PAL}pal.png 0\n"
       "#BMPDEFINEEND\n#SPRITEALLEND\n",
       -1, nullptr},
      {"a short palette file keeps the one in force",
       "#PALETTE {PAL}good.pal\n#PALETTE {PAL}othershort.pal\n#BMPDEFINE\n#PURELOAD {PAL}pal.png 0\n"
       "#BMPDEFINEEND\n#SPRITEALLEND\n",
       0, nullptr},
      {"#PALETTE after #BMPDEFINEEND", H + "#PALETTE {PAL}good.pal\n#SPRITEALLEND\n", -1,
       nullptr},
      {"a good palette in force loads the paletted sheet",
       "#PALETTE {PAL}good.pal\n#BMPDEFINE\n#PURELOAD {PAL}pal.png 0\n#BMPDEFINEEND\n"
       "#SPRITEALLEND\n",
       0, nullptr},
      {"a palette with a wrong CRC fails its sheet",
       "#PALETTE {PAL}badcrc.pal\n#BMPDEFINE\n#PURELOAD {PAL}pal.png 0\n#BMPDEFINEEND\n"
       "#SPRITEALLEND\n",
       -1, [](const stype*) { EXPECT_EQ(pTexture[1], nullptr); }},
      {"a short palette file is no palette",
       "#PALETTE {PAL}short.pal\n#BMPDEFINE\n#PURELOAD {PAL}pal.png 0\n#BMPDEFINEEND\n"
       "#SPRITEALLEND\n",
       0, nullptr},
      {"a missing palette file is no failure",
       "#PALETTE {PAL}none.pal\n#BMPDEFINE\n#PURELOAD {PAL}pal.png 0\n#BMPDEFINEEND\n"
       "#SPRITEALLEND\n",
       0, nullptr},
      {"a missing image fails", "#BMPDEFINE\n#PURELOAD {PAL}none.png 0\n#BMPDEFINEEND\n"
       "#SPRITEALLEND\n", -1, nullptr},
      {"a count of 0 is an empty sprite and reading goes on",
       H + "#SPRITE 4 0\n#SPRITE 5 1\n{P}\n#SPRITEALLEND\n", 0,
       [](const stype* t) {
         // Sprite 4 owns no pieces at all, and sprite 5 filled behind it shows that the zero count
         // did not end the reading.
         EXPECT_EQ(t[4].count, 0);
         EXPECT_EQ(t[4].body, nullptr);
         EXPECT_EQ(t[5].count, 1);
       }},
      {"a failure inside a sprite counts only the pieces filled",
       H + "#SPRITE 6 3\n{P}\n1 2 3\n#SPRITEALLEND\n", -1,
       [](const stype* t) { EXPECT_EQ(t[6].count, 1); }},
      {"a sprite named again gets new pieces",
       H + "#SPRITE 7 2\n{P}\n{P}\n#SPRITE 7 1\n9 2 0 2 3 4 1 10 7 -3 0 1 2 3 4\n#SPRITEALLEND\n", 0,
       [](const stype* t) {
         // The second definition differs in its first value, 9 instead of 1, which tells its piece
         // from a leftover of the first two.
         EXPECT_EQ(t[7].count, 1);
         EXPECT_EQ(t[7].body[0].ofs_x, 9);
       }},
      {"sprite line with another word", H + "#SPRITES 0 1\n{P}\n#SPRITEALLEND\n", -1, nullptr},
      {"unknown word loads like #LOAD (a plain file fails)",
       "#BMPDEFINE\n#FOO {IMG} 0\n#BMPDEFINEEND\n#SPRITEALLEND\n", -1, nullptr},
  };
  for (const SetCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A mismatch does not end the loop, so the check and the clean-up below still run and the
    // later cases start from a known state.
    EXPECT_EQ(load(c.text), c.result);
    if (c.check) c.check(table);
    // Several cases expect null slots or bodies; without this they would see what the case before
    // had loaded.
    freesprite(table, SPRITE_TABLE_SIZE);
    release_slots();
  }
}

TEST_F(SpriteSet, NumbersOutsideTheTablesAreRefused) {
  const std::string H = HEAD;
  const std::string long_word(300, 'W');
  // The numbers sit just past a limit or overflow on conversion: sheet 31 on base 1 is slot 32,
  // one past the last; 200000000 cells * 16 is 3200000000 and 2000000000 * 2.4 is 4800000000, both
  // above 2147483647.
  const struct {
    const char* name;
    std::string text;
    int32_t number;
  } cases[] = {
      {"sprite number = table size", H + "#SPRITE 32 1\n{P}\n#SPRITEALLEND\n", 32},
      {"negative sprite number", H + "#SPRITE -1 1\n{P}\n#SPRITEALLEND\n", 512},
      {"piece count above 65535", H + "#SPRITE 0 65536\n{P}\n#SPRITEALLEND\n", 512},
      {"negative piece count", H + "#SPRITE 0 -1\n{P}\n#SPRITEALLEND\n", 512},
      {"sheet slot 32", "#BMPDEFINE\n#PURELOAD {IMG} 31\n#BMPDEFINEEND\n#SPRITEALLEND\n", 512},
      {"negative sheet number", "#BMPDEFINE\n#PURELOAD {IMG} -1\n#BMPDEFINEEND\n#SPRITEALLEND\n",
       512},
      {"piece on slot 32", H + "#SPRITE 0 1\n0 0 31 0 0 1 1 0 0 0 0 0 0 0 0\n#SPRITEALLEND\n", 512},
      {"box beyond 32 bits",
       H + "#SPRITE 0 1\n0 0 0 0 0 1 1 2000000000 0 0 0 0 0 0 0\n#SPRITEALLEND\n", 512},
      {"cells beyond 32 bits",
       H + "#SPRITE 0 1\n0 0 0 200000000 0 1 1 0 0 0 0 0 0 0 0\n#SPRITEALLEND\n", 512},
      {"overlong words", "#BMPDEFINE\n" + long_word + " " + long_word + " 0\n#BMPDEFINEEND\n" +
                             "#SPRITE" + long_word + " 0 1\n#SPRITEALLEND\n", 512},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(load(c.text, 1, c.number), -1);
    // Frees by the real table size, not by the case's smaller `number`.
    freesprite(table, SPRITE_TABLE_SIZE);
    release_slots();
  }
  // The last entry of a small table is still usable.
  EXPECT_EQ(load(H + "#SPRITE 31 1\n{P}\n#SPRITEALLEND\n", 1, 32), 0);
  EXPECT_EQ(table[31].count, 1);
}

// Numbers that do not fit an int fail their line instead of wrapping; a sheet
// number must lie in the loader's own block of slots (system 0-3, a fighter or
// a scene 0-7, select and effects 0-6); a piece must cut from within its sheet.
TEST_F(SpriteSet, WrappingNumbersForeignSlotsAndPiecesOffTheSheetAreRefused) {
  const std::string H = HEAD;
  // A set that loads one sheet and defines no sprites, so the sheet number and the base alone
  // decide the result.
  auto sheet = [](int32_t t) {
    return "#BMPDEFINE\n#PURELOAD {IMG} " + std::to_string(t) + "\n#BMPDEFINEEND\n#SPRITEALLEND\n";
  };
  // `cells` is x, y, width and height in cells; offsets and boxes stay 0 so that only the cut can
  // fail.
  auto piece = [&](const char* cells) {
    return H + "#SPRITE 0 1\n0 0 0 " + cells + " 0 0 0 0 0 0 0 0\n#SPRITEALLEND\n";
  };
  // Wrapped to 32 bits, the first numbers would all be valid: 2^32 + 10 is sprite 10 and 2^32 is
  // sheet 0. A cut is measured against 32 x 32 cells (512 pixels), not the 16-pixel test image: 31
  // + 2 = 33 is refused, 4 - 4 = 0 is accepted, 4 - 5 = -1 is refused. In the widest span both
  // edges fit an int, -2147483648 and 2147483632, but their distance of 4294967280 does not.
  const struct {
    const char* name;
    std::string text;
    int32_t base;
    int result;
  } cases[] = {
      {"sprite 2^32 + 10", H + "#SPRITE 4294967306 1\n{P}\n#SPRITEALLEND\n", 1, -1},
      {"piece count 2^32 + 1", H + "#SPRITE 0 4294967297\n{P}\n#SPRITEALLEND\n", 1, -1},
      {"sheet 2^32", "#BMPDEFINE\n#PURELOAD {IMG} 4294967296\n#BMPDEFINEEND\n#SPRITEALLEND\n", 1, -1},
      {"unused sheet value 2^32", "#BMPDEFINE\n#PURELOAD {IMG} 0 4294967296\n#BMPDEFINEEND\n#SPRITEALLEND\n", 1, -1},
      {"piece value 2^32", H + "#SPRITE 0 1\n4294967296 0 0 0 0 1 1 0 0 0 0 0 0 0 0\n#SPRITEALLEND\n", 1, -1},
      {"last system sheet", sheet(3), TEXBASE_SYSTEM, 0},
      {"system sheet 4 is the stage's slot", sheet(4), TEXBASE_SYSTEM, -1},
      {"last side-1 sheet", sheet(7), TEXBASE_P1, 0},
      {"side-1 sheet 8 is side 2's slot", sheet(8), TEXBASE_P1, -1},
      {"last side-2 sheet", sheet(7), TEXBASE_P2, 0},
      {"side-2 sheet 8 is the select's slot", sheet(8), TEXBASE_P2, -1},
      {"last effect sheet", sheet(6), TEXBASE_EFFECT, 0},
      {"effect sheet 7 is past the slots", sheet(7), TEXBASE_EFFECT, -1},
      {"piece naming system sheet 4",
       H + "#SPRITE 0 1\n0 0 4 0 0 1 1 0 0 0 0 0 0 0 0\n#SPRITEALLEND\n", TEXBASE_SYSTEM, -1},
      {"whole sheet", piece("0 0 32 32"), 1, 0},
      {"span wider than an int", piece("-134217728 0 268435455 1"), 1, -1},
      {"left of the sheet", piece("-1 0 2 1"), 1, -1},
      {"past the right edge", piece("31 0 2 1"), 1, -1},
      {"past the bottom edge", piece("0 30 1 3"), 1, -1},
      {"backwards, on the sheet", piece("4 4 -4 -4"), 1, 0},
      {"backwards off the sheet", piece("4 4 -5 1"), 1, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(load(c.text, c.base), c.result);
    freesprite(table, SPRITE_TABLE_SIZE);
    release_slots();
  }
  // The sizes behind the limits above, for bases the cases leave out. A base outside slots 0 to 31
  // has a block of 0, which leaves no valid sheet number.
  EXPECT_EQ(texture_block_size(TEXBASE_FONT), 1);
  EXPECT_EQ(texture_block_size(TEXBASE_STAGE), 4);
  EXPECT_EQ(texture_block_size(TEXBASE_SCENE), 8);
  EXPECT_EQ(texture_block_size(32), 0);
  EXPECT_EQ(texture_block_size(-1), 0);
}

TEST_F(SpriteSet, CrLfReadsAsLf) {
  const std::string lf = std::string(HEAD) + "#SPRITE 2 2\n{P}\n5 6 0 1 1 1 1 1 1 1 1 2 2 2 2\n" +
                         "#SPRITEALLEND\n";
  ASSERT_EQ(load(lf), 0);
  // The pieces are copied out because freesprite drops them before the second load.
  std::vector<sbody> want(table[2].body, table[2].body + table[2].count);
  freesprite(table, SPRITE_TABLE_SIZE);
  release_slots();
  ASSERT_EQ(load(fill(lf, "\n", "\r\n")), 0);
  // Must hold before the compare below, which reads as many pieces as the first load gave.
  ASSERT_EQ(table[2].count, want.size());
  // Compares whole pieces, so a carriage return that disturbed the last value of a line would show
  // as well.
  EXPECT_EQ(memcmp(table[2].body, want.data(), want.size() * sizeof(sbody)), 0);
}

TEST_F(SpriteSet, ReloadingASlotReleasesItsSheetAndRecordsTheName) {
  // Select sheets in 25.., then the effect sheets over them: the old textures go
  // (the leak checker sees any that stays), sprites not named again stay.
  ASSERT_EQ(load(std::string(HEAD) + "#SPRITE 1 1\n{P}\n#SPRITEALLEND\n", TEXBASE_SELECT), 0);
  // The id is kept rather than the pointer, since the new texture may be allocated at the address
  // of the released one.
  unsigned first = pl_tex_id(pTexture[25]);
  ASSERT_NE(first, 0u);
  ASSERT_EQ(load(std::string(HEAD) + "#SPRITE 2 1\n{P}\n#SPRITEALLEND\n", TEXBASE_EFFECT), 0);
  EXPECT_NE(pl_tex_id(pTexture[25]), first);
  // The second load leaves entries it does not name as they were; it does not empty the table
  // first.
  EXPECT_EQ(table[1].count, 1);
  EXPECT_EQ(table[2].body[0].tex_slot, 25);
  // The name is stored by final slot, 25, with the path as the set file gave it.
  EXPECT_STREQ(texturefilename[25], img.c_str());
  InitTextureSub();
  EXPECT_STREQ(texturefilename[25], "");
}

// Works on the global `systemsprite` table without the fixture, so it has to set up and release
// everything itself.
TEST(DataTree, StartUpLoadsTheFontAndTheSystemSpriteSet) {
  std::string root = TV_DATA_DIR;
  if (access((root + "/system/sprite.txt").c_str(), R_OK) != 0) {
    // Skips before the folder is changed or anything is loaded, so there is nothing to undo.
    GTEST_SKIP() << "the data tree is not built";
  }
  char here[1024];
  ASSERT_NE(getcwd(here, sizeof here), nullptr);
  // The names below are relative to the data tree, so the process has to work from its root.
  ASSERT_EQ(chdir(root.c_str()), 0);
  InitTexture();
  initsprite(systemsprite, SPRITE_TABLE_SIZE);
  // Names with backslashes are passed on purpose: the loaders must find them where the separator
  // is a slash. The font takes slot 0, which is why the sprite set starts at base 1.
  EXPECT_TRUE(loadfont("system\\font.png", 0));
  EXPECT_EQ(pl_tex_width(pTexture[0]), 512);
  EXPECT_EQ(loadspritesrc("system\\sprite.txt", systemsprite, SPRITE_TABLE_SIZE, pTexture, 1), 0);
  EXPECT_NE(pTexture[1], nullptr);  // the scrambled sheet
  EXPECT_NE(pTexture[2], nullptr);  // the plain one
  for (int s = 36; s <= 46; s++) EXPECT_EQ(systemsprite[s].count, 1) << s;
  freesprite(systemsprite, SPRITE_TABLE_SIZE);
  release_slots();
  // The font's texture went with the slots, so the global flag must not tell later tests that a
  // font is ready.
  font_usable = 0;
  // The working folder belongs to the whole process; tests that run later expect the old one.
  ASSERT_EQ(chdir(here), 0);
}

}  // namespace
