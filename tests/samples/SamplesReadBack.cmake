cmake_minimum_required(VERSION 3.25)
# Each sample the build wrote, shown by camsetui-files show --json, gives back
# its JSON byte for byte, and the samples hold every kind of settings file.
#   cmake -DTOOL=camsetui-files -DSOURCES=samples/ -DBUILT=share/camsetui/samples -P SamplesReadBack.cmake
file(GLOB sources ${SOURCES}/*.json)
set(kinds "")
foreach(source IN LISTS sources)
  file(READ ${source} json)
  string(JSON sample GET "${json}" 0 file)
  string(JSON kind GET "${json}" 0 kind)
  if(kind STREQUAL "pfd")
    string(JSON model GET "${json}" 0 modelKind)
    string(APPEND kind ${model})
  endif()
  list(APPEND kinds ${kind})
  if(NOT EXISTS ${BUILT}/${sample})
    message(SEND_ERROR "${sample} was not written")
    continue()
  endif()
  execute_process(COMMAND ${TOOL} show --json ${sample} WORKING_DIRECTORY ${BUILT}
    OUTPUT_VARIABLE shown ERROR_VARIABLE error RESULT_VARIABLE status)
  if(NOT status EQUAL 0 OR NOT shown STREQUAL json)
    message(SEND_ERROR "${sample} does not read back as ${source} (status ${status}, ${error}):\n"
      "${shown}\nIf the tool's JSON changed on purpose, write the source again with\n"
      "  camsetui-files show --json ${sample} > ${source}")
  endif()
endforeach()
foreach(kind cps tcd wbd pfd1 pfd4)
  if(NOT kind IN_LIST kinds)
    message(SEND_ERROR "no sample of kind ${kind}")
  endif()
endforeach()
