# The few ways a folder adds targets. Every function does nothing in the configurations it does not serve,
# so a folder's CMakeLists.txt lists its targets once and needs no mode checks of its own.
#
#   project_pure_library(name SOURCES ... [DEPS ...])      code that only computes: every configuration
#   project_win_library(name SOURCES ... [DEPS ...])       Win32 code: cross only
#   project_deliverable(name KIND SHARED|GUI_EXE [DEF f] [ALLOW_IMPORTS dll ...] SOURCES ... [DEPS ...])
#   project_test_binary(name KIND SHARED|EXE|GUI_EXE [DEF f] SOURCES ... [DEPS ...])   test doubles, cross
#   project_test(name SOURCES ... [DEPS ...] [CROSS_ONLY|NATIVE_ONLY] [TIMEOUT s] [LABELS ...])
#   project_fuzz_target(name SOURCES ... [DEPS ...] [CORPUS dir])
#   project_benchmark(name SOURCES ... [DEPS ...])
#   project_wine_benchmark(name SOURCES ... [DEPS ...])    a Windows benchmark program, run under Wine
#
# Includes are written from the repository root ("mercenary/net/codec.h").
include_directories(${CMAKE_SOURCE_DIR})

set(PROJECT_SCRIPTS ${CMAKE_SOURCE_DIR}/scripts)
if(PROJECT_CROSS)
  add_custom_target(deliverables)  # what the main build command builds
endif()

# Benchmarks link uninstrumented copies of pure libraries: maps each dependency to its _plain twin. Decided
# at generate time, so a library may name a dependency whose folder is added after its own.
function(_project_plain_deps out)
  set(result)
  foreach(dep ${ARGN})
    list(APPEND result "$<IF:$<TARGET_EXISTS:${dep}_plain>,${dep}_plain,${dep}>")
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

function(project_pure_library name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_link_libraries(${name} PUBLIC ${A_DEPS})
  if(PROJECT_MODE STREQUAL "native")
    target_compile_options(${name} PUBLIC ${PROJECT_SANITIZE_FLAGS})
    target_link_options(${name} PUBLIC ${PROJECT_SANITIZE_FLAGS})
    _project_plain_deps(plain_deps ${A_DEPS})
    add_library(${name}_plain STATIC EXCLUDE_FROM_ALL ${A_SOURCES})
    target_link_libraries(${name}_plain PUBLIC ${plain_deps})
  elseif(PROJECT_MODE STREQUAL "fuzz")
    target_compile_options(${name} PUBLIC ${PROJECT_FUZZ_LIB_FLAGS})
    target_link_options(${name} PUBLIC -fsanitize=address,undefined)
  endif()
endfunction()

function(project_win_library name)
  if(NOT PROJECT_CROSS)
    return()
  endif()
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_link_libraries(${name} PUBLIC ${A_DEPS})
endfunction()

function(_project_windows_binary name kind def)
  if(kind STREQUAL "SHARED")
    add_library(${name} SHARED ${ARGN})
    set_target_properties(${name} PROPERTIES PREFIX "")
    if(def)
      # Exports come from the .def file: undecorated names at the ordinals it gives.
      target_sources(${name} PRIVATE ${def})
      target_link_options(${name} PRIVATE -Wl,--kill-at)
    endif()
  elseif(kind STREQUAL "GUI_EXE")
    add_executable(${name} WIN32 ${ARGN})
  elseif(kind STREQUAL "EXE")
    add_executable(${name} ${ARGN})
  else()
    message(FATAL_ERROR "${name}: KIND must be SHARED, GUI_EXE or EXE")
  endif()
endfunction()

# A shipped file: built into bin/, installed into dist/, and checked to be an i386 PE that imports only
# Windows system DLLs (plus ALLOW_IMPORTS, for a deliverable that links another one).
function(project_deliverable name)
  if(NOT PROJECT_CROSS)
    return()
  endif()
  cmake_parse_arguments(A "" "KIND;DEF" "SOURCES;DEPS;ALLOW_IMPORTS" ${ARGN})
  if(A_DEF)
    get_filename_component(A_DEF ${A_DEF} ABSOLUTE)
  endif()
  _project_windows_binary(${name} ${A_KIND} "${A_DEF}" ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_DEPS})
  add_dependencies(deliverables ${name})
  install(PROGRAMS $<TARGET_FILE:${name}> DESTINATION .)
  add_test(NAME ${name}_pe_contract
           COMMAND bash ${PROJECT_SCRIPTS}/check-pe.sh $<TARGET_FILE:${name}> ${A_ALLOW_IMPORTS})
