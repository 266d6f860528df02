# Voices: voice/sysvoice.txt with the system sounds and calls, and each fighter's
# char/<folder>/voice.txt with its WAVs, all written by tools/voicegen from the two
# sources in datasrc/voices/ (spoken lines through espeak-ng).
set(_vg_src ${CMAKE_SOURCE_DIR}/datasrc/voices)
set(_vg_outputs ${TV_DATA}/voice/sysvoice.txt)

# The WAV names are read from the same sources the tool reads, so the two lists
# cannot drift apart.
file(STRINGS ${_vg_src}/system.txt _vg_lines REGEX "^[0-9]+[ \t]+[a-z0-9_]+[ \t]")
foreach(_l ${_vg_lines})
  string(REGEX REPLACE "^[0-9]+[ \t]+([a-z0-9_]+).*" "\\1" _n "${_l}")
  list(APPEND _vg_outputs ${TV_DATA}/voice/${_n}.wav)
endforeach()
file(STRINGS ${_vg_src}/characters.txt _vg_lines REGEX "^(char[ \t]|[0-9]+[ \t]+[a-z0-9_]+[ \t])")
set(_vg_char "")
foreach(_l ${_vg_lines})
  if(_l MATCHES "^char[ \t]+([a-z0-9_]+)")
    set(_vg_char ${CMAKE_MATCH_1})
    list(APPEND _vg_outputs ${TV_DATA}/char/${_vg_char}/voice.txt)
  elseif(_vg_char)
    string(REGEX REPLACE "^[0-9]+[ \t]+([a-z0-9_]+).*" "\\1" _n "${_l}")
    list(APPEND _vg_outputs ${TV_DATA}/char/${_vg_char}/voice/${_n}.wav)
  endif()
endforeach()

find_program(TV_ESPEAK espeak-ng)
if(NOT TV_ESPEAK)
  message(WARNING "espeak-ng not found: the spoken voices cannot be made (run scripts/setup.sh)")
endif()

add_custom_command(OUTPUT ${_vg_outputs}
  COMMAND voicegen ${_vg_src}/system.txt ${_vg_src}/characters.txt ${TV_DATA}
          ${CMAKE_CURRENT_BINARY_DIR}/voicegen-scratch.wav
  DEPENDS voicegen ${_vg_src}/system.txt ${_vg_src}/characters.txt
  COMMENT "Making the voices"
  VERBATIM)
tv_data_part(voices ${_vg_outputs})

