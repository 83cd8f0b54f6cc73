# Installation of the shared library and its public header, with a CMake
# package (find_package(camsetui), target camsetui::camsetui) and a
# pkg-config file. Included from src/library/CMakeLists.txt once the library
# exists.
include(CMakePackageConfigHelpers)

install(TARGETS camsetui EXPORT camsetuiTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/include/camsetui/camsetui.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/camsetui)
install(EXPORT camsetuiTargets NAMESPACE camsetui:: DESTINATION ${CAMSETUI_CMAKE_DIR})

configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/camsetuiConfig.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/camsetuiConfig.cmake INSTALL_DESTINATION ${CAMSETUI_CMAKE_DIR})
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/camsetuiConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/camsetuiConfig.cmake
  ${CMAKE_CURRENT_BINARY_DIR}/camsetuiConfigVersion.cmake DESTINATION ${CAMSETUI_CMAKE_DIR})

file(RELATIVE_PATH CAMSETUI_PC_UP /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
configure_file(${CMAKE_CURRENT_LIST_DIR}/camsetui.pc.in ${CMAKE_CURRENT_BINARY_DIR}/camsetui.pc @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/camsetui.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

# Installs a program into the bin folder. It finds the installed library
# through a RUNPATH relative to its own folder, so the prefix may move.
function(camsetui_install_program target)
  file(RELATIVE_PATH to_lib ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBDIR})
  set_target_properties(${target} PROPERTIES INSTALL_RPATH "\$ORIGIN/${to_lib}")
  install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endfunction()