endfunction()

function(project_test_binary name)
  if(NOT PROJECT_CROSS)
    return()
  endif()
  cmake_parse_arguments(A "" "KIND;DEF" "SOURCES;DEPS" ${ARGN})
  if(A_DEF)
    get_filename_component(A_DEF ${A_DEF} ABSOLUTE)
  endif()
  _project_windows_binary(${name} ${A_KIND} "${A_DEF}" ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_DEPS})
endfunction()

# A GoogleTest binary, one ctest entry. In the cross configuration it runs under Wine from bin/, where every
# deliverable and test double lies beside it.
function(project_test name)
  cmake_parse_arguments(A "CROSS_ONLY;NATIVE_ONLY" "TIMEOUT" "SOURCES;DEPS;LABELS" ${ARGN})
  if(PROJECT_MODE STREQUAL "fuzz")
    return()
  endif()
  if(PROJECT_CROSS AND A_NATIVE_ONLY)
    return()
  endif()
  if(NOT PROJECT_CROSS AND A_CROSS_ONLY)
    return()
  endif()
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 300)
  endif()
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_DEPS} project_testing GTest::gmock GTest::gtest_main)
  if(PROJECT_MODE STREQUAL "native")
    target_compile_options(${name} PRIVATE ${PROJECT_SANITIZE_FLAGS})
    target_link_options(${name} PRIVATE ${PROJECT_SANITIZE_FLAGS})
  endif()
  if(PROJECT_CROSS)
    add_test(NAME ${name} COMMAND bash ${PROJECT_SCRIPTS}/run-gtest-wine.sh $<TARGET_FILE:${name}>
             WORKING_DIRECTORY ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
  else()
    add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT ${A_TIMEOUT} LABELS "${PROJECT_MODE};${A_LABELS}")
  if(PROJECT_MODE STREQUAL "native")
    set_tests_properties(${name} PROPERTIES ENVIRONMENT
      "ASAN_OPTIONS=abort_on_error=0:detect_leaks=1;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
  endif()
endfunction()

# A libFuzzer target; under ctest it runs FUZZ_SECONDS from its seed corpus (the corpus itself is read only).
function(project_fuzz_target name)
  if(NOT PROJECT_MODE STREQUAL "fuzz")
    return()
  endif()
  cmake_parse_arguments(A "" "CORPUS" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_DEPS})
  target_compile_options(${name} PRIVATE ${PROJECT_FUZZ_EXE_FLAGS})
  target_link_options(${name} PRIVATE ${PROJECT_FUZZ_EXE_FLAGS})
  if(A_CORPUS)
    get_filename_component(A_CORPUS ${A_CORPUS} ABSOLUTE)
  endif()
  add_test(NAME ${name}
           COMMAND bash ${PROJECT_SCRIPTS}/run-fuzz.sh $<TARGET_FILE:${name}> ${FUZZ_SECONDS} "${A_CORPUS}")
  set_tests_properties(${name} PROPERTIES TIMEOUT 900 LABELS fuzz)
endfunction()

# A Google Benchmark binary over uninstrumented code. ctest only runs it briefly, to see that it works;
# scripts/bench.sh runs it for real.
function(project_benchmark name)
  if(NOT PROJECT_MODE STREQUAL "native")
    return()
  endif()
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  _project_plain_deps(plain_deps ${A_DEPS})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${plain_deps} benchmark::benchmark)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
  add_test(NAME ${name} COMMAND ${name} --benchmark_min_time=0.001)
  set_tests_properties(${name} PROPERTIES TIMEOUT 600 LABELS bench)
endfunction()

# A benchmark of Win32 code: a plain Windows program (no benchmark library) built into bench/ of the cross
# tree. It times both sides of its comparison in one run and prints the ratio; given "--brief" it runs only
# long enough for ctest to see that it works. scripts/bench.sh runs it for real under Wine.
function(project_wine_benchmark name)
  if(NOT PROJECT_CROSS)
    return()
  endif()
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_DEPS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
  add_test(NAME ${name} COMMAND ${name} --brief)
  set_tests_properties(${name} PROPERTIES TIMEOUT 300 LABELS bench)
endfunction()
