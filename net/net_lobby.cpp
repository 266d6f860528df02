// The lobby: sets the network up, shows the four settings, hosts, joins or
// reloads them, and hands two connected machines to the character select.
#include <stdio.h>

#include "app.h"
#include "audio.h"
#include "net.h"
#include "pl_gfx.h"
#include "render.h"

namespace {

// The lobby's messages, code page 932.
const char kUnusable[] = "\x8C\xBB\x8D\xDD\x83\x6C\x83\x62\x83\x67\x83\x8F\x81\x5B\x83\x4E\x82\xCD\x8E\x67\x97\x70\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1";
const char kConnect[] = "\x8F\xE3\x82\xCC\x90\xDD\x92\xE8\x82\xC5\x83\x6C\x83\x62\x83\x67\x83\x8F\x81\x5B\x83\x4E\x82\xD6\x90\xDA\x91\xB1\x82\xB5\x82\xDC\x82\xB7";
const char kAsHost[] = "\x81\x69\x83\x7A\x83\x58\x83\x67\x82\xC6\x82\xB5\x82\xC4\x90\xDA\x91\xB1\x82\xB5\x82\xDC\x82\xB7\x81\x6A";
const char kAsClient[] = "\x81\x69\x83\x4E\x83\x89\x83\x43\x83\x41\x83\x93\x83\x67\x82\xC6\x82\xB5\x82\xC4\x90\xDA\x91\xB1\x82\xB5\x82\xDC\x82\xB7\x81\x6A";
const char kReloadChoice[] = "\x90\xDD\x92\xE8\x82\xF0\x8D\xC4\x93\x78\x93\xC7\x82\xDD\x8D\x9E\x82\xDD\x81\x41\x8D\xC5\x90\x56\x82\xCC\x8F\xEE\x95\xF1\x82\xC9\x82\xB5\x82\xDC\x82\xB7";
const char kHosting[] = "\x83\x5A\x83\x62\x83\x56\x83\x87\x83\x93\x82\xF0\x90\xB6\x90\xAC\x82\xB5\x82\xC4\x82\xA2\x82\xDC\x82\xB7";
const char kJoining[] = "\x83\x5A\x83\x62\x83\x56\x83\x87\x83\x93\x82\xC9\x90\xDA\x91\xB1\x82\xB5\x82\xC4\x82\xA2\x82\xDC\x82\xB7";
const char kReloaded[] = "\x90\xDD\x92\xE8\x82\xF0\x93\xC7\x82\xDD\x8D\x9E\x82\xDD\x82\xDC\x82\xB5\x82\xBD";
const char kHostCancelled[] = "\x83\x5A\x83\x62\x83\x56\x83\x87\x83\x93\x90\xB6\x90\xAC\x82\xF0\x92\x86\x8E\x7E\x82\xB5\x82\xDC\x82\xB5\x82\xBD";
// "The other player has left."
const char kPeerLeft[] = "\x91\xCE\x90\xED\x91\x8A\x8E\xE8\x82\xAA\x91\xDE\x8F\x6F\x82\xB5\x82\xDC\x82\xB5\x82\xBD";
const char kJoinCancelled[] = "\x83\x5A\x83\x62\x83\x56\x83\x87\x83\x93\x82\xD6\x82\xCC\x8E\x51\x89\xC1\x82\xF0\x92\x86\x8E\x7E\x82\xB5\x82\xDC\x82\xB5\x82\xBD";

// Values of work[3]. Deciding in the menu leads to ST_WORKING; backing out of a host or join
// passes through ST_CANCELLED, while a reload returns straight to the menu. ST_UNUSABLE leads only
// to the title.
enum { ST_MENU = 0, ST_WORKING = 1, ST_CANCELLED = 2, ST_UNUSABLE = 3 };
// Values of work[4], which the menu holds within 0 to 2.
enum { CUR_HOST = 0, CUR_CLIENT = 1, CUR_RELOAD = 2 };
// Bits tested in both players' keys merged together, so either player can steer the lobby.
enum { KEY_DOWN = 0x01, KEY_UP = 0x02, KEY_DECIDE = 0x10, KEY_BACK = 0x20 };

const _RECT2D kMessage = {112, 300, 624, 460};
const _RECT2D kMessage2 = {112, 330, 624, 394};
const _RECT2D kNotice = {112, 364, 624, 400};

// What a join left behind in work[11]: tried in this visit (and so not tried
// again), or failed and free to be tried again by choosing Client again.
enum { JOIN_TRIED = 1, JOIN_FAILED = 2 };

void sprite(int32_t n, int32_t x, int32_t y) {
  putsprite(&systemsprite[n], x, y, 2.0f, 2.0f, 0, 0xFFFFFFFFu, SPRITE_DIR_RIGHT, nullptr);
}

// The colour code is put in front of the value in one string for printfont; snprintf cuts a value
// that would not fit.
void setting(int32_t top, const char* colour, const char* value) {
  char text[NET_TEXT + 4];
  snprintf(text, sizeof text, "%s%s", colour, value);
  _RECT2D r = {220, top, 380, top + 26};
  printfont(r, 1.6f, 1.6f, text);
}

// A tick that changes the state or the screen ends its scene without presenting.
bool leave(void) {
  pl_gfx_end_scene();
  return true;
}

// Back to the title: network play ends here, and with it any session still
// hosted or joined, so that no peer can reach a game that has left it.
bool back_to_title(void) {
  runmode.mode = RUN_TITLE;
  runmode.step = 0;
  voiceplay(systemvoice, 4);
  // Cleared so that a notice from this visit does not show up in the next.
  net_left_notice = 0;
  // ST_UNUSABLE comes here too, after init_network has failed, so both closing calls must cope
  // with nothing being open.
  close_session();
  close_network();
  return leave();
}

}  // namespace

