// The built voice tree: every voice list loads with the game's loader and fills
// every number it lists and every number the game plays, and every WAV is clean
// 16-bit mono PCM at one loudness that neither clips nor clicks.
#include <gtest/gtest.h>
#include <math.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "audio.h"
#include "pl_files.h"

namespace {

const char* const kFighters[] = {"vidu", "zore", "voz", "daderu", "deroz", "vuru", "ridiz", "raze"};

// Numbers the game plays from the system table, and the numbers every fighter's
// scripts may name (datasrc/voices/NUMBERING.txt).
const std::set<int> kSystemPlayed = {0, 1, 2, 3, 4, 6, 7, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18};
const std::set<int> kFighterNumbers = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};

struct VoiceList {
  std::string path;                 // game path of the list
  std::set<int> needed;
  std::map<int, std::string> defs;  // number -> WAV game path, as the list names it
};

std::vector<VoiceList> all_lists() {
  std::vector<VoiceList> v;
  v.push_back({"voice\\sysvoice.txt", kSystemPlayed, {}});
  for (const char* f : kFighters) v.push_back({std::string("char\\") + f + "\\voice.txt", kFighterNumbers, {}});
  return v;
}

std::string read_all(const std::string& game_path) {
  size_t size = 0;
  unsigned char* d = pl_read_file(game_path.c_str(), &size);
  if (!d) return std::string();
  std::string s((const char*)d, size);
  free(d);
  return s;
}

uint32_t le32(const std::string& b, size_t p) {
  return (uint32_t)(uint8_t)b[p] | (uint32_t)(uint8_t)b[p + 1] << 8 | (uint32_t)(uint8_t)b[p + 2] << 16 |
         (uint32_t)(uint8_t)b[p + 3] << 24;
}
uint16_t le16(const std::string& b, size_t p) { return (uint16_t)((uint8_t)b[p] | (uint8_t)b[p + 1] << 8); }

class DataVoices : public ::testing::Test {
 protected:
  std::filesystem::path old_cwd;
  void SetUp() override {
    old_cwd = std::filesystem::current_path();
    ASSERT_EQ(chdir(TV_DATA_DIR), 0) << "no data tree at " << TV_DATA_DIR << " (build the data target)";
    pl_audio_set_manual(44100);
    ASSERT_EQ(open_dsound(nullptr), 1);
    init_voice(p1voice, VOICE_COUNT);
  }
  void TearDown() override {
    release_voice(p1voice, VOICE_COUNT);
    close_dsound();
    pl_audio_set_manual(0);
    std::filesystem::current_path(old_cwd);
  }

  // Reads a list's definitions the plain way, checking the file's own form on
  // the way: LF lines, no trailing blanks, each number once and in the table.
  void read_defs(VoiceList* l) {
    std::string text = read_all(l->path);
    ASSERT_FALSE(text.empty()) << l->path;
    ASSERT_EQ(text.find('\r'), std::string::npos) << l->path;
    ASSERT_EQ(text.back(), '\n') << l->path;
    bool in_defs = false;
    size_t pos = 0;
    while (pos < text.size()) {
      size_t nl = text.find('\n', pos);
      std::string line = text.substr(pos, nl - pos);
      pos = nl + 1;
      ASSERT_FALSE(line.empty()) << l->path << ": empty line";
      ASSERT_TRUE(line.back() != ' ' && line.back() != '\t') << l->path << ": trailing blank in '" << line << "'";
      if (line[0] == ';' || line == "#VOICEALLEND") continue;
      if (line == "#VOICEDEF") {
        in_defs = true;
        continue;
      }
      ASSERT_TRUE(in_defs) << l->path << ": '" << line << "' before #VOICEDEF";
      char* end;
      long n = strtol(line.c_str(), &end, 10);
      ASSERT_TRUE(end != line.c_str() && *end == ' ') << l->path << ": '" << line << "'";
      ASSERT_TRUE(n >= 0 && n < VOICE_COUNT) << l->path << ": '" << line << "'";
      ASSERT_EQ(l->defs.count((int)n), 0u) << l->path << ": number " << n << " twice";
      l->defs[(int)n] = end + 1;
    }
  }
};

