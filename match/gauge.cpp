// The super gauge of one side: kept between 0 and the maximum, held at the
// maximum in MAX mode, and MAX mode started the first time it is full.
#include "audio.h"
#include "match.h"

void gauge_check(_STAGETYPE* stg, _OBJECT* obj, int32_t side) {
  float* max = side == 1 ? &stg->gauge_max1 : &stg->gauge_max2;
  int32_t* mode = side == 1 ? &stg->max_mode1 : &stg->max_mode2;
  int32_t* timer = side == 1 ? &stg->max_timer1 : &stg->max_timer2;
  int32_t* zoom = side == 1 ? &stg->max_zoom1 : &stg->max_zoom2;
  if (*mode == 1) obj->gauge = *max;
  if (!(obj->gauge > 0.0f)) obj->gauge = 0.0f;
  if (obj->gauge >= *max) {
    obj->gauge = *max;
    if (*mode == 0) {
      *timer = 300;
      *mode = 1;
      *zoom = 300;
      voiceplay(systemvoice, 18);
    }
  }
}
