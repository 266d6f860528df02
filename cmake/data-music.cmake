# Music: the nine tunes music/pselect.mid and music/stage1.mid .. stage8.mid,
# each written by tools/midicompose from its notation in datasrc/music/.
set(_mc_src ${CMAKE_SOURCE_DIR}/datasrc/music)
set(_mc_tunes pselect stage1 stage2 stage3 stage4 stage5 stage6 stage7 stage8)
set(_mc_outputs "")
file(MAKE_DIRECTORY ${TV_DATA}/music)
foreach(_t ${_mc_tunes})
  add_custom_command(OUTPUT ${TV_DATA}/music/${_t}.mid
    COMMAND midicompose ${_mc_src}/${_t}.txt ${TV_DATA}/music/${_t}.mid
    DEPENDS midicompose ${_mc_src}/${_t}.txt
    COMMENT "Composing music/${_t}.mid"
    VERBATIM)
  list(APPEND _mc_outputs ${TV_DATA}/music/${_t}.mid)
endforeach()
tv_data_part(music ${_mc_outputs})


# Listening copies, by hand only: build/music-preview/<tune>.wav through the
# game's own player (needs the General MIDI SoundFont).
set(_mc_previews "")
foreach(_t ${_mc_tunes})
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/music-preview/${_t}.wav
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/music-preview
    COMMAND midicompose --wav ${TV_DATA}/music/${_t}.mid ${CMAKE_BINARY_DIR}/music-preview/${_t}.wav
    DEPENDS midicompose ${TV_DATA}/music/${_t}.mid
    COMMENT "Playing music/${_t}.mid into music-preview/${_t}.wav"
    VERBATIM)
  list(APPEND _mc_previews ${CMAKE_BINARY_DIR}/music-preview/${_t}.wav)
endforeach()
add_custom_target(music_preview DEPENDS ${_mc_previews})
add_dependencies(music_preview data_music)
