cmake_minimum_required(VERSION 3.20)
# Objects built for wider instruction sets (orvane_simd_kernels) may leak that code to the rest of the program
# through weak symbols: the linker keeps one copy of each for the whole program, and a copy built with AVX
# would then run on processors without it. So such an object may define no weak code symbol at all.
# Run as: cmake -DNM=<nm> -DOBJECTS=<the wider objects, joined by |> -P check_wide_objects.cmake
string(REPLACE "|" ";" objects "${OBJECTS}")
if(NOT objects)
  message(FATAL_ERROR "no objects to check")
endif()

foreach(object IN LISTS objects)
  execute_process(COMMAND "${NM}" --defined-only "${object}" OUTPUT_VARIABLE symbols RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "${NM} failed on ${object}")
  endif()
  string(REGEX MATCHALL "[^\n ]+ [Wi] [^\n]+" weakLines "${symbols}")
  if(weakLines)
    list(JOIN weakLines "\n  " lines)
    message(FATAL_ERROR "${object} defines weak code symbols, shared with other files:\n  ${lines}")
  endif()
  message(STATUS "${object}: no weak code symbols")
endforeach()
