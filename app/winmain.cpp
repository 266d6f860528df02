// Start-up in its fixed order, the message loop, and the one shutdown sequence.
#include <stdio.h>

#include "app.h"
#include "audio.h"
#include "gamedata.h"
#include "net.h"
#include "objects.h"
#include "pl_window.h"
#include "render.h"
#include "stage3d.h"
#include "stagerec.h"

void* hInstApp;
void* hwndApp;
pl_lock global_cs;
const char winclassname[12] = "'Tovalune!'";
const char szAppName[12] = "'Tovalune!'";
int32_t app_headless;
int32_t app_ended;

// Set when a file every screen needs could not be loaded: the program still
// ends through the quit request, but reports the failure in its exit code.
static int32_t startup_failed;

static int32_t startup_load_failed(const char* path) {
  fprintf(stderr, "tovalune: cannot load %s\n", path);
  startup_failed = 1;
  pl_post_quit(0);
  return 0;
}

int32_t EndApp(_DIDEVICE* dev) {
  // It can run twice (after a failed device reset, then at the loop's end).
  if (app_ended) return 1;
  app_ended = 1;
  // The network goes first: its handler writes the fighters and reads the
  // script and path tables freed below, so no message may arrive after them.
  close_network();
  ReleaseFont();
  ReleaseDInput(dev);
  app_release_device();
  for (int i = 0; i < TEXTURE_SLOTS; i++) {
    if (pTexture[i]) {
      pl_tex_release(pTexture[i]);
      pTexture[i] = nullptr;
    }
  }
  closepolygonsrc(superarts_bg, 255);
  freeapath(p1apath, 255);
  freescript(p1script, 255);
  freeapath(p2apath, 255);
  freescript(p2script, 255);
  freeapath(tobiapath, 255);
  freescript(tobiscript, 255);
  freeapath(vsc_apath, 256);
  freescript(vsc_script, 256);
  freesprite(vsc_sprite, 256);
  freesprite(systemsprite, 512);
  freesprite(tobisprite, 512);
  freesprite(p1sprite, 512);
  freesprite(p2sprite, 512);
  freesprite(mapsprite, 512);
  release_voice(p1voice, 48);
  release_voice(p2voice, 48);
  release_voice(systemvoice, 48);
  close_dsound();
  Close_Music();
  closepolygonsrc(nullptr, 0);
  IME_open(0);
  IME_close();
  pl_lock_delete(&global_cs);
  return 1;
}

int app_message_loop(void) {
  pl_msg msg;
  for (;;) {
    ReadKey(&DIinput);
    if (pl_peek_message(&msg, 1)) {
      if (msg.message == PL_WM_QUIT) return (int)msg.wparam;
      pl_dispatch_message(&msg);
    } else if (appActive == 0) {
      pl_wait_message();
    } else {
      // Nothing waits: sleep until the next tick is due or an event arrives,
      // rather than spinning a core between ticks.
      pl_idle();
    }
  }
}

// Sound, the empty polygon sets, voice tables, texture slots, text font, music,
// the input method and the angle tables, in the order start-up opens them.
void app_open_services(void) {
  open_dsound(hwndApp);
  initpolygonsrc(nullptr, 0);
  init_voice(systemvoice, 48);
  init_voice(p1voice, 48);
  init_voice(p2voice, 48);
  InitTexture();
  InitTextureSub();
  InitFont();
  InitMusic(hwndApp);
  InitMIDILoader(nullptr);
  IME_init(hwndApp);
  InitSinCosTable();
  makecvttable();
}

// The tables every screen starts from and the files every screen needs, then the
// first run mode and the transforms. A file that does not load is named and
// ends the program through the quit request; the result is 0 then.
int32_t app_load_shared_data(void) {
  int32_t ok = 1;
  global_pause = 0;
  runmode.mode = RUN_NONE;
  runmode.step = 0;

  initapath(tobiapath, 255);
  initscript(tobiscript, 255);
  initapath(p1apath, 255);
  initscript(p1script, 255);
  initobject(&p1object, p1script, 360, 440, 1);
  initapath(p2apath, 255);
  initscript(p2script, 255);
  initobject(&p2object, p2script, 640, 440, -1);
  initapath(vsc_apath, 256);
  initscript(vsc_script, 256);
  initsprite(vsc_sprite, 256);
  for (int i = 0; i < TOBIOBJECT_SLOTS; i++) initobject(&tobiobject[i], tobiscript, 9999, 9999, 1);
  initsprite(systemsprite, 512);
  initsprite(mapsprite, 512);
  initsprite(tobisprite, 512);
  initsprite(p1sprite, 512);
  initsprite(p2sprite, 512);

  loadvoicecfg("voice\\sysvoice.txt", systemvoice);
  if (!loadfont("system\\font.png", 0)) ok = startup_load_failed("system\\font.png");
  if (loadspritesrc("system\\sprite.txt", systemsprite, 512, pTexture, 1) != 0)
    ok = startup_load_failed("system\\sprite.txt");
  if (loadpath("effect\\tobipath.txt", tobipath, tobiapath, tobiscript, totl) != 0)
    ok = startup_load_failed("effect\\tobipath.txt");

  for (int i = 0; i < TOBIOBJECT_SLOTS; i++) initobject(&tobiobject[i], tobiscript, 400, 440, 1);
  scrollx = 160;
  drawableflag = 1;
  initstage_versus(0, &stage, &p1config, &p2config, &p1object, &p2object);
  initcapture(p1cap, 15);
  initcapture(p2cap, 15);

  runmode.mode = RUN_TITLE;
  runmode.step = 0;
  runmode.return_mode = 19;
  runmode.netplay = 0;
  stage.p1_control = 1;
  stage.p2_control = 1;

  app_set_matrices();

  initpolygonsrc(superarts_bg, 255);
  create_sa_map(superarts_bg, 2);

  return ok;
}

int WinMain(void* instance, void* previous, const char* cmdline, int show) {
  (void)previous;
  (void)cmdline;
  (void)show;
  hInstApp = instance;
  app_ended = 0;
  startup_failed = 0;
  pl_lock_init(&global_cs);

  hwndApp = pl_window_create(szAppName, winclassname, MainWndProc, 640, 480,
                             app_headless ? PL_WINDOW_HEADLESS : 0);
  if (!hwndApp) {
    const char* why = pl_window_why();
    fprintf(stderr, "tovalune: cannot open the window%s%s\n", *why ? ": " : "", why);
    pl_lock_delete(&global_cs);
    return 1;
  }

  if (!Initinput(hInstApp, hwndApp, &DIinput)) {
    EndApp(&DIinput);
    return 1;
  }
  if (!loadbuttonconfig("system\\button1.dat", &p1joybutton)) {
    p1joybutton = {{0, 1, 2, 3}};
    savebuttonconfig("system\\button1.dat", &p1joybutton);
  }
  if (!loadbuttonconfig("system\\button2.dat", &p2joybutton)) {
    p2joybutton = {{0, 1, 2, 3}};
    savebuttonconfig("system\\button2.dat", &p2joybutton);
  }
  if (!InitDevices()) {
    const char* why = pl_gfx_why();
    fprintf(stderr, "tovalune: cannot create the drawing device%s%s\n", *why ? ": " : "", why);
    EndApp(&DIinput);
    pl_window_shutdown();
    return 1;
  }
  app_open_services();
  pl_window_show(hwndApp);

  app_load_shared_data();

  int code = app_message_loop();
  EndApp(&DIinput);
  pl_window_shutdown();
  return startup_failed ? 1 : code;
}
