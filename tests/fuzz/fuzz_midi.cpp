// Standard MIDI files from outside: the parser must stay inside the data and
// the sequencer must play whatever it accepts.
#include <stddef.h>
#include <stdint.h>

#include "pl_audio.h"
#include "pl_midi.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  pl_audio_set_manual(8000);
  pl_midi_set_soundfont("");  // the sequencer alone: fast and deterministic
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static pl_midi_player* player = pl_midi_player_create();
  pl_midi_song* s = pl_midi_parse(data, size);
  if (!s) return 0;
  pl_midi_song_set_repeat(s, size & 1);
  pl_midi_play(player, s);
  int16_t out[2 * 512];
  for (int i = 0; i < 8; i++) pl_audio_render(out, 512);
  pl_midi_unload(player, s);
  pl_midi_song_free(s);
  return 0;
}
