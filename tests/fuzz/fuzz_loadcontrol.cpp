// Command lists from anywhere.
#include <stddef.h>
#include <stdint.h>

#include "gamedata.h"

// The parsed p1key is not inspected; a bad input shows by crashing.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  loadcontrol_mem(data, size, p1key, CONT_IN_USE);
  return 0;
}
