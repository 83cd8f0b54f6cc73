# Runs cmake/CheckIncludeLayers.cmake on small trees made here and on the
# tree itself, the way docs/architecture.md tells, and fails on the first
# case that does not come out as it should.
#   cmake -DCAMSETUI_SOURCE_DIR=<tree> -DWORK=<scratch folder> -P LayerCheckTest.cmake
cmake_minimum_required(VERSION 3.25)
set(check ${CAMSETUI_SOURCE_DIR}/cmake/CheckIncludeLayers.cmake)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

# Runs the check in `dir` with the given -D arguments; `expect` is a regular
# expression its output must match and `passes` whether it must succeed.
function(expect_check name dir passes expect)
  execute_process(COMMAND ${CMAKE_COMMAND} ${ARGN} -P ${check}
    WORKING_DIRECTORY ${dir} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(REGEX REPLACE "[ \t\r\n]+" " " text "${out}${err}")
  if(passes AND NOT rc EQUAL 0)
    message(FATAL_ERROR "${name}: the check failed:\n${out}${err}")
  elseif(NOT passes AND rc EQUAL 0)
    message(FATAL_ERROR "${name}: the check passed:\n${out}${err}")
  endif()
  if(NOT text MATCHES "${expect}")
    message(FATAL_ERROR "${name}: the output does not match \"${expect}\":\n${out}${err}")
  endif()
  message(STATUS "${name}: as expected")
endfunction()

# A tree with nothing to check fails, rather than passing on nothing.
file(MAKE_DIRECTORY ${WORK}/empty/src)
expect_check("empty tree" ${WORK} FALSE "no file to check under ${WORK}/empty"
  -DCAMSETUI_SOURCE_DIR=empty)

# The command docs/architecture.md gives, run from the top of the tree with its
# relative root (its optional arguments left out), checks every file.
file(READ ${CAMSETUI_SOURCE_DIR}/docs/architecture.md doc)
if(NOT doc MATCHES "`(cmake -DCAMSETUI_SOURCE_DIR=[^`]*-P cmake/CheckIncludeLayers.cmake)`")
  message(FATAL_ERROR "docs/architecture.md shows no command that runs the check")
endif()
string(REGEX REPLACE "\\[[^]]*\\]" "" command "${CMAKE_MATCH_1}")
separate_arguments(command UNIX_COMMAND "${command}")
list(POP_FRONT command)  # cmake
list(REMOVE_ITEM command -P cmake/CheckIncludeLayers.cmake)
expect_check("the documented command" ${CAMSETUI_SOURCE_DIR} TRUE
  "layers: [1-9][0-9][0-9]+ files" ${command})

# Links: a small tree whose files keep the rule, and link graphs over it.
file(WRITE ${WORK}/tree/src/ui/core/Core.h "#pragma once\n")
file(WRITE ${WORK}/tree/src/maindialogs/Main.h "#pragma once\n#include \"ui/core/Core.h\"\n")
function(graph name)
  string(CONCAT text "set(CAMSETUI_LINK_TARGETS core main ui)\n"
    "set(CAMSETUI_LINK_DIR_core src/ui/core)\nset(CAMSETUI_LINK_TYPE_core STATIC_LIBRARY)\n"
    "set(CAMSETUI_LINK_DIR_main src/maindialogs)\nset(CAMSETUI_LINK_TYPE_main STATIC_LIBRARY)\n"
    "set(CAMSETUI_LINK_DIR_ui src/ui)\nset(CAMSETUI_LINK_TYPE_ui INTERFACE_LIBRARY)\n")
  foreach(line IN LISTS ARGN)
    string(APPEND text "${line}\n")
  endforeach()
  file(WRITE ${WORK}/${name}.cmake "${text}")
endfunction()
graph(down "set(CAMSETUI_LINKS_main core)")
graph(up "set(CAMSETUI_LINKS_core main)")
graph(through "set(CAMSETUI_LINKS_ui main)" "set(CAMSETUI_LINKS_core ui)")
expect_check("links downwards" ${WORK} TRUE "layers: 2 files and 2 targets follow"
  -DCAMSETUI_SOURCE_DIR=tree -DCAMSETUI_LINK_GRAPH=${WORK}/down.cmake)
expect_check("a link upwards" ${WORK} FALSE
  "target core links main: ui/core may not link maindialogs"
  -DCAMSETUI_SOURCE_DIR=tree -DCAMSETUI_LINK_GRAPH=${WORK}/up.cmake)
expect_check("a link upwards through an interface library" ${WORK} FALSE
  "target core links main: ui/core may not link maindialogs"
  -DCAMSETUI_SOURCE_DIR=tree -DCAMSETUI_LINK_GRAPH=${WORK}/through.cmake)
