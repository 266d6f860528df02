// Configure files from anywhere.
#include <stddef.h>
#include <stdint.h>

#include "gamedata.h"

// Parses in memory; p1config is not cleared here between inputs.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  loadconfigure_mem(data, size, &p1config);
  return 0;
}
