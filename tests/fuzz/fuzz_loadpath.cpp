// Scripts-and-paths files from anywhere: the loader, then every loaded script
// run for a while, must stay inside the tables.
#include <stddef.h>
#include <stdint.h>

#include "gamedata.h"
#include "objects.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  loadpath_mem(data, size, p1path, p1apath, p1script, p1tl);
  for (int32_t n = 0; n < SCRIPT_TABLE_SIZE; n++) {
    if (!p1script[n]) continue;
    _OBJECT o;
    initobject(&o, p1script, 400, 440, n & 1 ? 1 : -1);
    o.script = p1script[n];
    o.script_no = n;
    for (int t = 0; t < 64; t++) {
      runscript(&testenvironment, &o, p1path, p1apath, p1script);
      frame_in_force(&o);
    }
  }
  freescript(p1script, SCRIPT_TABLE_SIZE);
  freeapath(p1apath, SCRIPT_TABLE_SIZE);
  return 0;
}

