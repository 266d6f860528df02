// Both sides' file sets: which table row each side reads, which side's stage and
// tune stay in force, and what a broken or missing file does.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "audio.h"
#include "gamedata.h"
#include "match.h"
#include "match_harness.h"
#include "pl_midi.h"
#include "render.h"
#include "stage3d.h"

namespace fs = std::filesystem;

namespace {

// What the placed stage holds, cell by cell (positions, colours, texture places).
std::vector<float> stage_cells() {
  std::vector<float> v;
  for (int i = 0; i < POLYOBJ_MAX; i++) {
    const _POLYSETTYPE& s = polyobj[i];
    // The count goes in even for an object without cells, so each object leaves at least one
    // entry. Two stages that split the same cells differently over their objects then still
    // compare unequal.
    v.push_back((float)s.celnum);
    for (int c = 0; s.cel && c < s.celnum; c++) {
      for (auto& p : s.cel[c].pos) v.insert(v.end(), p, p + 3);
      v.push_back((float)s.cel[c].texno);
      v.push_back(s.cel[c].tu);
      v.push_back(s.cel[c].tv);
    }
  }
  return v;
}

// Loading puts this file's stage in polyobj in place of the one there, and it stays after the
// return. A caller that wants the stage in force must call stage_cells() first.
std::vector<float> stage_of(const char* file) {
  EXPECT_EQ(loadpolygonsrc(file, TEXBASE_STAGE, nullptr, 0), 1) << file;
  return stage_cells();
}

// Events and length of the tune in force, and of a tune file by itself.
std::pair<size_t, uint64_t> tune_in_force() {
  // No tune in force reads as zero events and zero length, the same pair tune_of gives for a file
  // it can't load.
  if (!lpSeg) return {0, 0};
  return {pl_midi_song_events(lpSeg), pl_midi_song_length_us(lpSeg)};
}
// Reads a song of its own and frees it before returning, so the pair describes the file and not
// whatever lpSeg holds.
std::pair<size_t, uint64_t> tune_of(const char* file) {
  pl_midi_song* s = pl_midi_load(lpLd, file);
  EXPECT_NE(s, nullptr) << file;
  if (!s) return {0, 0};
  std::pair<size_t, uint64_t> r{pl_midi_song_events(s), pl_midi_song_length_us(s)};
  pl_midi_song_free(s);
  return r;
}

// The game is booted once per suite, so scripts, voices and the tune left by one test are still
// there in the next. A test that expects something to stay unloaded has to clear or mark it first.
class Charset : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(mh_boot(MH_DATA_DIR)); }
  // Other fixtures of this program set the game up by themselves.
  static void TearDownTestSuite() { mh_shutdown(); }
  void TearDown() override {
    // tree is set only by copy_tree, so tests that break no files skip this. The order matters:
    // leave the folder, point the tune loader back at the home folder, then delete the copy.
    if (!tree.empty()) {
      ASSERT_EQ(chdir(home.c_str()), 0);
      InitMIDILoader(nullptr);
      fs::remove_all(tree);
    }
  }
  // A copy of the data tree to break files in; the working folder moves into it.
  void copy_tree() {
    home = fs::current_path().string();
    char tmpl[] = "/tmp/tv_charset_XXXXXX";
    // mkdtemp writes the final name over the X's, so tmpl has to be a writable array. tree is set
    // only once the folder exists and before anything is copied, so TearDown also removes a
    // half-made copy.
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    tree = tmpl;
    fs::copy(home, tree, fs::copy_options::recursive);
    ASSERT_EQ(chdir(tree.c_str()), 0);
    InitMIDILoader(nullptr);  // the tune loader searches the folder it started in
  }
  std::string home, tree;
};

// One pairing of characters, c1 loaded for side 1 and then c2 for side 2. With {0, 3}, side 1 puts
// map1 and stage1.mid in force, then side 2 replaces them with map2 and stage4.mid. The side
// matters as well as the character: 4 gives stage4.mid on side 1 but stage5.mid on side 2.
struct StageCase {
  int32_t c1, c2;
  const char* stage;
  const char* tune;
  const char* other_tune;  // the tune a side-1 table or row would have given
  const char* stage1;      // what side 1's own set puts in force before side 2 loads
  const char* tune1;
};

