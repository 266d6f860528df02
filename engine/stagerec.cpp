// The stage record and the set-up of a match or of its next round.
#include "stagerec.h"

_STAGETYPE stage;

void initstage_versus(int32_t sw, _STAGETYPE* stg, _CONFIGURE* p1conf, _CONFIGURE* p2conf,
                      _OBJECT* p1obj, _OBJECT* p2obj) {
  stg->defeat_received = 0;
  stg->sa_finish = 0;
  for (int32_t i = 0; i < 32; i++) stg->work[i] = 0;
  stg->max_zoom1 = 100;
  stg->max_zoom2 = 100;
  stg->frame_count = 99;
  p1obj->afterimage = 0;
  p2obj->afterimage = 0;

  if (sw == 0) {
    // MAX mode, wins and the edge push carry over between rounds, not matches.
    stg->max_mode1 = 0;
    stg->max_mode2 = 0;
    stg->round = 1;
    stg->wins1 = 0;
    stg->wins2 = 0;
    stg->gauge_disp1 = p1conf->gauge_disp_start;
    stg->gauge_disp2 = p2conf->gauge_disp_start;
    stg->gauge_max1 = p1conf->gauge_max;
    stg->gauge_max2 = p2conf->gauge_max;
    stg->max_timer1 = 0;
    stg->max_timer2 = 0;
    stg->push_apart = 0;
  }

  stg->aimg_dir1 = 0;
  stg->aimg_dir2 = 0;
  stg->aimg_alpha1 = 0;
  stg->aimg_alpha2 = 0;
  stg->aimg_pulse1 = 200;
  stg->aimg_pulse2 = 200;
  stg->aimg_color1 = 0;
  stg->aimg_color2 = 0;
  stg->freeze1 = 0;
  stg->freeze2 = 0;
  stg->throw_state = 0;
  stg->hp_disp1 = 128.0f;
  stg->hp_disp2 = 128.0f;

  initobject(p1obj, p1script, 360, GROUND_Y, 1);
  initobject(p2obj, p2script, 640, GROUND_Y, -1);
  for (int32_t i = 0; i < TOBIOBJECT_SLOTS; i++)
    initobject(&tobiobject[i], tobiscript, 9999, 9999, 1);
  scrollx = 160;
}
