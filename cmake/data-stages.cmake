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
list(APPEND TV_DATA_OUTPUTS ${_sg_outputs})

# The stages alone, so their check neither waits for nor breaks on the rest of
# the tree; "data" builds it first, so the command runs once.
add_custom_target(data_stages DEPENDS ${_sg_outputs})
function(tv_stages_order)
  add_dependencies(data data_stages)
  if(TARGET test_data_stages)
    add_dependencies(test_data_stages data_stages)
    target_compile_definitions(test_data_stages PRIVATE
                               TV_STAGE_SHOTS_DIR="${CMAKE_BINARY_DIR}/shots/stages")
  endif()
endfunction()
cmake_language(DEFER CALL tv_stages_order)
