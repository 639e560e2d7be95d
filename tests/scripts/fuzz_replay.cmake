# Replays each fuzz target's entry function, built without libFuzzer, over its committed seeds,
# the inputs of every bug the fuzzers found, and the generated data: cheap, and in every build.
set(_fuzz ${CMAKE_SOURCE_DIR}/fuzz)
function(vexel_fuzz_replay name source)
  cmake_parse_arguments(R "" "" "LIBS;DEFS;INPUTS" ${ARGN})
  add_executable(fuzz_replay_${name} ${_fuzz}/${source} ${_fuzz}/replay_main.cpp)
  target_link_libraries(fuzz_replay_${name} PRIVATE ${R_LIBS})
  if(R_DEFS)
    target_compile_definitions(fuzz_replay_${name} PRIVATE ${R_DEFS})
  endif()
  # Inputs that once crashed a target live in regressions/<target>, once there are any.
  set(_kept ${_fuzz}/corpus/${name})
  if(EXISTS ${_fuzz}/regressions/${name})
    list(APPEND _kept ${_fuzz}/regressions/${name})
  endif()
  add_test(NAME fuzz_replay_${name} COMMAND fuzz_replay_${name} ${_kept} ${R_INPUTS})
endfunction()

vexel_fuzz_replay(xm fuzz_xm.cpp LIBS vexel_music INPUTS ${CMAKE_BINARY_DIR}/kwo.xm)
vexel_fuzz_replay(pcx fuzz_picture.cpp LIBS vexel_assets DEFS VEXEL_FUZZ_DECODER=0)
vexel_fuzz_replay(tga fuzz_picture.cpp LIBS vexel_assets DEFS VEXEL_FUZZ_DECODER=1)
vexel_fuzz_replay(tga_alpha fuzz_picture.cpp LIBS vexel_assets DEFS VEXEL_FUZZ_DECODER=2)
vexel_fuzz_replay(archive fuzz_archive.cpp INPUTS ${CMAKE_BINARY_DIR}/kwo.dat)
vexel_link_show(fuzz_replay_archive vexel_render)
