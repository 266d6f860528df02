// Subsystem 8, the computer opponent.
#pragma once
#include <stdint.h>

void Init_AI(int32_t chara, int32_t side);
