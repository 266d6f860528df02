// The composer's file writer, built into the check as it is built into the tool.
#include "../../tools/midicompose/smf.cpp"
