// The story scene player.
#include "app.h"
#include "scenario.h"

int32_t vsc_flag[VSC_ACTORS];
char vsc_text[VSC_TEXT_SIZE];
int32_t winonoffsw;
int32_t ogkey;

int32_t vstage_drive(const char* file, int32_t key1, int32_t key2, _STAGETYPE* stg,
                     int32_t* status) {
  (void)file; (void)key1; (void)key2; (void)stg; (void)status;
  if (!drawableflag || !pD3D || !pD3DDevice) return VSTAGE_NO_DRAW;
  return VSTAGE_ENDED;
}
