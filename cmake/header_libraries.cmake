# The header-only libraries the project uses, as the targets nlohmann_json::nlohmann_json and
# utf8cpp. A native build takes them from the installed packages. A cross build takes the same
# packages' headers only, copied into the build tree, so that no other header of the build machine
# (its C library's above all) can stand in for the target's.
if(NOT CMAKE_CROSSCOMPILING)
  find_package(nlohmann_json 3 REQUIRED)
  find_package(utf8cpp REQUIRED)
  return()
endif()

# Defines `target` with the headers (files or folders) `ARGN` copied into a folder of its own.
function(add_copied_header_library target folder)
  set(staged ${CMAKE_BINARY_DIR}/header_libraries/${folder})
  file(COPY ${ARGN} DESTINATION ${staged})
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${staged})
endfunction()

add_copied_header_library(nlohmann_json::nlohmann_json json /usr/include/nlohmann)
add_copied_header_library(utf8cpp utf8 /usr/include/utf8cpp/utf8 /usr/include/utf8cpp/utf8.h)
