// The computer opponent.
#pragma once
#include <stdint.h>

void Init_AI(int32_t chara, int32_t side);

// The script number the computer starts for a side this tick, or -1.
int32_t AI(int32_t chara, int32_t side);
