// voicegen: makes the game's voice WAVs and voice lists. Impact and menu sounds
// are synthesised here; spoken calls and the fighters' shouts come from espeak-ng
// and are cleaned up here. Everything is deterministic: same sources, same bytes.
#pragma once
#include <stdint.h>

#include <string>
#include <vector>

// A mono sample in the range -1..1 (before the final scaling).
struct vg_sound {
  int rate;
  std::vector<double> s;
};

enum { VG_SYNTH_RATE = 44100 };

// Who speaks a line and how it is dressed afterwards.
struct vg_speaker {
  std::string voice;  // espeak-ng voice, e.g. "en+m3"
  int pitch;          // 0..99
  int speed;          // words per minute, 80..450
  int echo;           // 0..100: strength of the announcer echo
  int drive;          // 0..100: soft saturation for a harder shout
};

// Synthesis. Returns 0 for an unknown recipe name.
int vg_synth(const char* recipe, vg_sound* out);
int vg_synth_known(const char* recipe);

// A fighter's own grunt or cry (hah hyah hup ugh gwah noo hmph): pitch f0 in
// Hz, `formant` scales the throat (1 an adult man, higher smaller), `breath`
// 0..1. Returns 0 for an unknown kind.
int vg_voice(const char* kind, double f0, double formant, double breath, uint32_t seed,
             vg_sound* out);
int vg_voice_known(const char* kind);

// Post-processing.
void vg_trim(vg_sound* snd, double threshold, double keep_ms);
void vg_echo(vg_sound* snd, int strength);
void vg_drive(vg_sound* snd, int amount);
void vg_dc_block(vg_sound* snd);
void vg_fade(vg_sound* snd, double in_ms, double out_ms);
// Scales the peak to `peak` (of full scale); a silent sound stays silent.
void vg_normalise(vg_sound* snd, double peak);
// A voice's level: RMS at `rms_db` dBFS, peak at most `peak_db` dBFS.
void vg_level(vg_sound* snd, double rms_db, double peak_db);

// WAV files: 16-bit PCM mono. Return 1 on success.
int vg_write_wav(const char* path, const vg_sound* snd);
int vg_read_wav(const char* path, vg_sound* out, std::string* why);

// Speech through espeak-ng, written to `scratch` first. Returns 1 on success.
int vg_speak(const vg_speaker* who, const char* text, const char* scratch, vg_sound* out,
             std::string* why);
