# The TrueType face of free text and the SoundFont of the music, copied from the
# system into the data tree when the system has them, so that a tree carried to
# another machine takes them along. The game looks in the tree first.
set(_media_outputs "")
set(_media_face /usr/share/fonts/truetype/vlgothic/VL-Gothic-Regular.ttf)
set(_media_sf2 /usr/share/sounds/sf2/TimGM6mb.sf2)
if(EXISTS ${_media_face})
  add_custom_command(OUTPUT ${TV_DATA}/system/face.ttf
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${_media_face} ${TV_DATA}/system/face.ttf
    DEPENDS ${_media_face} VERBATIM)
  list(APPEND _media_outputs ${TV_DATA}/system/face.ttf)
endif()
if(EXISTS ${_media_sf2})
  add_custom_command(OUTPUT ${TV_DATA}/music/sound.sf2
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${_media_sf2} ${TV_DATA}/music/sound.sf2
    DEPENDS ${_media_sf2} VERBATIM)
  list(APPEND _media_outputs ${TV_DATA}/music/sound.sf2)
endif()
if(_media_outputs)
  tv_data_part(media ${_media_outputs})
endif()
