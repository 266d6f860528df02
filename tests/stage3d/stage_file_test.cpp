// Stage files: sections, templates, placements, the conversions into texture
// and stage space, and every malformed line that must fail without writing
// outside a table.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "pl_image.h"
#include "stage3d_util.h"

namespace {

using s3d::Scratch;

// One cell line: a unit square at file depth 0 with the given colour word,
// texture number and grid numbers.
std::string cell(const char* colour, int tex = 0, int u = 0, int v = 0, int w = 1, int h = 1) {
  // A line cut short by snprintf would lose its newline and run into the next one; the words used
  // here stay far below 200 characters.
  char buf[200];
  // Eighteen fields: four corners of x, y, z, then the colour, the texture number and four grid
  // numbers. Corner 3 is at y 240, which the placement case relies on.
  snprintf(buf, sizeof buf, "0 0 0 16 0 0 16 16 0 0 240 0 %s %d %d %d %d %d\n", colour, tex, u,
           v, w, h);
  return buf;
}

// The count in the header is taken from the list, so it agrees with the lines that follow. Cases
// that need a wrong count write the header by hand.
std::string object(int num, const std::vector<std::string>& cells) {
  std::string s = "#OBJECT " + std::to_string(num) + " " + std::to_string(cells.size()) + "\n";
  for (const std::string& c : cells) s += c;
  return s;
}

// A free function because the checks in ParseTable are lambdas without captures and cannot reach
// the fixture. It counts placed sets in polyobj, not the templates in polyset.
int enabled_count_static() {
  int n = 0;
  for (const _POLYSETTYPE& s : polyobj) n += s.enable == 1;
  return n;
}

// The body must end in a newline of its own, or the closing keyword would be glued to its last
// line.
std::string polydef(const std::string& body) { return "#POLYDEFINE\n" + body + "#POLYDEFINEEND\n"; }

class StageFile : public ::testing::Test {
 protected:
  Scratch scratch;
  void SetUp() override {
    s3d::ensure_device();
    s3d::reset_tables();
    s3d::release_slots();
    initpolygonsrc(NULL, 0);
  }
  void TearDown() override {
    s3d::reset_tables();
    s3d::release_slots();
  }
  // tppage is the base added to the file's texture numbers: with 5, number 1 means slot 6. NULL
  // and 0 send the placements to polyobj. Each call overwrites the same file.
  int32_t load(const std::string& text, int32_t tppage = 5) {
    std::string path = scratch.write("mappoly1.txt", text);
    return loadpolygonsrc(path.c_str(), tppage, NULL, 0);
  }
  int enabled_count() const { return enabled_count_static(); }
};

// check runs after the load whatever it returned, so a failing case can also state what the tables
// keep.
struct ParseCase {
  const char* name;
  std::string text;
  int32_t result;
  std::function<void()> check;
};

TEST_F(StageFile, ParseTable) {
  const std::vector<ParseCase> cases = {
      {"colours: hex with alpha, decimal, octal",
       polydef(object(0, {cell("0x80FFFFFF"), cell("255"), cell("0377"), cell("0xFFFFFFFF")})) +
           "#PUT 0 0 0 0\n",
       1,
       [] {
         // A failed ASSERT leaves only this lambda, which is enough to keep the cell reads below
         // from running past a shorter array.
         ASSERT_EQ(polyobj[0].celnum, 4);
         EXPECT_EQ(polyobj[0].cel[0].color, 0x80FFFFFFu);
         // The prefix picks the number base: 255 is decimal and 0377 is octal, 3*64 + 7*8 + 7 =
         // 255. Neither sets any alpha bits.
         EXPECT_EQ(polyobj[0].cel[1].color, 0x000000FFu);
         EXPECT_EQ(polyobj[0].cel[2].color, 0x000000FFu);
         EXPECT_EQ(polyobj[0].cel[3].color, 0xFFFFFFFFu);
       }},
      {"grid numbers become half-texel-inset texture space",
       polydef(object(3, {cell("0xFFFFFFFF", 1, 2, 0, 3, 1)})), 1,
       [] {
         const _POLYCELTYPE& c = polyset[3].cel[0];
         // One grid step is 16 texels. The start is 2*16 + 0.5 = 32.5 and the width 3*16 - 0.5 =
         // 47.5; vertically, 0*16 + 0.5 and 1*16 - 0.5 = 15.5.
         EXPECT_EQ(c.tu, 32.5f / 512.0f);
         EXPECT_EQ(c.tv, 0.5f / 512.0f);
         EXPECT_EQ(c.tw, 47.5f / 512.0f);
         EXPECT_EQ(c.th, 15.5f / 512.0f);
         EXPECT_EQ(c.texno, 6);  // texture number 1 over base 5
         EXPECT_EQ(polyset[3].enable, 1);
         EXPECT_EQ(enabled_count_static(), 0);  // templates are not drawn
       }},
      {"placement into stage space",
       polydef(object(0, {cell("0xFFFFFFFF")})) + "#PUT 0 320 0 160\n", 1,
       [] {
         // The offset is added to the corner before scaling: x 0 + 320 and y 240 + 0 both come out
         // as 1.4, while depth 0 + 160 becomes 0.
         const _POLYCELTYPE& c = polyobj[0].cel[0];
         // corner 3 of the template is (0, 240, 0)
         EXPECT_EQ(c.pos[3][0], 1.4f);
         EXPECT_EQ(c.pos[3][1], 1.4f);
         EXPECT_EQ(c.pos[3][2], 0.0f);
         EXPECT_EQ(polyobj[0].enable, 1);
       }},
      {"a keyword with a trailing blank opens nothing",
       "#BMPDEFINE \n#LOAD no_such_image.png 0\n#BMPDEFINEEND\n", 1,
       [] { EXPECT_EQ(pTexture[5], nullptr); }},
      {"the same section opened properly does load the missing image",
       "#BMPDEFINE\n#LOAD no_such_image.png 0\n#BMPDEFINEEND\n", 0, [] {}},
      {"#PUT among cell lines places the cells read so far",
       "#POLYDEFINE\n#OBJECT 2 2\n" + cell("0x11111111") + "#PUT 2 0 0 0\n" + cell("0x22222222") +
           "#POLYDEFINEEND\n",
       1,
       [] {
         // The placed set takes its count from the #OBJECT header, so it has two cells although
         // only one line had been read.
         ASSERT_EQ(polyobj[0].celnum, 2);
         EXPECT_EQ(polyobj[0].cel[0].color, 0x11111111u);
         EXPECT_EQ(polyobj[0].cel[1].color, 0u);  // not read yet: zero, not garbage
         EXPECT_EQ(polyset[2].enable, 1);        // both cell lines still counted
         EXPECT_EQ(polyset[2].cel[1].color, 0x22222222u);
       }},
      {"the file ends inside a section: fails, keeps what it placed",
       "#PUT 9 0 0 0\n#POLYDEFINE\n" + object(0, {cell("0xFFFFFFFF")}), 0,
       [] {
         // A failed load is not rolled back. Set 0 comes from placing template 9, which is
         // undefined here, and template 0 was complete before the file ended.
         EXPECT_EQ(polyobj[0].enable, 1);
         EXPECT_EQ(polyset[0].enable, 1);
       }},
      {"#BMPDEFINEEND between objects is ignored",
       "#POLYDEFINE\n#BMPDEFINEEND\n" + object(0, {cell("1")}) + "#BMPDEFINEEND\n#POLYDEFINEEND\n", 1,
       [] { EXPECT_EQ(polyset[0].enable, 1); }},
      // Closed, the short "#LOAD" after it is a line outside a section (open,
      // it would fail the load), and "#POLYDEFINE" can open the object section.
      {"#POLYDEFINEEND also closes the texture section",
       "#BMPDEFINE\n#POLYDEFINEEND\n#LOAD only_a_name.png\n#POLYDEFINE\n" + object(0, {cell("1")}) +
           "#POLYDEFINEEND\n",
       1, [] { EXPECT_EQ(polyset[0].enable, 1); }},
      {"short #PURELOAD ignored", "#BMPDEFINE\n#PURELOAD only_a_name.png\n#BMPDEFINEEND\n", 1,
       [] {}},
      {"short #LOAD fails", "#BMPDEFINE\n#LOAD only_a_name.png\n#BMPDEFINEEND\n", 0, [] {}},
      {"short #EXLOAD fails", "#BMPDEFINE\n#EXLOAD only_a_name.png\n#BMPDEFINEEND\n", 0, [] {}},
      {"comments only", "; nothing\n;\n\n", 1, [] { EXPECT_EQ(enabled_count_static(), 0); }},
      {"an empty file", "", 1, [] { EXPECT_EQ(enabled_count_static(), 0); }},
      {"the file ends inside the texture section", "#BMPDEFINE\n", 0, [] {}},
      {"#BMPDEFINEEND outside a section is ignored", "#BMPDEFINEEND\n#PUT 0 0 0 0\n", 1,
       [] { EXPECT_EQ(polyobj[0].enable, 1); }},
      {"a template never defined places as an empty enabled set", "#PUT 1047 0 0 0\n", 1,
       [] {
         // 1047 is the last valid template number; 1048 fails in the out-of-range test. The
         // enabled set without cells is harmless to displaypolyset, which draws nothing for it.
         EXPECT_EQ(polyobj[0].enable, 1);
         EXPECT_EQ(polyobj[0].celnum, 0);
       }},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Templates carry over from one load to the next, so without this a case could pass on an
    // earlier case's objects.
    s3d::reset_tables();
    EXPECT_EQ(load(c.text), c.result);
    c.check();
  }
}

// Numbers out of their tables fail the load; ASan watches that nothing is
// written outside a table on the way.
TEST_F(StageFile, OutOfRangeNumbersFailTheLoad) {
  struct Case {
    const char* name;
    std::string text;
  };
  // The limits follow from base 5: texture number 27 gives slot 32, one past the last, and -6
  // gives slot -1. There is no result column because each case must return 0.
  const std::vector<Case> cases = {
      {"texture line slot past 31", "#BMPDEFINE\n#PURELOAD x.png 27\n#BMPDEFINEEND\n"},
      {"texture line slot below 0", "#BMPDEFINE\n#PURELOAD x.png -6\n#BMPDEFINEEND\n"},
      {"cell slot past 31", polydef(object(0, {cell("0xFFFFFFFF", 27)}))},
      {"cell slot below 0", polydef(object(0, {cell("0xFFFFFFFF", -6)}))},
      {"#PUT template past the table", "#PUT 1048 0 0 0\n"},
      {"#PUT template below 0", "#PUT -1 0 0 0\n"},
      {"#PUT with four fields", "#PUT 0 0 0\n"},
      {"#OBJECT number past 255", polydef(object(256, {cell("1")}))},
      {"#OBJECT number below 0", polydef(object(-1, {cell("1")}))},
      {"#OBJECT count 0", "#POLYDEFINE\n#OBJECT 0 0\n#POLYDEFINEEND\n"},
      {"#OBJECT count negative", "#POLYDEFINE\n#OBJECT 0 -4\n" + cell("1") + "#POLYDEFINEEND\n"},
      {"#OBJECT count absurd", "#POLYDEFINE\n#OBJECT 0 2000000000\n#POLYDEFINEEND\n"},
      {"#OBJECT short", "#POLYDEFINE\n#OBJECT 0\n#POLYDEFINEEND\n"},
      {"cell line of 17 fields", "#POLYDEFINE\n#OBJECT 0 1\n0 0 0 0 0 0 0 0 0 0 0 0 1 0 0 0 0\n"
                                 "#POLYDEFINEEND\n"},
      {"colour word not a number", polydef(object(0, {cell("white")}))},
      {"an early #OBJECT among cell lines",
       "#POLYDEFINE\n#OBJECT 0 2\n" + cell("1") + "#OBJECT 1 1\n" + cell("1") + "#POLYDEFINEEND\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    s3d::reset_tables();
    EXPECT_EQ(load(c.text), 0);
    for (int i = 0; i < TEXTURE_SLOTS; i++) EXPECT_EQ(pTexture[i], nullptr);
  }
}

// Numbers beyond an int fail their line instead of naming template 0 or slot
// 5; a stage's texture lines load only into the stage's four slots; a colour
// wider than 32 bits is no colour.
TEST_F(StageFile, WrappingNumbersAndForeignSlotsFailTheLoad) {
  // A real, readable image, so that the refused texture lines fail because of their numbers and
  // not because of a missing file.
  const std::string png = scratch.dir + "/x.png";
  std::vector<uint8_t> px(16 * 16 * 4, 0x80);
  ASSERT_EQ(pl_image_write_png_rgba(png.c_str(), 16, 16, px.data()), 1);
  // The argument may hold more than one field: "0 4294967296" gives a good texture number followed
  // by an extra value that is too large.
  auto tex = [&](const std::string& n) {
    return "#BMPDEFINE\n#PURELOAD " + png + " " + n + "\n#BMPDEFINEEND\n";
  };
  // Cut to 32 bits, 4294967296 becomes 0 and 4294967297 becomes 1, both acceptable values, so a
  // parser that let them wrap would return 1. The last two cases mark the edge of the stage's
  // slots: 5 + 3 = 8 loads, 5 + 4 = 9 does not.
  const struct {
    const char* name;
    std::string text;
    int32_t result;
  } cases[] = {
      {"#OBJECT 2^32", "#POLYDEFINE\n#OBJECT 4294967296 1\n" + cell("1") + "#POLYDEFINEEND\n", 0},
      {"#OBJECT count 2^32 + 1", "#POLYDEFINE\n#OBJECT 0 4294967297\n" + cell("1") + "#POLYDEFINEEND\n", 0},
      {"#PUT 2^32", polydef(object(0, {cell("1")})) + "#PUT 4294967296 0 0 0\n", 0},
      {"texture number 2^32", tex("4294967296"), 0},
      {"unused texture value 2^32", tex("0 4294967296"), 0},
      {"cell texture number 2^32", polydef("#OBJECT 0 1\n0 0 0 16 0 0 16 16 0 0 240 0 1 4294967296 0 0 1 1\n"), 0},
      {"cell grid number 2^32", polydef("#OBJECT 0 1\n0 0 0 16 0 0 16 16 0 0 240 0 1 0 4294967296 0 1 1\n"), 0},
      {"colour 2^32", polydef(object(0, {cell("0x100000000")})), 0},
      {"colour -1 is white", polydef(object(0, {cell("-1")})), 1},
      {"last stage slot", tex("3"), 1},
      {"texture number 4 is a fighter's slot", tex("4"), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    s3d::reset_tables();
    // Some of these cases do load a sheet, so the slots are emptied as well as the tables.
    s3d::release_slots();
    EXPECT_EQ(load(c.text), c.result);
    // Only the stage's own slots, 5 to 8, may have been written.
    for (int i = 0; i < TEXTURE_SLOTS; i++) {
      if (i < 5 || i > 8) {
        EXPECT_EQ(pTexture[i], nullptr) << i;
      }
    }
  }
}

TEST_F(StageFile, SecondShorterLoadDisablesTheRestAndTemplatesCarryOver) {
  ASSERT_EQ(load(polydef(object(7, {cell("0xFFFFFFFF")})) +
                 "#PUT 7 0 0 0\n#PUT 7 10 0 0\n#PUT 7 20 0 0\n"),
            1);
  // Three placements of one template fill sets 0, 1 and 2 in file order.
  ASSERT_EQ(enabled_count(), 3);
  // No definitions: template 7 still stands from the first file.
  ASSERT_EQ(load("#PUT 7 320 0 0\n"), 1);
  // The second load starts again at set 0, reuses it, and switches off the two sets it did not
  // reach.
  EXPECT_EQ(enabled_count(), 1);
  ASSERT_EQ(polyobj[0].celnum, 1);
  EXPECT_EQ(polyobj[0].cel[0].pos[0][0], 1.4f);
  // The disabled sets keep their cells until filled again.
  EXPECT_NE(polyobj[2].cel, nullptr);
  EXPECT_EQ(polyobj[2].enable, 0);
}

TEST_F(StageFile, PlacementsWrapAt256) {
  std::string text = polydef(object(0, {cell("0xFFFFFFFF")}));
  // Only the last of the 257 lines has x 320, so its corner at 1.4 shows which set it landed in:
  // 256 wraps to 0. Wrapping in polyobj is not an error, and the load still returns 1.
  for (int i = 0; i < 257; i++) text += "#PUT 0 " + std::to_string(i == 256 ? 320 : 0) + " 0 0\n";
  ASSERT_EQ(load(text), 1);
  EXPECT_EQ(enabled_count(), 256);
  EXPECT_EQ(polyobj[0].cel[0].pos[0][0], 1.4f);  // the 257th replaced the first
  EXPECT_EQ(polyobj[1].cel[0].pos[0][0], 0.0f);
}

TEST_F(StageFile, CallerArraySmallerThanAPlacementRunFails) {
  // Three entries, but the loader is told of two. The third is a guard that shows a write past the
  // given count.
  _POLYSETTYPE mine[3] = {};
  std::string text = polydef(object(0, {cell("1")})) + "#PUT 0 0 0 0\n#PUT 0 0 0 0\n";
  std::string path = scratch.write("small.txt", text);
  EXPECT_EQ(loadpolygonsrc(path.c_str(), 5, mine, 2), 1);
  EXPECT_EQ(mine[1].enable, 1);
  text += "#PUT 0 0 0 0\n";
  path = scratch.write("small.txt", text);
  // A caller's array does not wrap as polyobj does: the third placement fails the load.
  EXPECT_EQ(loadpolygonsrc(path.c_str(), 5, mine, 2), 0);
  EXPECT_EQ(mine[2].enable, 0);
  // Closing all three entries also frees the guard's cells, should a failing run have filled it.
  closepolygonsrc(mine, 3);
}

TEST_F(StageFile, TextureLinesLoadIntoTheBaseSlots) {
  std::vector<uint8_t> px(512 * 512 * 4, 0xFF);
  const std::string img = scratch.dir + "/sheet.png";
  ASSERT_EQ(pl_image_write_png_rgba(img.c_str(), 512, 512, px.data()), 1);
  const std::string text = "#BMPDEFINE\n#PURELOAD " + img + " 1\n#BMPDEFINEEND\n" +
                           polydef(object(0, {cell("1", 1)})) + "#PUT 0 0 0 0\n";
  ASSERT_EQ(load(text), 1);
  ASSERT_NE(pTexture[6], nullptr);
  // The texture line and the cell both say 1, and both get base 5 added, so they meet in slot 6.
  EXPECT_EQ(polyobj[0].cel[0].texno, 6);
  EXPECT_EQ(polyobj[0].cel[0].tex, pTexture[6]);
  // Loading again releases the old sheet first (ASan reports a leak otherwise).
  ASSERT_EQ(load(text), 1);
  // The reload released the first sheet, so the cell must hold the pointer of the new one.
  EXPECT_EQ(polyobj[0].cel[0].tex, pTexture[6]);
}

// The first word of a texture line alone picks how the image is read: only
// "#EXLOAD" and "#PURELOAD" take a plain image, every other word a scrambled one.
TEST_F(StageFile, TheTextureLineWordPicksTheImageKind) {
  std::vector<uint8_t> px(16 * 16 * 4, 0xFF);
  const std::string plain = scratch.dir + "/plain.png";
  ASSERT_EQ(pl_image_write_png_rgba(plain.c_str(), 16, 16, px.data()), 1);
  FILE* fp = fopen(plain.c_str(), "rb");
  ASSERT_NE(fp, nullptr);
  std::vector<uint8_t> bytes(1 << 16);
  // The buffer is far larger than a 16 x 16 image needs; it is trimmed to the bytes actually read,
  // so that only those are scrambled and written.
  bytes.resize(fread(bytes.data(), 1, bytes.size(), fp));
  fclose(fp);
  pl_image_scramble(bytes.data(), bytes.size());
  // Built from a range, the string keeps zero bytes, and Scratch::write goes by its size, so
  // binary data survives.
  const std::string scrambled =
      scratch.write("scrambled.png", std::string(bytes.begin(), bytes.end()));
  struct Case {
    const char* word;
    const std::string* file;
    int32_t result;
    // Tells whether reading the image also leaves a ".zqf" file beside it, which only #EXLOAD
    // does.
    bool copy_written;
  } cases[] = {
      {"#PURELOAD", &plain, 1, false},   {"#PURELOAD", &scrambled, 0, false},
      {"#EXLOAD", &plain, 1, true},      {"#LOAD", &scrambled, 1, false},
      {"#LOAD", &plain, 0, false},       {"#TILES", &scrambled, 1, false},
      {"#TILES", &plain, 0, false},
  };
  // The game reads the stage in its data tree, the only place a copy goes.
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  // From here on, relative image names and any copy resolve inside the scratch folder.
  ASSERT_EQ(chdir(scratch.dir.c_str()), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.word) + " " + *c.file);
    s3d::release_slots();
    // Removes a copy left by an earlier case, so the access check below speaks for this case
    // alone.
    unlink((plain + ".zqf").c_str());
    // Drops the folder and its slash, leaving the bare file name. Texture number 2 over base 5 is
    // the slot 7 checked below.
    const std::string name = c.file->substr(scratch.dir.size() + 1);
    const std::string line = std::string(c.word) + " " + name + " 2 7 7\n";
    EXPECT_EQ(load("#BMPDEFINE\n" + line + "#BMPDEFINEEND\n"), c.result);
    EXPECT_EQ(pTexture[7] != nullptr, c.result == 1);
    EXPECT_EQ(access((plain + ".zqf").c_str(), F_OK) == 0, c.copy_written);
  }
  // The loop uses only EXPECT, so a failing case still gets here and later tests run in the
  // original folder.
  ASSERT_EQ(chdir(cwd), 0);
}

// Runs without the fixture, so it resets the tables itself at both ends.
TEST(PolygonTables, ClearingAndFreeing) {
  s3d::reset_tables();
  polyobj[4].enable = 1;
  initpolygonsrc(NULL, 0);
  EXPECT_EQ(polyobj[4].enable, 0);
  // The placed sets are cleared once a run; a given array on every call.
  polyobj[4].enable = 1;
  initpolygonsrc(NULL, 0);
  EXPECT_EQ(polyobj[4].enable, 1);
  // The fields are celnum, enable and cel. Only the first entry is passed on, so the second must
  // keep its enable flag.
  _POLYSETTYPE mine[2] = {{3, 1, NULL}, {3, 1, NULL}};
  initpolygonsrc(mine, 1);
  EXPECT_EQ(mine[0].enable, 0);
  EXPECT_EQ(mine[1].enable, 1);
  EXPECT_EQ(mine[0].celnum, 3);  // counts stay

  polyobj[4].cel = (_POLYCELTYPE*)calloc(1, sizeof(_POLYCELTYPE));
  polyobj[4].celnum = 1;
  // #OBJECT accepts numbers up to 255 only, yet closing must walk the whole template table; entry
  // 1040 stands for the part beyond.
  polyset[1040].cel = (_POLYCELTYPE*)calloc(1, sizeof(_POLYCELTYPE));
  polyset[1040].enable = 1;
  closepolygonsrc(NULL, 0);
  EXPECT_EQ(polyobj[4].cel, nullptr);
  EXPECT_EQ(polyobj[4].enable, 0);
  // The count outlives the cells, so celnum alone does not tell whether a set has any; cel must be
  // checked too.
  EXPECT_EQ(polyobj[4].celnum, 1);
  EXPECT_EQ(polyset[1040].cel, nullptr);
  EXPECT_EQ(polyset[1040].enable, 0);
  s3d::reset_tables();
}

}  // namespace
