# orvane_simd_kernels(<target> <source>): builds <source> into <target> once per instruction set: for the
# baseline and, on x86-64, for AVX2 with FMA and for AVX-512F, each with ORVANE_SIMD_LEVEL naming its level
# (framework/simd/ops.h picks the operations from it). The source defines its level's table; the caller picks
# among the tables at run time (framework/simd/simd_level.h), so the wider code runs only on processors that
# have its instructions.
# Nothing a wider build defines may be shared with other files: the linker keeps one copy of a weak symbol for
# the whole program, and a copy built with AVX would then run on processors without it. Such a source keeps its
# code in an unnamed namespace, calls no inline library function and throws nothing (without exceptions clang
# emits no shared terminate handler). tests/support/check_wide_objects.cmake checks every wider object, listed
# in the global property ORVANE_SIMD_WIDE_TARGETS.
set(ORVANE_SIMD_X86 OFF)
if(CMAKE_SYSTEM_PROCESSOR MATCHES "x86_64|AMD64|amd64")
  set(ORVANE_SIMD_X86 ON)
endif()

function(orvane_simd_kernels target source)
  get_filename_component(stem "${source}" NAME_WE)
  set(levels baseline)
  if(ORVANE_SIMD_X86)
    list(APPEND levels avx2 avx512)
  endif()
  foreach(level IN LISTS levels)
    set(objects ${target}_${stem}_${level})
    add_library(${objects} OBJECT ${source})
    target_include_directories(${objects} PRIVATE ${PROJECT_SOURCE_DIR})
    orvane_warnings(${objects})
    if(level STREQUAL "baseline")
      target_compile_definitions(${objects} PRIVATE ORVANE_SIMD_LEVEL=0)
    elseif(level STREQUAL "avx2")
      target_compile_definitions(${objects} PRIVATE ORVANE_SIMD_LEVEL=1)
      target_compile_options(${objects} PRIVATE -mavx2 -mfma -fno-exceptions)
    else()
      target_compile_definitions(${objects} PRIVATE ORVANE_SIMD_LEVEL=2)
      # g++ 12 takes the AVX-512 intrinsics' deliberately undefined inputs for uninitialised variables.
      target_compile_options(${objects} PRIVATE -mavx512f -mavx2 -mfma -fno-exceptions
        $<$<CXX_COMPILER_ID:GNU>:-Wno-maybe-uninitialized>)
    endif()
    if(NOT level STREQUAL "baseline")
      set_property(GLOBAL APPEND PROPERTY ORVANE_SIMD_WIDE_TARGETS ${objects})
    endif()
    target_sources(${target} PRIVATE $<TARGET_OBJECTS:${objects}>)
  endforeach()
endfunction()
