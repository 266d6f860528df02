// midicompose SOURCE.txt OUT.mid: writes one tune. Errors are printed as
// "SOURCE:LINE: message" and the output is left untouched.
// midicompose --wav TUNE.mid OUT.wav: a listening copy through the game's player.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "midicompose.h"

// Reads the source whole into a string, parses it into a tune and builds the MIDI bytes in memory;
// the output is opened only once both steps succeed. With --wav it skips all that and hands both
// paths to mc_preview_wav. Usage mistakes exit with 2, other failures with 1.
static int read_text(const char* path, std::string* out) {
  FILE* f = fopen(path, "rb");
  if (!f) return 0;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, f)) > 0) out->append(buf, n);
  // fread returns 0 at the end and on an error alike; ferror tells them apart, so an empty file
  // still counts as read.
  int ok = !ferror(f);
  fclose(f);
  return ok;
}

int main(int argc, char** argv) {
  if (argc == 4 && !strcmp(argv[1], "--wav")) {
    char why[300];
    if (mc_preview_wav(argv[2], argv[3], why, sizeof why)) {
      fprintf(stderr, "%s\n", why);
      return 1;
    }
    return 0;
  }
  if (argc != 3) {
    fprintf(stderr, "usage: midicompose SOURCE.txt OUT.mid\n       midicompose --wav TUNE.mid OUT.wav\n");
    return 2;
  }
  std::string text;
  if (!read_text(argv[1], &text)) {
    fprintf(stderr, "%s: cannot read\n", argv[1]);
    return 1;
  }
  mc_tune tune;
  mc_error err;
  std::vector<uint8_t> smf;
  int r = mc_parse(text.data(), text.size(), &tune, &err);
  if (!r && mc_write_smf(&tune, &smf)) {
    r = MC_ERR_MISSING;
    err.line = 0;
    snprintf(err.text, sizeof err.text, "the tune has no bars");
  }
  if (r) {
    fprintf(stderr, "%s:%d: %s\n", argv[1], err.line, err.text);
    return 1;
  }
  FILE* f = fopen(argv[2], "wb");
  if (!f || fwrite(smf.data(), 1, smf.size(), f) != smf.size() || fclose(f) != 0) {
    fprintf(stderr, "%s: cannot write\n", argv[2]);
    return 1;
  }
  uint32_t ticks = mc_loop_ticks(&tune);
  // Ticks over MC_PPQN are quarter notes: 61440 ticks are 128 of them, 64 s at 120 bpm.
  double secs = (double)ticks / MC_PPQN * 60.0 / tune.bpm;
  printf("%s: %u bars, %.1f s at %d bpm\n", argv[2], ticks / mc_bar_ticks(&tune), secs, tune.bpm);
  return 0;
}
