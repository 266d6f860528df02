// The application shell: run state, the tick's input words, the
// drawing gate, the device and the one lock.
#pragma once
#include <stdint.h>
#include "pl_lock.h"
#include "pl_math.h"

// Run modes (values of runmode.mode).
enum {
  RUN_NONE = 0,
  RUN_ROUND_INTRO = 1,
  RUN_SELECT = 4,
  RUN_STORY = 6,
  RUN_FIGHT = 16,
  RUN_ROUND_OVER = 17,
  RUN_BUTTON_CONFIG = 21,
  RUN_TITLE = 22,
  RUN_GAME_OVER = 23,
  RUN_LOBBY = 24,
};

// A word that the network handler writes under global_cs while the game thread
// reads (and writes) it at any time without the lock: every single access is
// atomic, so a read sees either the old or the new value and never a torn or
// undefined one. It reads and assigns like the int32_t it holds; a whole-record
// copy or memset (the tests' resets, with no handler running) copies it plainly.
typedef struct shared_i32 {
  int32_t v;
  operator int32_t() const { return __atomic_load_n(&v, __ATOMIC_RELAXED); }
  shared_i32& operator=(int32_t x) {
    __atomic_store_n(&v, x, __ATOMIC_RELAXED);
    return *this;
  }
} shared_i32;

typedef struct _rstate {
  shared_i32 mode;
  int32_t return_mode;
  int32_t step;
  int32_t after_select_mode;
  shared_i32 netplay;
  int32_t chat_ime_opened;
} _rstate;

typedef struct _BUTTONCONF {
  int32_t button[4];
} _BUTTONCONF;

extern _rstate runmode;
extern shared_i32 global_pause;
extern shared_i32 chatsw;
extern int32_t appActive;
extern int32_t drawableflag;
extern int32_t devlostsw;
extern int32_t gkey1, gkey2;
extern pl_lock global_cs;

// The device's transforms and the stage camera's view.
extern pl_matrix world, view, proj, mapcamera;

// Start-up, the message loop and shutdown.
typedef struct _DIDEVICE {
  void* lpDI;          // the input layer (non-null once created)
  void* lpDIkeyboard;  // the keyboard (non-null once created)
} _DIDEVICE;
extern _DIDEVICE DIinput;
extern void* hInstApp;
extern void* hwndApp;
extern const char winclassname[12];
extern const char szAppName[12];
int WinMain(void* instance, void* previous, const char* cmdline, int show);
// The two halves of start-up after the device exists (tests start a game
// without a message loop through them).
void app_open_services(void);
int32_t app_load_shared_data(void);
int32_t EndApp(_DIDEVICE* dev);
// The message loop of WinMain: runs until the quit request, returns its code.
int app_message_loop(void);

// The window procedure and the tick.
intptr_t MainWndProc(void* window, uint32_t message, uintptr_t wparam, intptr_t lparam);
extern uint32_t timerID;
void Inittimer(void);
uint32_t Getcurrenttime(void);
int32_t Getframetime(void);

// What one tick runs in each run mode. A fixed table of the screens' entry
// points; tests put recording handlers in it.
typedef struct _TICKHANDLERS {
  void (*init_ai)(int32_t chara, int32_t side);
  bool (*pselect)(int32_t key1, int32_t key2, struct _STAGETYPE* stg);
  bool (*story)(int32_t chara, int32_t key1, int32_t key2, struct _STAGETYPE* stg);
  bool (*joyconf)(int32_t key1, int32_t key2, struct _STAGETYPE* stg);
  bool (*title)(int32_t key1, int32_t key2, struct _STAGETYPE* stg);
  int32_t (*gameover)(int32_t key1, int32_t key2, struct _STAGETYPE* stg);
  bool (*lobby)(int32_t key1, int32_t key2, struct _STAGETYPE* stg);
  void (*fight_main)(int32_t key1, int32_t key2);
  int32_t (*fight_draw)(struct _STAGETYPE* stg, float hp1, float hp2);
  void (*capture)(struct _CAPTURETYPE* ring, int32_t* index, struct _OBJECT* obj);
} _TICKHANDLERS;
extern _TICKHANDLERS tick_handlers;
extern const _TICKHANDLERS default_tick_handlers;

// How the shell opens its window and device: the real window and GL, or (tests)
// no window and a device that draws nothing.
extern int32_t app_headless;

// The drawing device.
typedef struct _PRESENTPARAMS {
  int32_t BackBufferWidth;   // 0 = the window's client size
  int32_t BackBufferHeight;
  int32_t Windowed;
  int32_t BackBufferCount;
} _PRESENTPARAMS;
extern _PRESENTPARAMS d3dppApp;
extern void* pD3D;         // non-null while the device layer is up
extern void* pD3DDevice;   // non-null while the device exists
int InitDevices(void);
bool Resetdev(void);
// The frame pattern's opening and closing halves, shared by every screen:
// frame_begin returns 1 to draw, 0 when the gate is closed (the screen returns
// true), -1 when there is no device (the screen returns false).
int frame_begin(void);
void frame_end(void);

// Input devices and the input words.
extern _BUTTONCONF p1joybutton, p2joybutton;
extern int32_t usable_joy_num;
extern int32_t p1joybuttonstate[8], p2joybuttonstate[8];
extern uint8_t lcl_key[256];
extern int32_t joyconv1, joyconv2;
extern int32_t oldinput1, oldinput2;
int32_t Initinput(void* instance, void* window, _DIDEVICE* dev);
bool JoystickCallback(int32_t index, void* context);  // true = go on enumerating
bool EnumAxis(int32_t axis, void* context);
void ReadKey(_DIDEVICE* dev);
void ReleaseDInput(_DIDEVICE* dev);
bool loadbuttonconfig(const char* path, _BUTTONCONF* rec);
bool savebuttonconfig(const char* path, const _BUTTONCONF* rec);
// Bits of an input word; back and forward are taken from the fighter's facing.
enum : int32_t {
  INPUT_DOWN = 0x01,
  INPUT_UP = 0x02,
  INPUT_BACK = 0x04,
  INPUT_FORWARD = 0x08,
  INPUT_BUTTON1 = 0x10,
  INPUT_BUTTON2 = 0x20,
  INPUT_BUTTON3 = 0x40,
  INPUT_BUTTON4 = 0x80,
};
void GetInput(int32_t* word1, int32_t dir1, int32_t* word2, int32_t dir2);
int32_t countpresskey(int32_t word);

// Shell internals shared by its files and its tests.
void app_set_matrices(void);   // computes world, mapcamera, view, proj and sets three
void app_release_device(void);
