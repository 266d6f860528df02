// The story run: each story character's fixed line of seven scenes and six
// fights, walked one entry at a time. Scenes play inside this mode; a fight
// leaves for the match, which comes back here when it is over.
#include <string.h>

#include "app.h"
#include "match.h"
#include "scenario.h"
#include "screens.h"

#define SCENE(name, n) {STORY_SCENE, "scenario\\" name "-1-" #n ".txt", 0}
#define FIGHT(enemy) {STORY_FIGHT, nullptr, enemy}
#define STORY(name, e1, e2, e3, e4, e5, e6)                                              \
  {                                                                                       \
    SCENE(name, 1), FIGHT(e1), SCENE(name, 2), FIGHT(e2), SCENE(name, 3), FIGHT(e3),      \
        SCENE(name, 4), FIGHT(e4), SCENE(name, 5), FIGHT(e5), SCENE(name, 6), FIGHT(e6), \
        SCENE(name, 7), {STORY_END, nullptr, 0},                                          \
  }

// Opponents: 0 vidu, 1 zore, 2 voz, 3 daderu, 4 deroz, 5 vuru, 6 ridiz, 7 raze.
const _scdsc nanasc[STORY_ENTRIES] = STORY("vidu", 4, 2, 1, 3, 5, 7);
const _scdsc sayasc[STORY_ENTRIES] = STORY("zore", 2, 0, 4, 3, 5, 7);
const _scdsc ayasc[STORY_ENTRIES] = STORY("voz", 0, 4, 5, 3, 1, 7);
const _scdsc daderusc[STORY_ENTRIES] = STORY("daderu", 0, 4, 2, 5, 1, 7);
const _scdsc tohkosc[STORY_ENTRIES] = STORY("deroz", 0, 3, 2, 5, 1, 7);
const _scdsc yumesc[STORY_ENTRIES] = STORY("vuru", 1, 0, 4, 3, 2, 7);

static const _scdsc* const story_tables[STORY_SLOTS] = {nanasc, sayasc, ayasc,
                                                         daderusc, tohkosc, yumesc};

const _scdsc* storyp;
int32_t storyindex;
int32_t storyrunmode;
int32_t runstate;
int32_t storystatus;

bool init_storymode(int32_t character) {
  (void)character;  // the story driver is handed the character on every tick
  storyindex = 0;
  storyrunmode = 0;
  runstate = STORY_SCENE;
  storystatus = 0;
  return true;
}

bool story_mode(int32_t character, int32_t key1, int32_t key2, _STAGETYPE* stg) {
  if (storyrunmode == 0) {
    storyrunmode = 1;
    storyindex = 0;
    storystatus = 0;
    runstate = STORY_SCENE;
    if (character >= 0 && character < STORY_SLOTS) {
      stg->p1_chara = character;
      storyp = story_tables[character];
    } else {
      storyp = nullptr;
    }
    return true;
  }
  if (!storyp) return false;
  // The index only ever walks up to the end entry; a stale one ends the story.
  const _scdsc* e =
      storyindex >= 0 && storyindex < STORY_ENTRIES ? &storyp[storyindex] : nullptr;
  if (!e || e->kind == STORY_END) {
    runstate = STORY_SCENE;
    runmode.mode = RUN_TITLE;
    runmode.step = 0;
    return true;
  }
  runstate = e->kind == STORY_FIGHT ? STORY_FIGHT : STORY_SCENE;

  if (runstate == STORY_SCENE) {
    if (vstage_drive(e->filename, key1, key2, stg, &storystatus) == VSTAGE_ENDED) {
      storyindex++;
      storystatus = 0;
    }
    return true;
  }

  memset(stg->work, 0, sizeof stg->work);
  stg->p2_chara = e->enemy;
  loadcharset(stg->p1_chara, 1);
  loadcharset(stg->p2_chara, 2);
  initstage_versus(0, stg, &p1config, &p2config, &p1object, &p2object);
  storystatus = 0;
  storyindex++;
  runmode.mode = RUN_ROUND_INTRO;
  runmode.after_select_mode = RUN_STORY;
  runmode.return_mode = RUN_STORY;
  runmode.step = 0;
  return true;
}
