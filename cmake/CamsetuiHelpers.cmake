# Adds each named subfolder that has a CMakeLists.txt, in the order given.
function(camsetui_add_subdirs)
  foreach(dir IN LISTS ARGN)
    if(EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt")
      add_subdirectory(${dir})
    endif()
  endforeach()
endfunction()

# camsetui_add_gtest(NAME SOURCES a.cpp b.cpp LIBS x y)
# One GoogleTest executable; each test case becomes its own CTest test.
function(camsetui_add_gtest name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  # Tests find their data through this definition rather than the environment.
  target_compile_definitions(${name} PRIVATE CAMSETUI_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  # Scenario tests never open a real display, whatever DISPLAY says.
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "CAMSETUI_DISPLAY=headless" TIMEOUT 120)
endfunction()

# camsetui_add_bench(NAME SOURCES a.cpp LIBS x y)
function(camsetui_add_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark benchmark::benchmark_main Threads::Threads)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src)
endfunction()
