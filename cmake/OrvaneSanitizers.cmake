# Sanitizers apply to the whole build, so that every library and test agrees on the runtime.
if(ORVANE_SANITIZE)
  list(JOIN ORVANE_SANITIZE "," orvane_sanitizers)
  add_compile_options(-fsanitize=${orvane_sanitizers} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=${orvane_sanitizers})
endif()
