# The bitmap font sheet, system/font.png, rendered at build time from the game's
# own glyph string (tools/render_fontsheet).
set(TV_RENDER_SYSTEM ${TV_DATA}/system)

add_custom_command(OUTPUT ${TV_RENDER_SYSTEM}/font.png
  COMMAND ${CMAKE_COMMAND} -E make_directory ${TV_RENDER_SYSTEM}
  COMMAND render_fontsheet ${TV_RENDER_SYSTEM}/font.png
  DEPENDS render_fontsheet
  COMMENT "Rendering the bitmap font sheet"
  VERBATIM)

tv_data_part(font ${TV_RENDER_SYSTEM}/font.png)
