// Scenario scripts from anywhere: the loader must stay inside the room it is
// given, whatever the lines hold.
#include <stddef.h>
#include <stdint.h>

#include "scenario.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static _VSCRIPTTYPE table[VSC_SCENE_CAPACITY];
  init_vscript(table, VSC_SCENE_CAPACITY);
  load_vscript_mem(data, size, table, VSC_SCENE_CAPACITY);
  return 0;
}
