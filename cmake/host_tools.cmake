# The generators that run on the build machine while the build runs: bvartgen (the program's
# icons and clip) and bvrcgen (the simulated PC's string and dialog tables). A native build
# builds them in tools/. A cross build (the MinGW presets) builds them again with the build
# machine's compiler: cmake/host_tools is added as an external project, configured and built in
# this build tree's host_tools folder, so a clean clone needs no native preset built first.
# Sets BV_HOST_ARTGEN and BV_HOST_RCGEN (the programs) and BV_HOST_ARTGEN_DEPENDS and
# BV_HOST_RCGEN_DEPENDS (what a custom command that runs them depends on).
if(CMAKE_CROSSCOMPILING)
  include(ExternalProject)
  set(host_dir ${CMAKE_BINARY_DIR}/host_tools)
  set(host_args -DBV_SOURCE_DIR=${CMAKE_SOURCE_DIR} -DCMAKE_BUILD_TYPE=Release)
  if(CCACHE_PROGRAM)
    list(APPEND host_args -DCMAKE_CXX_COMPILER_LAUNCHER=${CCACHE_PROGRAM})
  endif()
  if(NOT TARGET bvhosttools)
    ExternalProject_Add(bvhosttools
      SOURCE_DIR ${CMAKE_SOURCE_DIR}/cmake/host_tools
      BINARY_DIR ${host_dir}
      CMAKE_ARGS ${host_args}
      INSTALL_COMMAND ""
      # Always asked; its own build decides what is out of date.
      BUILD_ALWAYS TRUE
      BUILD_BYPRODUCTS ${host_dir}/artgen/bvartgen ${host_dir}/rcgen/bvrcgen)
  endif()
  set(BV_HOST_ARTGEN ${host_dir}/artgen/bvartgen)
  set(BV_HOST_RCGEN ${host_dir}/rcgen/bvrcgen)
  set(BV_HOST_ARTGEN_DEPENDS bvhosttools ${BV_HOST_ARTGEN})
  set(BV_HOST_RCGEN_DEPENDS bvhosttools ${BV_HOST_RCGEN})
else()
  set(BV_HOST_ARTGEN $<TARGET_FILE:bvartgen>)
  set(BV_HOST_RCGEN $<TARGET_FILE:bvrcgen>)
  set(BV_HOST_ARTGEN_DEPENDS bvartgen)
  set(BV_HOST_RCGEN_DEPENDS bvrcgen)
endif()
