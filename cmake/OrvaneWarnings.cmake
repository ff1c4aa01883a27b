option(ORVANE_WARNINGS_AS_ERRORS "Treat compiler warnings in our own targets as errors (CI turns this on)" OFF)

# Warnings for our own targets only; third-party headers come in as system includes.
function(orvane_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
  if(ORVANE_WARNINGS_AS_ERRORS)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
