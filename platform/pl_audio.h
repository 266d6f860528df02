// Sound output: one audio device and the game's own mixer. Loaded samples are
// mixed (summed with saturation, resampled from their own rate) into 16-bit
// stereo; a music source (the MIDI player) adds its output in the same pass.
// The mixer runs on the audio thread; every call here is safe against it.
#pragma once
#include <stddef.h>
#include <stdint.h>

// The wave format record of a WAV "fmt " chunk (little-endian in the file).
typedef struct pl_waveformat {
  uint16_t wFormatTag;       // 1 = PCM
  uint16_t nChannels;
  uint32_t nSamplesPerSec;
  uint32_t nAvgBytesPerSec;
  uint16_t nBlockAlign;
  uint16_t wBitsPerSample;
  uint16_t cbSize;           // extra bytes after the record
} pl_waveformat;
enum { PL_WAVEFORMAT_BYTES = 18, PL_WAVE_FORMAT_PCM = 1, PL_WAVE_FORMAT_EXTENSIBLE = 0xFFFE };

typedef struct pl_audio_out pl_audio_out;  // the one output (device or pulled by hand)
typedef struct pl_sound pl_sound;          // one loaded sample

enum { PL_AUDIO_RATE = 44100 };  // mix rate of the real device

// Opens the output. Every open is matched by one pl_audio_close; the device
// closes with the last. Null when no device can be opened.
pl_audio_out* pl_audio_open(void);
void pl_audio_close(void);
// Mix rate in frames per second (0 while closed).
int pl_audio_rate(void);

// Test seam: with a rate above 0, the next opens make an output without a
// device whose mix is pulled by pl_audio_render. 0 goes back to the device.
void pl_audio_set_manual(int rate);
// Mixes `frames` stereo frames (interleaved L, R) into `out`, exactly what the
// device callback does. Usable while an output is open.
void pl_audio_render(int16_t* out, int frames);

// A sample in the given format (PCM, 8-bit unsigned or 16-bit signed, mono or
// stereo, 100..200000 Hz, block alignment matching). `bytes` beyond the last
// whole frame are dropped. Null when the format is not supported, no frame is
// given or no output is open.
pl_sound* pl_sound_create(const pl_waveformat* fmt, const void* data, size_t bytes);
void pl_sound_release(pl_sound* s);  // stops it first; null is fine
// Plays once from the current position; at its end the position returns to 0.
void pl_sound_play(pl_sound* s);
void pl_sound_stop(pl_sound* s);     // keeps the position
void pl_sound_rewind(pl_sound* s);   // position 0
int pl_sound_playing(const pl_sound* s);
uint32_t pl_sound_frames(const pl_sound* s);  // length in its own frames

// The mixer's lock, for the music source's own state changes. Never held while
// game code runs.
void pl_audio_lock(void);
void pl_audio_unlock(void);
// The music source: called under the lock in every mix pass with a zeroed-or-
// summed 32-bit stereo accumulator of `frames` frames to add into.
typedef void (*pl_audio_source)(int32_t* mix, int frames, void* ctx);
void pl_audio_set_source(pl_audio_source fn, void* ctx);
