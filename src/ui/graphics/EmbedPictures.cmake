# camsetui_embed_pictures(TARGET target FUNCTION name FILES a.png b.png ...)
# Compiles the PNG files into the target already decoded, with a generated function
#   ui::EmbeddedPicture <name>(std::string_view fileName)
# (in namespace csu, ui/graphics/EmbeddedPicture.h) that returns a picture by
# its file name, empty when absent. The PNG files stay the sources; the tool
# camsetui_embed_pictures decodes them at build time.
function(camsetui_embed_pictures)
  cmake_parse_arguments(E "" "TARGET;FUNCTION" "FILES" ${ARGN})
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${E_FUNCTION}.cpp)
  add_custom_command(OUTPUT ${out}
    COMMAND camsetui_embed_pictures ${out} ${E_FUNCTION} ${E_FILES}
    DEPENDS ${E_FILES} camsetui_embed_pictures
    COMMENT "Embedding ${E_FUNCTION} pictures" VERBATIM)
  target_sources(${E_TARGET} PRIVATE ${out})
endfunction()
