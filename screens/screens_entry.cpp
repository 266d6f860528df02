// Entry points of the menu and story screens. Each keeps the frame pattern of
// every screen (gate, clear, begin, end, present) until its logic lands.
#include "screens.h"

#include "app.h"

static bool blank_frame(void) {
  int r = frame_begin();
  if (r <= 0) return r == 0;
  frame_end();
  return true;
}

bool title_draw(int32_t key1, int32_t key2, _STAGETYPE* stg) {
  (void)key1; (void)key2; (void)stg;
  return blank_frame();
}

bool pselect_draw(int32_t key1, int32_t key2, _STAGETYPE* stg) {
  (void)key1; (void)key2; (void)stg;
  return blank_frame();
}

bool joyconf_draw(int32_t key1, int32_t key2, _STAGETYPE* stg) {
  (void)key1; (void)key2; (void)stg;
  return blank_frame();
}

bool story_mode(int32_t character, int32_t key1, int32_t key2, _STAGETYPE* stg) {
  (void)character; (void)key1; (void)key2; (void)stg;
  return blank_frame();
}

int32_t gameover(int32_t key1, int32_t key2, _STAGETYPE* stg) {
  (void)key1; (void)key2; (void)stg;
  return blank_frame() ? 1 : 0;
}

bool init_storymode(int32_t character) {
  (void)character;
  return true;
}
