# The data tree the game runs in: build/data/, made from assets/ (hand-written
# files, copied as they are) and from the outputs of the tools in tools/.
#
# A build may instead use a tree made by another build (the sanitizer build
# tests its loaders on the normal build's tree): -DTV_DATA_TREE=<folder>.
set(TV_DATA_TREE "" CACHE PATH "Use this data tree instead of making one")
if(TV_DATA_TREE)
  set(TV_DATA ${TV_DATA_TREE})
  return()
endif()
set(TV_DATA ${CMAKE_BINARY_DIR}/data)
set(TV_DATA_OUTPUTS "")
file(MAKE_DIRECTORY ${TV_DATA})

file(GLOB_RECURSE asset_files CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR}/assets ${CMAKE_SOURCE_DIR}/assets/*)
foreach(f ${asset_files})
  add_custom_command(OUTPUT ${TV_DATA}/${f}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_SOURCE_DIR}/assets/${f} ${TV_DATA}/${f}
    DEPENDS ${CMAKE_SOURCE_DIR}/assets/${f})
  list(APPEND TV_DATA_OUTPUTS ${TV_DATA}/${f})
endforeach()

# Generated files: each cmake/data-*.cmake adds its commands and names their
# outputs with tv_data_part(<part> <outputs>...). Every part is a target of its
# own (data_<part>) that "data" builds, so each command has one owner and runs
# once however the targets are built.
set(TV_DATA_PARTS "")
macro(tv_data_part part)
  add_custom_target(data_${part} DEPENDS ${ARGN})
  list(APPEND TV_DATA_PARTS data_${part})
endmacro()

file(GLOB data_parts CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/cmake/data-*.cmake)
foreach(p ${data_parts})
  include(${p})
endforeach()

add_custom_target(data ALL DEPENDS ${TV_DATA_OUTPUTS})
if(TV_DATA_PARTS)
  add_dependencies(data ${TV_DATA_PARTS})
endif()
