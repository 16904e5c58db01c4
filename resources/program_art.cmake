# The program's icons and searching clip are drawn by bvartgen (tools/artgen) while the build
# runs, into the build tree; program_art.rc names the files, and bv_use_program_art puts their
# folder on windres' include path, where windres looks for ICON and AVI files.
#
# bvartgen runs on the build machine (cmake/host_tools.cmake).
include(${CMAKE_SOURCE_DIR}/cmake/host_tools.cmake)
set(art_dir ${CMAKE_CURRENT_BINARY_DIR}/program_art)
set(art_files ${art_dir}/program.ico ${art_dir}/about.ico ${art_dir}/searching.avi)

add_custom_command(
  OUTPUT ${art_files}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${art_dir}
  COMMAND ${BV_HOST_ARTGEN} ${art_dir}
  DEPENDS ${BV_HOST_ARTGEN_DEPENDS}
  COMMENT "Drawing the program's icons and searching clip")
add_custom_target(bvprogramart DEPENDS ${art_files})
set_target_properties(bvprogramart PROPERTIES BV_ART_DIR ${art_dir} BV_ART_FILES "${art_files}")

# bv_use_program_art(TARGET RC_FILE): TARGET compiles RC_FILE, which includes program_art.rc.
function(bv_use_program_art target rc_file)
  get_target_property(dir bvprogramart BV_ART_DIR)
  get_target_property(files bvprogramart BV_ART_FILES)
  add_dependencies(${target} bvprogramart)
  target_include_directories(${target} PRIVATE ${dir})
  # windres reads the pictures itself; no dependency scan sees them, so name them here.
  set_property(SOURCE ${rc_file} TARGET_DIRECTORY ${target} APPEND PROPERTY OBJECT_DEPENDS ${files})
endfunction()
