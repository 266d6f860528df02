// Sound and music: the three voice tables and the one MIDI tune.
#pragma once
#include <stdint.h>
#include "pl_audio.h"
#include "pl_midi.h"

// One voice of a voice table.
typedef struct vtp {
  uint8_t muted;      // 1 = defined inside a "#VOICEOFF" block: never played
  pl_sound* buffer;   // the whole sample; null = no voice under this number
} vtp;

enum { VOICE_COUNT = 48, VOICE_POOL = 64 };

extern vtp systemvoice[VOICE_COUNT];
extern vtp p1voice[VOICE_COUNT];
extern vtp p2voice[VOICE_COUNT];
extern pl_audio_out* lpDS;   // null when there is no sound device
extern int8_t drivemode;     // 1 = no sound device: every voice call does nothing
extern vtp* nowplayptr;      // the voice started last
extern pl_waveformat wfmt;   // format of the WAV being loaded
extern pl_sound* multibuffer[VOICE_POOL];

// Result codes of loadvoicecfg / loadvoice.
enum { VOICE_OK = 0, VOICE_ERR_OPEN = 39, VOICE_ERR_FORMAT = 40, VOICE_ERR_BUFFER = 43 };

int32_t open_dsound(void* window);
void close_dsound(void);
int32_t init_voice(vtp* table, int32_t count);
void release_voice(vtp* table, int32_t count);
int32_t loadvoicecfg(const char* path, vtp* table);
pl_sound* loadvoice(const char* path, int32_t* error);
void voiceplay(vtp* table, int32_t number);
int32_t isvoiceplay(void);
void multiplexvoice(pl_sound* buffer);
void transmes(void);

// Music.
extern pl_midi_player* lpPer;   // the performance; null before start-up and after shutdown
extern pl_midi_loader* lpLd;    // the loader; null before start-up and after shutdown
extern pl_midi_song* lpSeg;     // the tune loaded last; null if none

void InitMusic(void* window);
void InitMIDILoader(const char* subfolder);
int32_t LoadMIDI(const char* path);
void SetRepeatMIDI(int32_t mode);
int32_t PlayMIDI(void);
int32_t StopMIDI(void);
int32_t ReleaseMIDI(void);
void Close_Music(void);
