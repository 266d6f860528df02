// The number reader lives with the shared headers; this name stays for the
// sources that include it from here.
#pragma once
#include "../include/data_scan.h"
