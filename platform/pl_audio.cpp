/*
 * Mixes PCM sounds and one optional source callback into 16-bit stereo, either for an SDL device
 * or for a caller that renders by hand. Both routes run the same mixer, which walks a linked list
 * of sounds, adds each playing one into a wide accumulator and clamps the sum. One mutex guards
 * the list, the output and the source. The output must be open before a sound is created, and the
 * last of its users to close it shuts the device.
 */
#include "pl_audio.h"

#include <SDL.h>
#include <pthread.h>
#include <stdlib.h>
#include <string.h>

struct pl_sound {
  int16_t* pcm;      // interleaved frames, `channels` samples each
  uint32_t frames;
  int channels;
  uint32_t rate;
  int playing;
  // The upper 32 bits are the frame number, the lower 32 the fraction: 0x180000000 is frame 1.5.
  uint64_t pos;      // source frame, 32.32 fixed point
  pl_sound* prev;
  pl_sound* next;
};

struct pl_audio_out {
  int refs;
  int manual;
  SDL_AudioDeviceID dev;
  int rate;
};

// Everything below is shared with the audio thread and guarded by g_mix.
static pthread_mutex_t g_mix = PTHREAD_MUTEX_INITIALIZER;
static pl_audio_out g_out;
// Above 0, the next first open uses this rate and no SDL device; an output already open is not
// affected.
static int g_manual_rate;
static pl_sound* g_sounds;
static pl_audio_source g_src;
static void* g_src_ctx;

enum { BLOCK = 1024 };
// Sums are 32 bits wide so that loud sounds can overlap before the clamp: two samples of 30000
// make 60000 here and 32767 in the output.
static int32_t g_acc[BLOCK * 2];

// The mutex is not recursive: a thread holding it must not call the functions here that take it,
// or it blocks itself.
void pl_audio_lock(void) { pthread_mutex_lock(&g_mix); }
void pl_audio_unlock(void) { pthread_mutex_unlock(&g_mix); }

// Linear interpolation between neighbouring source frames; a sample at the
// device's own rate steps by exactly one frame and comes out unchanged.
static void mix_sound(pl_sound* s, int32_t* acc, int n, int rate) {
  // A 22050 Hz sound on a 44100 Hz output steps by 0x80000000, half a frame per output frame.
  uint64_t step = ((uint64_t)s->rate << 32) / (uint64_t)rate;
  if (step == 0) step = 1;
  const int ch = s->channels;
  for (int i = 0; i < n; i++) {
    uint64_t idx = s->pos >> 32;
    int64_t frac = (int64_t)((s->pos >> 16) & 0xFFFF);
    const int16_t* a = s->pcm + idx * ch;
    // The last frame has no successor, so it is blended with itself rather than reading past the
    // buffer.
    const int16_t* b = idx + 1 < s->frames ? a + ch : a;
    // The product needs 64 bits, since both factors can reach 65535. Halfway (32768) between 100
    // and 200 gives 150.
    int32_t l = a[0] + (int32_t)(((int64_t)(b[0] - a[0]) * frac) / 65536);
    int32_t r = l;
    if (ch == 2) r = a[1] + (int32_t)(((int64_t)(b[1] - a[1]) * frac) / 65536);
    acc[i * 2] += l;
    acc[i * 2 + 1] += r;
    s->pos += step;
    if ((s->pos >> 32) >= s->frames) {  // its last frame is out: done
      s->playing = 0;
      s->pos = 0;
      return;
    }
  }
}

static void mix_locked(int16_t* out, int frames) {
  while (frames > 0) {
    int n = frames < BLOCK ? frames : BLOCK;
    memset(g_acc, 0, sizeof(int32_t) * 2 * (size_t)n);
    // Without an open output the block stays silent; the test also keeps a zero rate out of the
    // division in mix_sound.
    if (g_out.refs > 0 && g_out.rate > 0) {
      for (pl_sound* s = g_sounds; s; s = s->next)
        if (s->playing) mix_sound(s, g_acc, n, g_out.rate);
      // The source gets the buffer with the sounds already summed in it, and runs with g_mix held.
      if (g_src) g_src(g_acc, n, g_src_ctx);
    }
    for (int i = 0; i < n * 2; i++) {
      int32_t v = g_acc[i];
      out[i] = (int16_t)(v > 32767 ? 32767 : v < -32768 ? -32768 : v);
    }
    out += n * 2;
    frames -= n;
  }
}

static void SDLCALL device_callback(void*, Uint8* stream, int len) {
  pthread_mutex_lock(&g_mix);
  // A stereo 16-bit frame takes 4 bytes, so 4096 bytes are 1024 frames.
  mix_locked((int16_t*)stream, len / 4);
  pthread_mutex_unlock(&g_mix);
}

