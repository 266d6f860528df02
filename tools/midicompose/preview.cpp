// Listening copies: a built tune played once through the game's own MIDI
// player and SoundFont into a WAV file, so a person can judge a tune without
// starting the game.
#include <stdio.h>

#include <vector>

#include "audio.h"
#include "midicompose.h"

namespace {

void le(FILE* f, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; i++) fputc((int)(v >> (8 * i)) & 0xFF, f);
}

}  // namespace

int mc_preview_wav(const char* mid_path, const char* wav_path, char* why, size_t why_size) {
  const int rate = 44100;
  pl_audio_set_manual(rate);
  InitMusic(nullptr);
  InitMIDILoader(nullptr);
  int result = MC_OK;
  if (!LoadMIDI(mid_path)) {
    snprintf(why, why_size, "the game's player does not load %s", mid_path);
    result = MC_ERR_IO;
  } else if (!lpPer || !pl_midi_player_has_synth(lpPer)) {
    snprintf(why, why_size, "no synthesiser (SoundFont %s)", pl_midi_soundfont());
    result = MC_ERR_IO;
  }
  FILE* f = nullptr;
  if (!result && !(f = fopen(wav_path, "wb"))) {
    snprintf(why, why_size, "cannot write %s", wav_path);
    result = MC_ERR_IO;
  }
  if (!result) {
    SetRepeatMIDI(1);
    PlayMIDI();
    // The whole loop and two seconds of its release.
    uint64_t frames = pl_midi_song_length_us(lpSeg) * (uint64_t)rate / 1000000u + 2u * rate;
    uint32_t data = (uint32_t)(frames * 4);
    fwrite("RIFF", 1, 4, f);
    le(f, 36 + data, 4);
    fwrite("WAVEfmt ", 1, 8, f);
    le(f, 16, 4);
    le(f, 1, 2);
    le(f, 2, 2);
    le(f, rate, 4);
    le(f, rate * 4, 4);
    le(f, 4, 2);
    le(f, 16, 2);
    fwrite("data", 1, 4, f);
    le(f, data, 4);
    std::vector<int16_t> pcm(4096 * 2);
    for (uint64_t done = 0; done < frames;) {
      int n = frames - done < 4096 ? (int)(frames - done) : 4096;
      pl_audio_render(pcm.data(), n);
      for (int i = 0; i < n * 2; i++) le(f, (uint16_t)pcm[i], 2);
      done += (uint64_t)n;
    }
    if (fclose(f) != 0) {
      snprintf(why, why_size, "cannot write %s", wav_path);
      result = MC_ERR_IO;
    }
  }
  Close_Music();
  pl_audio_set_manual(0);
  return result;
}
