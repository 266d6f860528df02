// Spoken lines: espeak-ng run with every option fixed (voice, pitch, speed,
// amplitude, word gap), so the same line always gives the same samples.
#include <spawn.h>
#include <stdio.h>
#include <sys/wait.h>
#include <unistd.h>

#include "voicegen.h"

extern char** environ;

int vg_speak(const vg_speaker* who, const char* text, const char* scratch, vg_sound* out,
             std::string* why) {
  std::string pitch = std::to_string(who->pitch), speed = std::to_string(who->speed);
  const char* argv[] = {"espeak-ng", "-v", who->voice.c_str(), "-p", pitch.c_str(), "-s",
                        speed.c_str(), "-a", "100", "-g", "0", "-z", "-w", scratch, text,
                        nullptr};
  unlink(scratch);
  pid_t pid;
  int rc = posix_spawnp(&pid, "espeak-ng", nullptr, nullptr, (char* const*)argv, environ);
  if (rc != 0) {
    *why = "cannot start espeak-ng (is it installed? scripts/setup.sh installs it)";
    return 0;
  }
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    *why = "espeak-ng failed";
    return 0;
  }
  if (!vg_read_wav(scratch, out, why)) {
    *why = "espeak-ng output: " + *why;
    return 0;
  }
  unlink(scratch);
  return 1;
}
