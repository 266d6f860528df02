# Stages: map/map1 .. map/map7, each a stage file and its three sheets, painted
# by tools/stagegen from datasrc/stages/stages.txt.
set(_sg_src ${CMAKE_SOURCE_DIR}/datasrc/stages/stages.txt)
set(_sg_outputs "")
foreach(_n 1 2 3 4 5 6 7)
  foreach(_f mappoly1.txt back.png middle.png floor.png)
    list(APPEND _sg_outputs ${TV_DATA}/map/map${_n}/${_f})
  endforeach()
endforeach()

add_custom_command(OUTPUT ${_sg_outputs}
  COMMAND stagegen ${_sg_src} ${TV_DATA}
  DEPENDS stagegen ${_sg_src}
  COMMENT "Painting the stages"
  VERBATIM)
tv_data_part(stages ${_sg_outputs})