// Step 0 sets up and step 1 draws and runs the menu. The state lives in stg->work: 0 is the
// background scroll, 1 and 2 the fade, 3 the state, 4 the cursor, 5 the cursor delay, and 10 to 12
// mark the host, join and id calls already made.
bool network_draw(int32_t key1, int32_t key2, _STAGETYPE* stg) {
  if (drawableflag == 0) return true;
  if (!pD3D || !pD3DDevice) return false;
  // An open chat line sets the pause below, so keys typed into it do not move the menu.
  if (global_pause == 1) key1 = key2 = 0;
  const int32_t keys = key1 | key2;
  int32_t* w = stg->work;
  if (runmode.step == 0) {
    // Clearing the array also resets the marks in 10 to 12, so hosting and joining can be tried
    // afresh in each visit.
    for (int i = 0; i < 32; i++) w[i] = 0;
    w[1] = 255;
    runmode.step = 1;
    // A failure does not end the lobby; it stays up to show the message until a key leads back to
    // the title.
    if (!init_network()) w[3] = ST_UNUSABLE;
    return true;
  }
  pl_gfx_clear(0xFF000000u);
  pl_gfx_begin_scene();
  if (runmode.step == 1) {
    // Kept in a flag of its own so the notice stays up over later ticks, until a menu choice or
    // the way back to the title clears it.
    if (net_take_peer_left()) net_left_notice = 1;
    if (global_pause == 0) {
      // Runs 0, 2, up to 158 and wraps after 80 ticks.
      w[0] = (w[0] + 2) % 160;
      // From 255 in steps of 17 the fade takes 15 ticks; work[2] then stops the cover from being
      // drawn.
      w[1] -= 17;
      if (w[1] <= 0) {
        w[1] = 0;
        w[2] = 1;
      }
    }
    sprite(48, -48, -48 - w[0]);
    sprite(131, 64, 100);
    sprite(130, 440, 100);
    sprite(70, 64, 300);
    // The cursor sits at 132, 164 or 196 for the three choices.
    sprite(129, 430, 132 + 32 * w[4]);
    setting(116, "#3", get_netname());
    setting(152, "#3", get_session());
    setting(188, "#2", get_ipaddr());
    setting(224, "#2", get_port());

    switch (w[3]) {
      case ST_UNUSABLE:
        printstring(kMessage, kUnusable, 255, 170, 221);
        if (keys & (KEY_DECIDE | KEY_BACK)) return back_to_title();
        break;
      case ST_MENU:
        // After a move the cursor ignores five ticks, so a held key moves it every sixth. Back and
        // decide are not delayed.
        if (w[5] > 0) {
          w[5]--;
        } else {
          if (keys & KEY_UP) {
            w[4]--;
            w[5] = 5;
            // At either end the cursor stays put without a sound, though the delay still starts.
            if (w[4] < 0) w[4] = 0;
            else voiceplay(systemvoice, 4);
          }
          if (keys & KEY_DOWN) {
            w[4]++;
            w[5] = 5;
            if (w[4] > 2) w[4] = 2;
            else voiceplay(systemvoice, 4);
          }
        }
        if (keys & KEY_BACK) return back_to_title();
        if (w[4] == CUR_HOST || w[4] == CUR_CLIENT) {
          printstring(kMessage, kConnect, 255, 255, 255);
          printstring(kMessage2, w[4] == CUR_HOST ? kAsHost : kAsClient, 102, 170, 255);
        } else {
          printstring(kMessage, kReloadChoice, 255, 170, 34);
        }
        if (keys & KEY_DECIDE) {
          // Only the state changes here; the chosen work starts in the next tick.
          w[3] = ST_WORKING;
          net_left_notice = 0;
          // A failed join may be tried again, while JOIN_TRIED is kept so that add_to_session is
          // not called twice in one visit.
          if (w[4] == CUR_CLIENT && w[11] == JOIN_FAILED) w[11] = 0;
          voiceplay(systemvoice, 4);
          return leave();
        }
        break;
      case ST_WORKING:
        if (w[4] == CUR_HOST) {
          printstring(kMessage, kHosting, 255, 255, 255);
          // The mark outlives a cancel, so choosing Host again in the same visit does not create a
          // second session.
          if (w[10] == 0) {
            create_session();
            w[10] = 1;
          }
          if (keys & KEY_BACK) {
            w[3] = ST_CANCELLED;
            voiceplay(systemvoice, 4);
            return leave();
          }
        } else if (w[4] == CUR_CLIENT) {
          printstring(kMessage, kJoining, 255, 255, 255);
          // Tried once and its outcome remembered, since this branch runs again each tick while
          // the message shows.
          if (w[11] == 0) w[11] = add_to_session() ? JOIN_TRIED : JOIN_FAILED;
          if (keys & KEY_BACK) {
            w[3] = ST_CANCELLED;
            voiceplay(systemvoice, 4);
            return leave();
          }
        } else {
          // Read in each tick this state lasts; the settings are drawn before it, so new values
          // appear from the next tick.
          loadnetconf("network\\config.txt");
          printstring(kMessage, kReloaded, 255, 255, 255);
          if (keys & KEY_BACK) {
            w[3] = ST_MENU;
            voiceplay(systemvoice, 4);
            return leave();
          }
        }
        // Sent once per visit, after the host or join call above has been made.
        if (w[12] == 0) {
          send_DPNID();
          w[12] = 1;
        }
        sprite(132, 400, 10);
        for (int i = 0; i < 2; i++) {
          _RECT2D r = {440, 20 + 20 * i, 600, 200};
          printfont(r, 1.2f, 1.2f, get_namestring(i));
        }
        // A second connected machine starts the match. netplay set to 1 is what makes the fight
        // send its player state and defeats, so it must be set before the select takes over.
        if (get_connect_num() > 1) {
          seal_session();
          runmode.netplay = 1;
          runmode.mode = RUN_SELECT;
          runmode.step = 0;
          voiceplay(systemvoice, 4);
          return leave();
        }
        break;
      case ST_CANCELLED:
        if (w[4] == CUR_HOST) {
          printstring(kMessage, kHostCancelled, 255, 170, 102);
        } else {
          printstring(kMessage, kJoinCancelled, 255, 170, 102);
          // Called in each tick while this message shows, so it must bear being repeated.
          reave_session(1);
        }
        if (keys & KEY_BACK) {
          w[3] = ST_MENU;
          voiceplay(systemvoice, 4);
        }
        break;
      default: break;
    }
    // Outside the switch, so the notice can appear over any state.
    if (net_left_notice == 1) printstring(kNotice, kPeerLeft, 255, 170, 102);
    // Drawn last in this step so that it covers everything above; the first tick gives alpha 238,
    // the last visible one 17.
    if (w[2] == 0) {
      putsprite(&systemsprite[36], 1600, -48, 8.0f, 4.0f, 0,
                ((uint32_t)w[1] << 24) | 0x00FFFFFFu, SPRITE_DIR_RIGHT, nullptr);
    }
  }
  // The pause takes effect on the next tick, where it blanks the keys and holds the scroll and
  // fade. The chat is drawn inside the open scene, on top of the lobby.
  if (chatsw == 1) {
    global_pause = 1;
    chat_draw();
  }
  pl_gfx_end_scene();
  // A lost device is only flagged here, and the tick still reports success.
  if (pl_gfx_present() == PL_ERR_DEVICELOST) devlostsw = 1;
  return true;
}
