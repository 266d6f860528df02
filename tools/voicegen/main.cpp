// voicegen SYSTEM.txt CHARACTERS.txt DATA_DIR SCRATCH_FILE
//
// Reads the two voice sources and writes into the data tree:
//   voice/sysvoice.txt and voice/<name>.wav            (the system voices)
//   char/<folder>/voice.txt and char/<folder>/voice/<name>.wav  (each fighter)
//
// Source lines ('#' starts a comment line):
//   char <folder>                                  the fighter the next lines belong to
//   speaker <espeak voice> <pitch> <speed> <echo> <drive>
//   <number> <name> synth <recipe>
//   <number> <name> say <text to speak>
//   <number> <name> voice <kind> <pitch Hz> <throat> <breath>   a synthesised grunt or cry
//   mix <number> <RMS dBFS> <peak dBFS>            how loud that voice number comes out
//
// Voices are mixed by what they do, not all alike: a menu blip sits under the
// hits and the announcer, so every number of a file needs a mix line (in the
// fighters' file one line serves that number for every fighter). The level is
// the sound's RMS; a limiter keeps the peak at or under the ceiling.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <filesystem>
#include <string>
#include <vector>

#include "voicegen.h"

namespace {

struct vg_entry {
  int number;
  std::string name;
  int spoken;          // 1 = say, 0 = synth or voice
  int voiced = 0;      // 1 = a synthesised grunt (what = its kind)
  double f0 = 0, throat = 1, breath = 0;
  std::string what;    // the text, or the recipe name
  vg_speaker speaker;  // for spoken entries
  int line;
};

struct vg_list {
  std::string folder;  // "" = the system list
  std::vector<vg_entry> entries;
};

// The level of one voice number: RMS and peak ceiling in dBFS.
struct vg_mix {
  int set = 0;
  double rms_db = 0, peak_db = 0;
};

// Levels of the numbers of one source file (the system's or the fighters').
struct vg_mixes {
  vg_mix of[48];
};

bool name_ok(const std::string& s) {
  if (s.empty() || s.size() > 32) return false;
  for (char c : s)
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
  return true;
}

bool int_in(const char* s, int lo, int hi, int* out) {
  char* end;
  long v = strtol(s, &end, 10);
  if (end == s || *end || v < lo || v > hi) return false;
  *out = (int)v;
  return true;
}

bool real_in(const char* s, double lo, double hi, double* out) {
  char* end;
  double v = strtod(s, &end);
  if (end == s || *end || !(v >= lo && v <= hi)) return false;
  *out = v;
  return true;
}

std::vector<std::string> words(const std::string& line, size_t max, std::string* rest) {
  std::vector<std::string> w;
  size_t p = 0;
  while (w.size() < max) {
    while (p < line.size() && (line[p] == ' ' || line[p] == '\t')) p++;
    if (p >= line.size()) break;
    size_t q = p;
    while (q < line.size() && line[q] != ' ' && line[q] != '\t') q++;
    w.push_back(line.substr(p, q - p));
    p = q;
  }
  while (p < line.size() && (line[p] == ' ' || line[p] == '\t')) p++;
  *rest = line.substr(p);
  return w;
}

// Parses one source file. `chars` = 1 for the fighters' file (char lines needed).
int parse(const char* path, int chars, std::vector<vg_list>* lists, vg_mixes* mixes) {
  FILE* fp = fopen(path, "r");
  if (!fp) {
    fprintf(stderr, "voicegen: cannot open %s\n", path);
    return 0;
  }
  vg_speaker sp = {"", 50, 160, 0, 0};
  int have_speaker = 0;
  if (!chars) lists->push_back(vg_list{"", {}});
  size_t first = lists->size() - (chars ? 0 : 1);
  char buf[1024];
  int ln = 0, ok = 1;
  while (ok && fgets(buf, sizeof buf, fp)) {
    ln++;
    std::string line(buf);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    std::string rest;
    std::vector<std::string> w = words(line, 3, &rest);
    if (w.empty()) continue;
    auto fail = [&](const char* why) {
      fprintf(stderr, "%s:%d: %s\n", path, ln, why);
      ok = 0;
    };
    if (line.find(';') != std::string::npos) {
      fail("';' is not allowed in a voice source");
    } else if (w[0] == "char") {
      if (!chars || w.size() != 2 || !rest.empty() || !name_ok(w[1])) {
        fail("expected: char <folder>");
        continue;
      }
      for (size_t i = first; i < lists->size(); i++)
        if ((*lists)[i].folder == w[1]) fail("fighter listed twice");
      lists->push_back(vg_list{w[1], {}});
      have_speaker = 0;
    } else if (w[0] == "mix") {
      std::vector<std::string> a = words(line, 5, &rest);
      int number;
      vg_mix m;
      if (a.size() != 4 || !rest.empty() || !int_in(a[1].c_str(), 0, 47, &number) ||
          !real_in(a[2].c_str(), -40.0, -6.0, &m.rms_db) ||
          !real_in(a[3].c_str(), -20.0, -0.5, &m.peak_db) || m.peak_db < m.rms_db) {
        fail("expected: mix <number 0-47> <RMS -40..-6 dBFS> <peak -20..-0.5 dBFS, not under the RMS>");
        continue;
      }
      if (mixes->of[number].set) fail("mix of a number given twice");
      m.set = 1;
      mixes->of[number] = m;
    } else if (w[0] == "speaker") {
      std::vector<std::string> a = words(line, 7, &rest);
      vg_speaker s;
      if (a.size() != 6 || !rest.empty() || !int_in(a[2].c_str(), 0, 99, &s.pitch) ||
          !int_in(a[3].c_str(), 80, 450, &s.speed) || !int_in(a[4].c_str(), 0, 100, &s.echo) ||
          !int_in(a[5].c_str(), 0, 100, &s.drive)) {
        fail("expected: speaker <voice> <pitch 0-99> <speed 80-450> <echo 0-100> <drive 0-100>");
        continue;
      }
      s.voice = a[1];
      sp = s;
      have_speaker = 1;
    } else {
      vg_entry e;
      e.line = ln;
      if (lists->size() == first) {
        fail("voice before the first char line");
        continue;
      }
      if (w.size() < 3 || !int_in(w[0].c_str(), 0, 47, &e.number) || !name_ok(w[1]) ||
          (w[2] != "say" && w[2] != "synth" && w[2] != "voice") || rest.empty()) {
        fail("expected: <number 0-47> <name> say <text> | synth <recipe> | voice <kind> ...");
        continue;
      }
      e.name = w[1];
      e.spoken = w[2] == "say";
      e.what = rest;
      if (w[2] == "voice") {
        char kind[32];
        e.voiced = 1;
        if (sscanf(rest.c_str(), "%31s %lf %lf %lf", kind, &e.f0, &e.throat, &e.breath) != 4 ||
            !vg_voice_known(kind) || e.f0 < 50 || e.f0 > 600 || e.throat < 0.6 ||
            e.throat > 1.6 || e.breath < 0 || e.breath > 1) {
          fail("expected: voice <kind> <pitch 50-600 Hz> <throat 0.6-1.6> <breath 0-1>");
          continue;
        }
        e.what = kind;
      }
      e.speaker = sp;
      if (e.spoken && !have_speaker) fail("say before a speaker line");
      if (!e.spoken && !e.voiced && !vg_synth_known(rest.c_str())) fail("unknown synth recipe");
      vg_list& l = lists->back();
      for (const vg_entry& o : l.entries) {
        if (o.number == e.number) fail("voice number used twice in one list");
        if (o.name == e.name) fail("file name used twice in one list");
      }
      l.entries.push_back(e);
    }
  }
  fclose(fp);
  for (size_t i = first; ok && i < lists->size(); i++)
    for (const vg_entry& e : (*lists)[i].entries)
      if (ok && !mixes->of[e.number].set) {
        fprintf(stderr, "%s:%d: voice %d has no mix line\n", path, e.line, e.number);
        ok = 0;
      }
  for (size_t i = first; ok && i <= lists->size(); i++) {
    if (i == lists->size() ? i == first : (*lists)[i].entries.empty()) {
      fprintf(stderr, "%s: a list without voices\n", path);
      ok = 0;
    }
  }
  return ok;
}

// Synth sounds keep their shape; speech is trimmed, shaped and dressed.
int render(const vg_entry& e, const vg_mix& mix, const char* scratch, vg_sound* out) {
  if (e.voiced) {
    uint32_t seed = 2166136261u;
    for (char c : e.name) seed = (seed ^ (uint8_t)c) * 16777619u;
    seed ^= (uint32_t)(e.f0 * 1000);
    vg_voice(e.what.c_str(), e.f0, e.throat, e.breath, seed, out);
    vg_dc_block(out);
    vg_trim(out, 0.003, 2.0);
    vg_fade(out, 1.0, 12.0);
  } else if (!e.spoken) {
    vg_synth(e.what.c_str(), out);
    vg_dc_block(out);
    vg_normalise(out, 1.0);
    vg_trim(out, 0.003, 2.0);
    vg_fade(out, 0.0, 8.0);
  } else {
    std::string why;
    if (!vg_speak(&e.speaker, e.what.c_str(), scratch, out, &why)) {
      fprintf(stderr, "voicegen: \"%s\": %s\n", e.what.c_str(), why.c_str());
      return 0;
    }
    vg_dc_block(out);
    vg_normalise(out, 1.0);
    vg_trim(out, 0.02, 8.0);
    vg_drive(out, e.speaker.drive);
    vg_echo(out, e.speaker.echo);
    vg_fade(out, 3.0, 20.0);
  }
  // Anything that is silent or nearly empty is a broken source, not a voice.
  if (out->s.size() < (size_t)(out->rate / 50)) {
    fprintf(stderr, "voicegen: %s comes out empty\n", e.name.c_str());
    return 0;
  }
  vg_level(out, mix.rms_db, mix.peak_db);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    fprintf(stderr, "usage: voicegen SYSTEM.txt CHARACTERS.txt DATA_DIR SCRATCH_FILE\n");
    return 2;
  }
  std::vector<vg_list> lists;
  vg_mixes system_mix, fighter_mix;
  if (!parse(argv[1], 0, &lists, &system_mix) || !parse(argv[2], 1, &lists, &fighter_mix)) return 1;
  std::filesystem::path data(argv[3]);
  for (const vg_list& l : lists) {
    // Game paths use '\'; host paths '/'.
    std::string game_dir = l.folder.empty() ? "voice\\" : "char\\" + l.folder + "\\voice\\";
    std::filesystem::path host_dir = l.folder.empty() ? data / "voice" : data / "char" / l.folder / "voice";
    std::filesystem::path list_path =
        l.folder.empty() ? data / "voice" / "sysvoice.txt" : data / "char" / l.folder / "voice.txt";
    std::error_code ec;
    std::filesystem::create_directories(host_dir, ec);
    if (ec) {
      fprintf(stderr, "voicegen: cannot make %s\n", host_dir.c_str());
      return 1;
    }
    std::string text = l.folder.empty() ? "; system voices\n" : "; voices of " + l.folder + "\n";
    text += "#VOICEDEF\n";
    for (const vg_entry& e : l.entries) {
      vg_sound snd;
      const vg_mixes& mixes = l.folder.empty() ? system_mix : fighter_mix;
      if (!render(e, mixes.of[e.number], argv[4], &snd)) return 1;
      std::filesystem::path wav = host_dir / (e.name + ".wav");
      if (!vg_write_wav(wav.c_str(), &snd)) {
        fprintf(stderr, "voicegen: cannot write %s\n", wav.c_str());
        return 1;
      }
      text += std::to_string(e.number) + " " + game_dir + e.name + ".wav\n";
    }
    text += "#VOICEALLEND\n";
    FILE* fp = fopen(list_path.c_str(), "wb");
    if (!fp || fwrite(text.data(), 1, text.size(), fp) != text.size()) {
      if (fp) fclose(fp);
      fprintf(stderr, "voicegen: cannot write %s\n", list_path.c_str());
      return 1;
    }
    if (fclose(fp) != 0) return 1;
  }
  return 0;
}
