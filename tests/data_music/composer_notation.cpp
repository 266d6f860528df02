// The composer's notation reader, built into the check as it is built into the
// tool, so its error reports are tested on the very code the tool runs.
#include "../../tools/midicompose/notation.cpp"
