# tv_library(<folder> [DEPS <folder>...] [EXCLUDE <file>...])
# One static library per subsystem folder, tv_<folder>.
set(TV_LIBS "" CACHE INTERNAL "")
add_library(tv_all INTERFACE)

function(tv_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;EXCLUDE" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS
       ${CMAKE_SOURCE_DIR}/${name}/*.cpp ${CMAKE_SOURCE_DIR}/${name}/*.c)
  foreach(ex ${ARG_EXCLUDE})
    list(REMOVE_ITEM srcs ${CMAKE_SOURCE_DIR}/${name}/${ex})
  endforeach()
  if(NOT srcs)
    return()
  endif()
  add_library(tv_${name} STATIC ${srcs})
  target_include_directories(tv_${name} PUBLIC ${CMAKE_SOURCE_DIR}/include ${CMAKE_SOURCE_DIR}/platform)
  target_compile_options(tv_${name} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-fno-exceptions -fno-rtti>)
  if(name STREQUAL "platform")
    target_link_libraries(tv_platform PUBLIC ${TV_PLATFORM_LIBS})
  endif()
  foreach(dep ${ARG_DEPS})
    if(TARGET tv_${dep})
      target_link_libraries(tv_${name} PUBLIC tv_${dep})
    endif()
  endforeach()
  set_property(TARGET tv_${name} PROPERTY TV_DEPS "${ARG_DEPS}")
  set(TV_LIBS ${TV_LIBS} tv_${name} CACHE INTERNAL "")
endfunction()

# A lower subsystem may call up into a higher one (the shell's entry points, the
# camera reading the match state): link every library into one group so that
# such calls resolve in any order.
function(tv_close_cycles)
  target_link_libraries(tv_all INTERFACE "$<LINK_GROUP:RESCAN,${TV_LIBS}>")
  target_include_directories(tv_all INTERFACE ${CMAKE_SOURCE_DIR}/include ${CMAKE_SOURCE_DIR}/platform)
  target_link_libraries(tv_all INTERFACE ${TV_PLATFORM_LIBS})
endfunction()
