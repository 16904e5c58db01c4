# The program's icons and searching clip are drawn by bvartgen (tools/artgen) while the build
# runs, into the build tree; program_art.rc names the files, and bv_use_program_art puts their
# folder on windres' include path, where windres looks for ICON and AVI files.
#
# bvartgen runs on the build machine. A native build builds it in tools/artgen. A cross build
# (the MinGW presets) builds it again with the build machine's compiler: cmake/host_tools is
# added as an external project, configured and built in this build tree's host_tools folder,
# so a clean clone needs no native preset built first.
set(art_dir ${CMAKE_CURRENT_BINARY_DIR}/program_art)
set(art_files ${art_dir}/program.ico ${art_dir}/about.ico ${art_dir}/searching.avi)

if(CMAKE_CROSSCOMPILING)
  include(ExternalProject)
  set(host_dir ${CMAKE_BINARY_DIR}/host_tools)
  set(host_args -DBV_SOURCE_DIR=${CMAKE_SOURCE_DIR} -DCMAKE_BUILD_TYPE=Release)
  if(CCACHE_PROGRAM)
    list(APPEND host_args -DCMAKE_CXX_COMPILER_LAUNCHER=${CCACHE_PROGRAM})
  endif()
  ExternalProject_Add(bvhosttools
    SOURCE_DIR ${CMAKE_SOURCE_DIR}/cmake/host_tools
    BINARY_DIR ${host_dir}
    CMAKE_ARGS ${host_args}
    INSTALL_COMMAND ""
    # Always asked; its own build decides what is out of date.
    BUILD_ALWAYS TRUE
    BUILD_BYPRODUCTS ${host_dir}/artgen/bvartgen)
  set(artgen ${host_dir}/artgen/bvartgen)
  set(artgen_depends bvhosttools ${artgen})
else()
  set(artgen $<TARGET_FILE:bvartgen>)
  set(artgen_depends bvartgen)
endif()

add_custom_command(
  OUTPUT ${art_files}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${art_dir}
  COMMAND ${artgen} ${art_dir}
  DEPENDS ${artgen_depends}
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