TEST_F(DataVoices, EveryListLoadsAndFillsItsNumbers) {
  for (VoiceList& l : all_lists()) {
    SCOPED_TRACE(l.path);
    ASSERT_NO_FATAL_FAILURE(read_defs(&l));
    release_voice(p1voice, VOICE_COUNT);
    init_voice(p1voice, VOICE_COUNT);
    EXPECT_EQ(loadvoicecfg(l.path.c_str(), p1voice), VOICE_OK);
    for (int n : l.needed) EXPECT_EQ(l.defs.count(n), 1u) << "voice " << n << " is not defined";
    for (int n = 0; n < VOICE_COUNT; n++) {
      if (!l.defs.count(n)) {
        EXPECT_EQ(p1voice[n].buffer, nullptr) << "voice " << n;
        continue;
      }
      EXPECT_EQ(p1voice[n].muted, 0) << "voice " << n;
      ASSERT_NE(p1voice[n].buffer, nullptr) << "voice " << n << " (" << l.defs[n] << ") did not load";
      // The whole sample went into the buffer.
      std::string wav = read_all(l.defs[n]);
      ASSERT_GE(wav.size(), 44u);
      EXPECT_EQ(pl_sound_frames(p1voice[n].buffer), le32(wav, 40) / 2) << l.defs[n];
    }
  }
}

// The plain 44-byte PCM layout, mono 16-bit at 22050 or 44100 Hz, short, loud
// without clipping, and starting and ending near silence so it does not click.
TEST_F(DataVoices, EveryWavIsCleanMonoPcm) {
  std::set<std::string> wavs;
  for (VoiceList& l : all_lists()) {
    ASSERT_NO_FATAL_FAILURE(read_defs(&l));
    for (auto& d : l.defs) wavs.insert(d.second);
  }
  ASSERT_FALSE(wavs.empty());
  for (const std::string& w : wavs) {
    SCOPED_TRACE(w);
    std::string b = read_all(w);
    ASSERT_GE(b.size(), 46u);
    EXPECT_EQ(b.compare(0, 4, "RIFF"), 0);
    EXPECT_EQ(le32(b, 4), b.size() - 8);
    EXPECT_EQ(b.compare(8, 8, "WAVEfmt "), 0);
    EXPECT_EQ(le32(b, 16), 16u);
    EXPECT_EQ(le16(b, 20), 1);  // PCM
    EXPECT_EQ(le16(b, 22), 1);  // mono
    uint32_t rate = le32(b, 24);
    EXPECT_TRUE(rate == 22050 || rate == 44100) << rate;
    EXPECT_EQ(le32(b, 28), rate * 2);
    EXPECT_EQ(le16(b, 32), 2);
    EXPECT_EQ(le16(b, 34), 16);
    EXPECT_EQ(b.compare(36, 4, "data"), 0);
    uint32_t bytes = le32(b, 40);
    ASSERT_EQ(bytes, b.size() - 44);
    ASSERT_EQ(bytes % 2, 0u);
    size_t frames = bytes / 2;
    EXPECT_GE(frames, rate / 25) << "shorter than 40 ms";
    EXPECT_LE(frames, rate * 2) << "longer than 2 s";
    int peak = 0;
    double sum = 0;
    for (size_t i = 0; i < frames; i++) {
      int s = (int16_t)le16(b, 44 + 2 * i);
      peak = std::max(peak, std::abs(s));
      sum += (double)s * s;
    }
    // One loudness for every voice, so that none is lost under the music and
    // none clips over it: about -18 dBFS RMS, the peak at most -6 dBFS
    // (0.501 of full scale, 16422).
    double rms_db = 20.0 * log10(sqrt(sum / (double)frames) / 32768.0);
    EXPECT_GE(rms_db, -19.5) << "quieter than the loudness target";
    EXPECT_LE(rms_db, -16.5) << "louder than the loudness target";
    EXPECT_LE(peak, 16422) << "peaks above -6 dBFS";
    EXPECT_GE(peak, 5000) << "peaks no higher than its average: a flattened sound";
    EXPECT_LT(std::abs((int16_t)le16(b, 44)), 1500) << "starts with a click";
    EXPECT_LT(std::abs((int16_t)le16(b, b.size() - 2)), 1500) << "ends with a click";
  }
}

// Each fighter has a voice of its own: no two share a recording.
TEST_F(DataVoices, FightersDoNotShareRecordings) {
  std::map<std::string, std::string> seen;  // WAV bytes -> first list naming them
  for (VoiceList& l : all_lists()) {
    ASSERT_NO_FATAL_FAILURE(read_defs(&l));
    if (l.path.rfind("char\\", 0) != 0) continue;
    for (auto& d : l.defs) {
      std::string bytes = read_all(d.second);
      auto it = seen.find(bytes);
      if (it != seen.end())
        ADD_FAILURE() << d.second << " is the same recording as " << it->second;
      else
        seen.emplace(bytes, d.second);
    }
  }
}

}  // namespace