class StageAndTune : public Charset, public ::testing::WithParamInterface<StageCase> {};

TEST_P(StageAndTune, ComeFromSideTwoAfterSideOnesOwn) {
  const StageCase& c = GetParam();
  EXPECT_TRUE(loadcharset(c.c1, 1));
  // Both readings are taken before stage_of runs, since that call overwrites the placed stage with
  // its reference file.
  std::vector<float> side1_stage = stage_cells();
  std::pair<size_t, uint64_t> side1_tune = tune_in_force();
  EXPECT_EQ(side1_stage, stage_of(c.stage1)) << "side 1's own stage";
  EXPECT_EQ(side1_tune, tune_of(c.tune1)) << "side 1's own tune";
  EXPECT_TRUE(loadcharset(c.c2, 2));
  std::vector<float> in_force = stage_cells();
  std::pair<size_t, uint64_t> tune = tune_in_force();
  EXPECT_EQ(pl_midi_song_repeat(lpSeg), 1) << "repeats endlessly";
  EXPECT_EQ(in_force, stage_of(c.stage));
  EXPECT_EQ(tune, tune_of(c.tune));
  // Event count and length are only a fingerprint of a tune, so this also shows that the two files
  // can be told apart by it. For {0, 4} it rules out stage4.mid, which character 4 gives on side
  // 1.
  EXPECT_NE(tune, tune_of(c.other_tune));
}

// Every row of both tables, with each side's own tune and stage.
INSTANTIATE_TEST_SUITE_P(
    Rows, StageAndTune,
    ::testing::Values(
        StageCase{4, 0, "map\\map1\\mappoly1.txt", "music\\stage1.mid", "music\\stage4.mid",
                  "map\\map5\\mappoly1.txt", "music\\stage4.mid"},
        StageCase{0, 4, "map\\map5\\mappoly1.txt", "music\\stage5.mid", "music\\stage4.mid",
                  "map\\map1\\mappoly1.txt", "music\\stage1.mid"},
        StageCase{0, 5, "map\\map6\\mappoly1.txt", "music\\stage6.mid", "music\\stage4.mid",
                  "map\\map1\\mappoly1.txt", "music\\stage1.mid"},
        StageCase{0, 7, "map\\map7\\mappoly1.txt", "music\\stage8.mid", "music\\stage7.mid",
                  "map\\map1\\mappoly1.txt", "music\\stage1.mid"},
        StageCase{0, 3, "map\\map2\\mappoly1.txt", "music\\stage4.mid", "music\\stage1.mid",
                  "map\\map1\\mappoly1.txt", "music\\stage1.mid"},
        StageCase{5, 1, "map\\map4\\mappoly1.txt", "music\\stage2.mid", "music\\stage4.mid",
                  "map\\map6\\mappoly1.txt", "music\\stage4.mid"},
        StageCase{7, 2, "map\\map3\\mappoly1.txt", "music\\stage3.mid", "music\\stage7.mid",
                  "map\\map7\\mappoly1.txt", "music\\stage7.mid"},
        StageCase{1, 6, "map\\map2\\mappoly1.txt", "music\\stage7.mid", "music\\stage2.mid",
                  "map\\map4\\mappoly1.txt", "music\\stage2.mid"},
        StageCase{6, 1, "map\\map4\\mappoly1.txt", "music\\stage2.mid", "music\\stage7.mid",
                  "map\\map2\\mappoly1.txt", "music\\stage7.mid"},
        StageCase{2, 0, "map\\map1\\mappoly1.txt", "music\\stage1.mid", "music\\stage3.mid",
                  "map\\map3\\mappoly1.txt", "music\\stage3.mid"},
        StageCase{3, 2, "map\\map3\\mappoly1.txt", "music\\stage3.mid", "music\\stage4.mid",
                  "map\\map2\\mappoly1.txt", "music\\stage4.mid"}));

