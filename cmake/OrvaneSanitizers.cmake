# Sanitizers apply to the whole build, so that every library and test agrees on the runtime.
if(ORVANE_SANITIZE)
  list(JOIN ORVANE_SANITIZE "," orvane_sanitizers)
  add_compile_options(-fsanitize=${orvane_sanitizers} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=${orvane_sanitizers})
endif()
# The lock-free queue's fences are invisible to ThreadSanitizer; g++ warns about each use. The races it
# cannot see are suppressed at run time by the threading tests.
if("thread" IN_LIST ORVANE_SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_compile_options(-Wno-tsan)
endif()
