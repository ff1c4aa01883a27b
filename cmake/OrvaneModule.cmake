# orvane_add_module(<target> OUTPUT_DIRECTORY <dir> EXPORTS <map> INSTALL_SUBDIR <vst3|vst> HOME_DIR <.vst3|.vst>
#                   INSTALL_ITEMS <files or folders to install> SOURCES ... LIBS ...)
#
# One plug-in module, Orvane.so in OUTPUT_DIRECTORY: only the symbols the exports map names leave it, every
# symbol is resolved at link time, and the editor library (editor/) is copied beside it as Orvane.editor, which
# the module loads at the first editor opening. `cmake --install build` copies INSTALL_ITEMS to ~/<HOME_DIR>,
# or with a prefix given at configure or install time (--prefix) to <prefix>/lib/<INSTALL_SUBDIR>, stripped
# unless ORVANE_INSTALL_STRIP is OFF.
function(orvane_add_module target)
  cmake_parse_arguments(ARG "" "OUTPUT_DIRECTORY;EXPORTS;INSTALL_SUBDIR;HOME_DIR" "SOURCES;LIBS;INSTALL_ITEMS"
                        ${ARGN})
  add_library(${target} MODULE ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE ${ARG_LIBS})
  set_target_properties(${target} PROPERTIES
    OUTPUT_NAME Orvane
    PREFIX ""
    LIBRARY_OUTPUT_DIRECTORY ${ARG_OUTPUT_DIRECTORY}
    LINK_DEPENDS ${ARG_EXPORTS})
  # Only Debian's shared libraries at run time; the C++ runtime is Debian's too.
  target_link_options(${target} PRIVATE -Wl,--version-script=${ARG_EXPORTS} -Wl,--as-needed)
  # Every symbol resolved at link time: a host must never meet a missing one at load. clang links the
  # sanitizers' runtime into executables only: a sanitized module finds it in the process that loads it.
  if(NOT (ORVANE_SANITIZE AND CMAKE_CXX_COMPILER_ID MATCHES "Clang"))
    target_link_options(${target} PRIVATE -Wl,-z,defs)
  endif()
  orvane_warnings(${target})

  set(stripped "")
  if(ORVANE_BUILD_EDITOR)
    set(editor_copy ${ARG_OUTPUT_DIRECTORY}/Orvane.editor)
    add_custom_command(OUTPUT ${editor_copy}
      COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:orvane_editor_library> ${editor_copy}
      DEPENDS orvane_editor_library
      VERBATIM)
    add_custom_target(${target}_editor ALL DEPENDS ${editor_copy})
    add_dependencies(${target} ${target}_editor)
  endif()

  set(items "")
  foreach(item IN LISTS ARG_INSTALL_ITEMS)
    list(APPEND items "\"${item}\"")
  endforeach()
  list(JOIN items " " items)
  install(CODE "
    if(CMAKE_INSTALL_PREFIX STREQUAL \"${CMAKE_INSTALL_PREFIX}\" AND \"${CMAKE_INSTALL_PREFIX_INITIALIZED_TO_DEFAULT}\")
      set(orvane_dir \"\$ENV{HOME}/${ARG_HOME_DIR}\")
    else()
      set(orvane_dir \"\${CMAKE_INSTALL_PREFIX}/lib/${ARG_INSTALL_SUBDIR}\")
    endif()
    file(INSTALL ${items} DESTINATION \"\${orvane_dir}\" USE_SOURCE_PERMISSIONS)
    if(${ORVANE_INSTALL_STRIP})
      file(GLOB_RECURSE orvane_binaries \"\${orvane_dir}/Orvane.so\" \"\${orvane_dir}/Orvane.editor\"
           \"\${orvane_dir}/Orvane.vst3/Contents/*/Orvane.so\" \"\${orvane_dir}/Orvane.vst3/Contents/*/Orvane.editor\")
      foreach(binary IN LISTS orvane_binaries)
        execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-unneeded \"\${binary}\" COMMAND_ERROR_IS_FATAL ANY)
      endforeach()
    endif()
  ")
endfunction()