TEST_F(Charset, SameCharacterOnBothSidesLoadsEachSidesSpriteSet) {
  ASSERT_TRUE(loadcharset(2, 1));
  ASSERT_TRUE(loadcharset(2, 2));
  EXPECT_NE(p1sprite[0].body, nullptr);
  EXPECT_NE(p2sprite[0].body, nullptr);
  // A piece's slot is its side's base plus its own texture number, so texture 0 sits at the base
  // itself. The same character on both sides therefore uses separate slots.
  EXPECT_EQ(p1sprite[0].body[0].tex_slot, TEXBASE_P1 + p1sprite[0].body[0].tex_no);
  EXPECT_EQ(p2sprite[0].body[0].tex_slot, TEXBASE_P2 + p2sprite[0].body[0].tex_no);
  EXPECT_NE(pTexture[TEXBASE_P1], pTexture[TEXBASE_P2]);
  EXPECT_NE(p1script[0], nullptr);
  EXPECT_NE(p2script[0], nullptr);
  EXPECT_EQ(p1config.gauge_max, p2config.gauge_max);
}

TEST_F(Charset, MissingSideTwoSpriteSetStopsItsLaterFilesAndIsNamed) {
  copy_tree();
  fs::remove("char/deroz/sprite2p.txt");
  ASSERT_TRUE(loadcharset(0, 1));
  std::pair<size_t, uint64_t> side1_tune = tune_in_force();
  // Earlier tests may have filled side 2, so its scripts and voices are emptied and gauge_max gets
  // a marker value. Any of them changing afterwards would mean that the load went on past the
  // missing file.
  freescript(p2script, SCRIPT_TABLE_SIZE);
  p2config.gauge_max = -7.0f;
  release_voice(p2voice, VOICE_COUNT);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(loadcharset(4, 2));
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("char\\deroz\\sprite2p.txt"), std::string::npos) << err;
  // One newline means one message: the files after the sprite set add no errors of their own.
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_EQ(p2script[0], nullptr) << "scripts not loaded";
  EXPECT_EQ(p2config.gauge_max, -7.0f) << "configure not loaded";
  EXPECT_EQ(tune_in_force(), side1_tune) << "side 1's tune stays";
  for (auto& v : p2voice) EXPECT_EQ(v.buffer, nullptr);
  // The stage is side 2's all the same: it loads first.
  EXPECT_EQ(stage_cells(), stage_of("map\\map5\\mappoly1.txt"));
}

TEST_F(Charset, BrokenLineIsNamedWithItsFileAndLine) {
  copy_tree();
  std::vector<std::string> lines;
  {
    std::ifstream in("char/vidu/key.txt");
    for (std::string l; std::getline(in, l);) lines.push_back(l);
  }
  ASSERT_GT(lines.size(), 8u);
  lines[7] = "999.0 999.0 0 -1 broken";  // line 8: the walk-forward command
  {
    // The inner block closes the stream, so the whole file is on disk before loadcharset reads it.
    std::ofstream out("char/vidu/key.txt");
    for (auto& l : lines) out << l << "\n";
  }
  testing::internal::CaptureStderr();
  EXPECT_FALSE(loadcharset(0, 1));
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("char\\vidu\\key.txt (line 8)"), std::string::npos) << err;
}

TEST_F(Charset, MissingTuneFailsTheSetButTheVoicesStillLoad) {
  copy_tree();
  fs::remove("music/stage1.mid");
  // Emptied first, so that a voice buffer found afterwards must come from this load.
  release_voice(p2voice, VOICE_COUNT);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(loadcharset(0, 2));
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("music\\stage1.mid"), std::string::npos) << err;
  // A tune that fails to load leaves none in force. This differs from a missing sprite set, where
  // loading stops earlier and side 1's tune stays.
  EXPECT_EQ(lpSeg, nullptr);
  EXPECT_NE(p2voice[0].buffer, nullptr) << "vidu's voice 0";
  EXPECT_NE(p2script[0], nullptr);
}

TEST_F(Charset, CharacterOutsideTheTablesLoadsNothing) {
  // Characters run from 0 to 7, so these are the values just below and just above the range, and
  // one far beyond it.
  for (int32_t c : {-1, 8, 1 << 30}) {
    testing::internal::CaptureStderr();
    EXPECT_FALSE(loadcharset(c, 2));
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("no character"), std::string::npos) << err;
  }
}

}  // namespace
