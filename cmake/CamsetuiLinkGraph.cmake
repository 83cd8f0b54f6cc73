# Writes the tree's link graph for CheckIncludeLayers.cmake: every target
# defined in the tree with its folder and the in-tree targets it links
# (aliases resolved, imported targets and plain libraries left out). An
# INTERFACE library is written with what it stands for, so that the check
# can see through it.
#   camsetui_write_link_graph(<file>)   at the end of the top-level CMakeLists.txt

function(camsetui_collect_targets dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    camsetui_collect_targets(${sub} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# The in-tree targets among a target's link items.
function(camsetui_linked_targets target out)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    get_target_property(items ${target} INTERFACE_LINK_LIBRARIES)
  else()
    get_target_property(items ${target} LINK_LIBRARIES)
  endif()
  set(linked "")
  foreach(item IN LISTS items)
    # A private dependency of a static library reads $<LINK_ONLY:name>.
    if(item MATCHES "^\\$<LINK_ONLY:([^>]+)>$")
      set(item ${CMAKE_MATCH_1})
    endif()
    if(NOT TARGET ${item})
      continue()
    endif()
    get_target_property(aliased ${item} ALIASED_TARGET)
    if(aliased)
      set(item ${aliased})
    endif()
    get_target_property(imported ${item} IMPORTED)
    if(NOT imported)
      list(APPEND linked ${item})
    endif()
  endforeach()
  set(${out} ${linked} PARENT_SCOPE)
endfunction()

function(camsetui_write_link_graph file)
  camsetui_collect_targets(${PROJECT_SOURCE_DIR} targets)
  set(text "# Written by cmake/CamsetuiLinkGraph.cmake at configure time.\n")
  string(APPEND text "set(CAMSETUI_LINK_TARGETS ${targets})\n")
  foreach(target IN LISTS targets)
    get_target_property(dir ${target} SOURCE_DIR)
    file(RELATIVE_PATH dir ${PROJECT_SOURCE_DIR} ${dir})
    get_target_property(type ${target} TYPE)
    camsetui_linked_targets(${target} linked)
    string(APPEND text "set(CAMSETUI_LINK_DIR_${target} \"${dir}\")\n"
      "set(CAMSETUI_LINK_TYPE_${target} ${type})\n"
      "set(CAMSETUI_LINKS_${target} ${linked})\n")
  endforeach()
  file(CONFIGURE OUTPUT ${file} CONTENT "${text}" @ONLY)
endfunction()
