# System art: system/sprite.txt and system/pselsprite.txt with their sheets, drawn
# by tools/sysart from the sprite table datasrc/system/SPRITES.txt (texts through
# the VL PGothic face that scripts/setup.sh installs).
set(_sa_table ${CMAKE_SOURCE_DIR}/datasrc/system/SPRITES.txt)
set(_sa_dir ${TV_DATA}/system)
find_file(TV_SYSART_FONT NAMES VL-PGothic-Regular.ttf
          PATHS /usr/share/fonts/truetype/vlgothic /usr/share/fonts/truetype /usr/share/fonts
          NO_DEFAULT_PATH)
if(NOT TV_SYSART_FONT)
  message(WARNING "VL PGothic not found: the system art cannot be drawn (run scripts/setup.sh)")
  set(TV_SYSART_FONT /usr/share/fonts/truetype/vlgothic/VL-PGothic-Regular.ttf)
endif()

set(_sa_outputs ${_sa_dir}/pselsprite.txt ${_sa_dir}/sysart0.png ${_sa_dir}/sysart1.png
    ${_sa_dir}/sysart2.png
    ${_sa_dir}/pselart0.png)
list(APPEND _sa_outputs ${_sa_dir}/sprite.txt ${_sa_dir}/sysart2.png.zqf)

# The portraits and slot pictures are drawn from the fighters' descriptions.
set(_sa_cast)
foreach(_n vidu zore voz daderu deroz vuru ridiz raze)
  list(APPEND _sa_cast ${CMAKE_SOURCE_DIR}/datasrc/chars/${_n}.txt)
endforeach()

add_custom_command(OUTPUT ${_sa_outputs}
  COMMAND sysart ${_sa_table} ${TV_SYSART_FONT} ${TV_DATA} ${CMAKE_SOURCE_DIR}/datasrc/chars
  COMMAND scramble_image ${_sa_dir}/sysart2.png ${_sa_dir}/sysart2.png.zqf
  DEPENDS sysart scramble_image ${_sa_table} ${_sa_cast}
  COMMENT "Drawing the system and select sprites"
  VERBATIM)
tv_data_part(system ${_sa_outputs})

