# camsetui_embed_files(TARGET target FUNCTION name FILES a.png b.png ...)
# Compiles the files into the target as byte arrays, with a generated function
#   std::span<const std::uint8_t> <name>(std::string_view fileName)
# (in namespace csu) that returns a file's bytes by its name, empty when absent.
set(CAMSETUI_EMBED_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/EmbedFilesScript.cmake)

function(camsetui_embed_files)
  cmake_parse_arguments(E "" "TARGET;FUNCTION" "FILES" ${ARGN})
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${E_FUNCTION}.cpp)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -DOUTPUT=${out} -DFUNCTION=${E_FUNCTION} "-DFILES=${E_FILES}"
            -P ${CAMSETUI_EMBED_SCRIPT}
    DEPENDS ${E_FILES} ${CAMSETUI_EMBED_SCRIPT}
    COMMENT "Embedding ${E_FUNCTION} files" VERBATIM)
  target_sources(${E_TARGET} PRIVATE ${out})
endfunction()
