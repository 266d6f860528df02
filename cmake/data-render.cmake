# Images of the rendering layer, made at build time by the tools in tools/:
#   system/font.png      the bitmap font sheet, from the game's own glyph string
#   system/system0.png   the first system sheet (paletted, 256 entries)
#   system/system0.zqf   the same sheet scrambled, as "#LOAD" reads it
#   system/system.pal    a palette file for it (its own colours, with the CRC)
set(TV_RENDER_SYSTEM ${TV_DATA}/system)

add_custom_command(OUTPUT ${TV_RENDER_SYSTEM}/font.png
  COMMAND ${CMAKE_COMMAND} -E make_directory ${TV_RENDER_SYSTEM}
  COMMAND render_fontsheet ${TV_RENDER_SYSTEM}/font.png
  DEPENDS render_fontsheet
  COMMENT "Rendering the bitmap font sheet"
  VERBATIM)

add_custom_command(OUTPUT ${TV_RENDER_SYSTEM}/system0.png
  COMMAND ${CMAKE_COMMAND} -E make_directory ${TV_RENDER_SYSTEM}
  COMMAND render_systemsheet ${TV_RENDER_SYSTEM}/system0.png
  DEPENDS render_systemsheet
  COMMENT "Drawing the system sheet"
  VERBATIM)

add_custom_command(OUTPUT ${TV_RENDER_SYSTEM}/system0.zqf
  COMMAND scramble_image ${TV_RENDER_SYSTEM}/system0.png ${TV_RENDER_SYSTEM}/system0.zqf
  DEPENDS scramble_image ${TV_RENDER_SYSTEM}/system0.png
  COMMENT "Scrambling the system sheet"
  VERBATIM)

add_custom_command(OUTPUT ${TV_RENDER_SYSTEM}/system.pal
  COMMAND make_palette ${TV_RENDER_SYSTEM}/system.pal ${TV_RENDER_SYSTEM}/system0.png same
  DEPENDS make_palette ${TV_RENDER_SYSTEM}/system0.png
  COMMENT "Making the system palette file"
  VERBATIM)

list(APPEND TV_DATA_OUTPUTS ${TV_RENDER_SYSTEM}/font.png ${TV_RENDER_SYSTEM}/system0.png
     ${TV_RENDER_SYSTEM}/system0.zqf ${TV_RENDER_SYSTEM}/system.pal)
