// State of the versus match shared by its files and the fight camera. The tick,
// hits, throws and file sets, the fight frame, the head-up display, the round
// flow and the afterimages each live in their own file.
#include "match.h"

#include "app.h"
#include "stage3d.h"

// The super-art state the match tick sets and the fight camera advances.
int32_t super_owner;
int32_t superarts_flag1, superarts_flag2;