pl_audio_out* pl_audio_open(void) {
  pthread_mutex_lock(&g_mix);
  if (g_out.refs > 0) {
    g_out.refs++;
    pthread_mutex_unlock(&g_mix);
    return &g_out;
  }
  if (g_manual_rate > 0) {
    g_out.refs = 1;
    g_out.manual = 1;
    g_out.dev = 0;
    g_out.rate = g_manual_rate;
    pthread_mutex_unlock(&g_mix);
    return &g_out;
  }
  pthread_mutex_unlock(&g_mix);

  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return nullptr;
  SDL_AudioSpec want, have;
  memset(&want, 0, sizeof want);
  want.freq = PL_AUDIO_RATE;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = device_callback;
  // No changes allowed: SDL converts to whatever the hardware takes.
  SDL_AudioDeviceID dev = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (dev == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  pthread_mutex_lock(&g_mix);
  g_out.refs = 1;
  g_out.manual = 0;
  g_out.dev = dev;
  g_out.rate = PL_AUDIO_RATE;
  pthread_mutex_unlock(&g_mix);
  // SDL opens the device paused; it starts only now, when g_out holds the rate the callback needs.
  SDL_PauseAudioDevice(dev, 0);
  return &g_out;
}

void pl_audio_close(void) {
  pthread_mutex_lock(&g_mix);
  // Earlier users only lower the count; the last one falls through to the shutdown.
  if (g_out.refs <= 0 || --g_out.refs > 0) {
    pthread_mutex_unlock(&g_mix);
    return;
  }
  SDL_AudioDeviceID dev = g_out.dev;
  int manual = g_out.manual;
  g_out.dev = 0;
  g_out.rate = 0;
  g_out.manual = 0;
  pthread_mutex_unlock(&g_mix);
  // Closing waits for a running callback, which takes g_mix: not held here.
  if (!manual) {
    SDL_CloseAudioDevice(dev);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
}

int pl_audio_rate(void) {
  pthread_mutex_lock(&g_mix);
  int r = g_out.refs > 0 ? g_out.rate : 0;
  pthread_mutex_unlock(&g_mix);
  return r;
}

void pl_audio_set_manual(int rate) {
  pthread_mutex_lock(&g_mix);
  g_manual_rate = rate > 0 ? rate : 0;
  pthread_mutex_unlock(&g_mix);
}

void pl_audio_render(int16_t* out, int frames) {
  if (!out || frames <= 0) return;
  pthread_mutex_lock(&g_mix);
  mix_locked(out, frames);
  pthread_mutex_unlock(&g_mix);
}

// Once this returns the old source is no longer running, because it is called only under g_mix.
void pl_audio_set_source(pl_audio_source fn, void* ctx) {
  pthread_mutex_lock(&g_mix);
  g_src = fn;
  g_src_ctx = ctx;
  pthread_mutex_unlock(&g_mix);
}

pl_sound* pl_sound_create(const pl_waveformat* fmt, const void* data, size_t bytes) {
  if (!fmt || !data) return nullptr;
  if (fmt->wFormatTag != PL_WAVE_FORMAT_PCM) return nullptr;
  int ch = fmt->nChannels, bits = fmt->wBitsPerSample;
  if (ch != 1 && ch != 2) return nullptr;
  if (bits != 8 && bits != 16) return nullptr;
  if (fmt->nSamplesPerSec < 100 || fmt->nSamplesPerSec > 200000) return nullptr;
  if (fmt->nBlockAlign != ch * bits / 8) return nullptr;
  // A trailing partial frame is dropped: 10 bytes of 16-bit stereo give 2 frames.
  size_t frames = bytes / fmt->nBlockAlign;
  if (frames == 0 || frames > 0xFFFFFFFFu) return nullptr;
  if (pl_audio_rate() == 0) return nullptr;

  pl_sound* s = (pl_sound*)calloc(1, sizeof *s);
  if (!s) return nullptr;
  s->pcm = (int16_t*)malloc(frames * (size_t)ch * sizeof(int16_t));
  if (!s->pcm) {
    free(s);
    return nullptr;
  }
  const unsigned char* p = (const unsigned char*)data;
  size_t count = frames * (size_t)ch;
  if (bits == 8) {
    // 8-bit PCM is unsigned around 128: 0 becomes -32768, 128 becomes 0 and 255 becomes 32512.
    for (size_t i = 0; i < count; i++) s->pcm[i] = (int16_t)(((int)p[i] - 128) * 256);
  } else {
    for (size_t i = 0; i < count; i++)
      s->pcm[i] = (int16_t)(uint16_t)(p[i * 2] | (p[i * 2 + 1] << 8));
  }
  s->frames = (uint32_t)frames;
  s->channels = ch;
  s->rate = fmt->nSamplesPerSec;
  // Linked only when complete, so the mixer never meets a half-filled sound.
  pthread_mutex_lock(&g_mix);
  s->next = g_sounds;
  if (g_sounds) g_sounds->prev = s;
  g_sounds = s;
  pthread_mutex_unlock(&g_mix);
  return s;
}

void pl_sound_release(pl_sound* s) {
  if (!s) return;
  pthread_mutex_lock(&g_mix);
  if (s->prev) s->prev->next = s->next;
  else g_sounds = s->next;
  if (s->next) s->next->prev = s->prev;
  // Once unlinked, the sound is out of the mixer's reach and can be freed without the lock.
  pthread_mutex_unlock(&g_mix);
  free(s->pcm);
  free(s);
}

// Resumes from the current position, so a stopped sound needs pl_sound_rewind to start over; one
// that ran out is already back at 0.
void pl_sound_play(pl_sound* s) {
  if (!s) return;
  pthread_mutex_lock(&g_mix);
  s->playing = 1;
  pthread_mutex_unlock(&g_mix);
}

void pl_sound_stop(pl_sound* s) {
  if (!s) return;
  pthread_mutex_lock(&g_mix);
  s->playing = 0;
  pthread_mutex_unlock(&g_mix);
}

void pl_sound_rewind(pl_sound* s) {
  if (!s) return;
  pthread_mutex_lock(&g_mix);
  s->pos = 0;
  pthread_mutex_unlock(&g_mix);
}

int pl_sound_playing(const pl_sound* s) {
  if (!s) return 0;
  pthread_mutex_lock(&g_mix);
  int r = s->playing;
  pthread_mutex_unlock(&g_mix);
  return r;
}

// Needs no lock: the count is set before the sound is linked and does not change afterwards.
uint32_t pl_sound_frames(const pl_sound* s) { return s ? s->frames : 0; }
