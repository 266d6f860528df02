// MIDI music: one tune at a time, loaded, repeated, started and stopped by the
// screens.
#include <string.h>

#include "audio.h"

pl_midi_player* lpPer;
pl_midi_loader* lpLd;
pl_midi_song* lpSeg;

static pl_midi_loader loader_record;

void InitMusic(void* window) {
  if (!lpPer) lpPer = pl_midi_player_create();
}

void InitMIDILoader(const char* subfolder) {
  pl_midi_loader_dir(&loader_record, subfolder);
  lpLd = &loader_record;
}

static void drop_segment(void) {
  if (!lpSeg) return;
  pl_midi_unload(lpPer, lpSeg);
  pl_midi_song_free(lpSeg);
  lpSeg = nullptr;
}

int32_t LoadMIDI(const char* path) {
  drop_segment();
  if (!lpLd || !path || strlen(path) >= 260) return 0;
  lpSeg = pl_midi_load(lpLd, path);
  if (!lpSeg) return 0;
  // A parsed tune is a loaded tune, synthesiser or not: the character loader
  // fails a whole load on 0.
  return 1;
}

void SetRepeatMIDI(int32_t mode) {
  if (!lpPer || !lpSeg) return;
  if (mode == 0) pl_midi_song_set_repeat(lpSeg, 1);
  else if (mode == 1) pl_midi_song_set_repeat(lpSeg, 0);
}

int32_t PlayMIDI(void) {
  if (!lpSeg) return 0;
  if (!lpPer) return 1;
  pl_midi_play(lpPer, lpSeg);
  return 1;
}

int32_t StopMIDI(void) {
  if (lpPer) pl_midi_stop(lpPer);
  return 1;
}

int32_t ReleaseMIDI(void) {
  StopMIDI();
  drop_segment();
  return 1;
}

void Close_Music(void) {
  if (lpPer) pl_midi_stop(lpPer);
  drop_segment();
  lpLd = nullptr;
  if (lpPer) {
    pl_midi_player_destroy(lpPer);
    lpPer = nullptr;
  }
}
