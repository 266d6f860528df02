// Cost of one device callback's worth of mixing: resampled voices alone, and
// with the tune rendered by the synthesiser.
#include <benchmark/benchmark.h>

#include <vector>

#include "pl_audio.h"
#include "pl_midi.h"

namespace {

// Each voice gets the same second of 16-bit stereo: 22050 frames x 4 bytes = 88200 bytes. The
// caller must release the voices.
std::vector<pl_sound*> make_voices(int count) {
  std::vector<unsigned char> pcm(22050 * 2 * 2);
  for (size_t i = 0; i < pcm.size(); i++) pcm[i] = (unsigned char)(i * 7);
  pl_waveformat f = {1, 2, 22050, 22050 * 4, 4, 16, 0};
  std::vector<pl_sound*> v;
  for (int i = 0; i < count; i++) v.push_back(pl_sound_create(&f, pcm.data(), pcm.size()));
  return v;
}

// Manual mode is set before the open, so the loop itself asks for each block of 1024 frames.
void BM_MixVoices(benchmark::State& state) {
  pl_audio_set_manual(PL_AUDIO_RATE);
  pl_audio_open();
  std::vector<pl_sound*> v = make_voices((int)state.range(0));
  int16_t out[1024 * 2];
  for (auto _ : state) {
    // Voices that have run out are started again, so every block mixes the full count; this check
    // is part of the measured time.
    for (pl_sound* s : v)
      if (!pl_sound_playing(s)) pl_sound_play(s);
    pl_audio_render(out, 1024);
    benchmark::DoNotOptimize(out[0]);
  }
  for (pl_sound* s : v) pl_sound_release(s);
  pl_audio_close();
  pl_audio_set_manual(0);
}
BENCHMARK(BM_MixVoices)->Arg(1)->Arg(8)->Arg(32);

void BM_MixWithTune(benchmark::State& state) {
  pl_audio_set_manual(PL_AUDIO_RATE);
  pl_midi_player* p = pl_midi_player_create();
  // Eight held chords on eight channels.
  std::vector<unsigned char> f = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96, 'M', 'T', 'r', 'k', 0, 0, 0, 0};
  // Each channel adds 11 bytes: a program change and two note-ons, all at delta 0. Channel 2 gets
  // program 16 and notes 54 and 61.
  for (int ch = 0; ch < 8; ch++) {
    unsigned char ev[] = {0, (unsigned char)(0xC0 | ch), (unsigned char)(ch * 8), 0, (unsigned char)(0x90 | ch),
                          (unsigned char)(48 + ch * 3), 100, 0, (unsigned char)(0x90 | ch),
                          (unsigned char)(55 + ch * 3), 100};
    f.insert(f.end(), ev, ev + sizeof ev);
  }
  unsigned char end[] = {0x83, 0x60, 0xFF, 0x2F, 0};  // 480 ticks
  f.insert(f.end(), end, end + sizeof end);
  // The 22 bytes taken off are the 14-byte file header and the 8-byte track header. Here 8 x 11 +
  // 5 = 93 is stored big-endian, as MIDI files need.
  uint32_t len = (uint32_t)(f.size() - 22);
  f[18] = (unsigned char)(len >> 24);
  f[19] = (unsigned char)(len >> 16);
  f[20] = (unsigned char)(len >> 8);
  f[21] = (unsigned char)len;
  pl_midi_song* s = pl_midi_parse(f.data(), f.size());
  // Without the repeat the tune would end after its 480 ticks and later blocks would measure
  // silence.
  pl_midi_song_set_repeat(s, 1);
  pl_midi_play(p, s);
  int16_t out[1024 * 2];
  for (auto _ : state) {
    pl_audio_render(out, 1024);
    benchmark::DoNotOptimize(out[0]);
  }
  state.SetLabel(pl_midi_player_has_synth(p) ? "synth" : "no SoundFont");
  // The song leaves the player before it is freed.
  pl_midi_unload(p, s);
  pl_midi_song_free(s);
  pl_midi_player_destroy(p);
  pl_audio_set_manual(0);
}
BENCHMARK(BM_MixWithTune);

}  // namespace
