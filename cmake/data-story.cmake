# Story scenes: scenario/<hero>-1-<n>.txt for the six story characters, the
# sprite set each scene loads (scene/<hero>-<n>.txt), the actors' motion
# scripts (scene/motion.txt), pose sheets cut from the fighters' sheets and
# backdrops flattened from the stages, written by tools/scenegen from the
# stories in datasrc/story/.
set(_sc_src ${CMAKE_SOURCE_DIR}/datasrc/story)
set(_sc_heroes vidu zore voz daderu deroz vuru)
set(_sc_inputs "")
set(_sc_outputs ${TV_DATA}/scene/motion.txt)
# The fighters' sprite sets and sheets and the stages' layers it cuts from are
# inputs file by file: a target alone orders the builds but reruns nothing.
foreach(_n vidu zore voz daderu deroz vuru raze)
  list(APPEND _sc_outputs ${TV_DATA}/scene/${_n}.png)
  list(APPEND _sc_inputs ${TV_DATA}/char/${_n}/sprite1p.txt)
  foreach(_s 0 1 2 3 4 5 6 7)
    list(APPEND _sc_inputs ${TV_DATA}/char/${_n}/sheet${_s}.png)
  endforeach()
endforeach()
foreach(_m 1 2 3 4 5 6 7)
  list(APPEND _sc_outputs ${TV_DATA}/scene/back${_m}.png)
  foreach(_f back.png middle.png floor.png)
    list(APPEND _sc_inputs ${TV_DATA}/map/map${_m}/${_f})
  endforeach()
endforeach()
foreach(_h ${_sc_heroes})
  list(APPEND _sc_inputs ${_sc_src}/${_h}.txt)
  foreach(_k 1 2 3 4 5 6 7)
    list(APPEND _sc_outputs ${TV_DATA}/scenario/${_h}-1-${_k}.txt ${TV_DATA}/scene/${_h}-${_k}.txt)
  endforeach()
endforeach()

add_custom_command(OUTPUT ${_sc_outputs}
  COMMAND scenegen ${_sc_src} ${TV_DATA}
  DEPENDS scenegen ${_sc_inputs} data_chars data_stages
  COMMENT "Writing the story scenes"
  VERBATIM)
tv_data_part(story ${_sc_outputs})
