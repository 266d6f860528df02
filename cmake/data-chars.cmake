# Fighters and effects: every file of char/<folder>/ except the voices, and the
# shared effect\sprite.txt / effect\tobipath.txt, written by tools/chargen from
# the descriptions in datasrc/chars/. Contact sheets of the poses go to shots/.
set(_cg_src ${CMAKE_SOURCE_DIR}/datasrc/chars)
set(_cg_names vidu zore voz daderu deroz vuru ridiz raze)
set(_cg_outputs ${TV_DATA}/effect/sprite.txt ${TV_DATA}/effect/tobipath.txt
                ${TV_DATA}/effect/effect0.png)
set(_cg_inputs ${_cg_src}/NUMBERING.txt)
foreach(_n ${_cg_names})
  list(APPEND _cg_inputs ${_cg_src}/${_n}.txt)
  foreach(_f sprite1p.txt sprite2p.txt path.txt key.txt configure.txt side2.pal
             sheet0.png sheet1.png sheet2.png sheet3.png sheet4.png
             sheet5.png sheet6.png sheet7.png)
    list(APPEND _cg_outputs ${TV_DATA}/char/${_n}/${_f})
  endforeach()
endforeach()

add_custom_command(OUTPUT ${_cg_outputs}
  COMMAND chargen ${_cg_src} ${TV_DATA} ${CMAKE_BINARY_DIR}/shots
  DEPENDS chargen ${_cg_inputs}
  BYPRODUCTS ${CMAKE_BINARY_DIR}/shots/chars.png
  COMMENT "Making the fighters and effects"
  VERBATIM)
tv_data_part(chars ${_cg_outputs})

