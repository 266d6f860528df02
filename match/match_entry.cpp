// Entry points of the versus match. The match logic lands here; the fight frame,
// the round flow and the afterimages live in their own files.
#include "match.h"

#include "app.h"
#include "stage3d.h"

// The super-art state the match tick sets and the fight camera advances.
int32_t super_owner;
int32_t superarts_flag1, superarts_flag2;
