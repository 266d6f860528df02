// Standard MIDI files from outside: the parser must stay inside the data, and
// whatever it accepts must play through the synthesiser with the game's
// SoundFont loaded, faster than the tune itself lasts.
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <time.h>

#include "pl_audio.h"
#include "pl_midi.h"

namespace {

enum { RATE = 22050, BLOCK = 512, BLOCKS = 16 };  // 0.37 s of sound per input

double now_s() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (double)t.tv_sec + (double)t.tv_nsec / 1e9;
}

pl_midi_player* player;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  pl_audio_set_manual(RATE);
  // The default font; without it the sequencer still runs alone.
  player = pl_midi_player_create();
  fprintf(stderr, "fuzz_midi: %s\n", pl_midi_player_has_synth(player)
                                           ? "rendering through the SoundFont"
                                           : "no SoundFont: the sequencer alone");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  pl_midi_song* s = pl_midi_parse(data, size);
  if (!s) return 0;
  pl_midi_song_set_repeat(s, size & 1);
  static int16_t out[2 * BLOCK];
  // The first pass may load the instruments' samples from the font, a one-off
  // cost; the second pass shows what the tune costs to play.
  pl_midi_play(player, s);
  for (int i = 0; i < BLOCKS; i++) pl_audio_render(out, BLOCK);
  pl_midi_stop(player);
  pl_midi_play(player, s);
  const double start = now_s();
  for (int i = 0; i < BLOCKS; i++) pl_audio_render(out, BLOCK);
  const double took = now_s() - start;
  pl_midi_unload(player, s);
  pl_midi_song_free(s);
  // Music that cannot be rendered as fast as it plays stutters in the game.
  if (took > (double)(BLOCK * BLOCKS) / RATE) {
    fprintf(stderr, "rendering %.3f s of music took %.3f s\n", (double)(BLOCK * BLOCKS) / RATE, took);
    __builtin_trap();
  }
  return 0;
}
