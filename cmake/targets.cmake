# The few ways a folder adds targets. Every function does nothing in the configurations it does not serve,
# so a folder's CMakeLists.txt lists its targets once and needs no mode checks of its own.
#
#   project_pure_library(name SOURCES ... [DEPS ...])      code that only computes: every configuration
#   project_win_library(name SOURCES ... [DEPS ...])       Win32 code: cross only
#   project_deliverable(name KIND SHARED|GUI_EXE [DEF f] [ALLOW_IMPORTS dll ...] SOURCES ... [DEPS ...])
#   project_test_binary(name KIND SHARED|EXE|GUI_EXE [DEF f] SOURCES ... [DEPS ...])   test doubles, cross
#   project_import_library(name DEF f)                     another DLL's imports as a .def lists them, cross
#   project_test(name SOURCES ... [DEPS ...] [CROSS_ONLY|NATIVE_ONLY] [ALLOW_SKIP] [TIMEOUT s] [LABELS ...])
#   project_test_probe(name SOURCES ... [DEPS ...])          a GoogleTest program that is no ctest entry
#   project_script_test(name SCRIPT file [ARGS ...] [CROSS_ONLY|NATIVE_ONLY] [TIMEOUT s] [LABELS ...]
#                       [SKIP_RETURN_CODE n])               a bash script as a ctest entry
#   project_fuzz_target(name SOURCES ... [DEPS ...] [CORPUS dir])
#   project_benchmark(name SOURCES ... [DEPS ...])           Google Benchmark over pure code: native
#   project_win_benchmark(name SOURCES ... [DEPS ...])       a timing program over Win32 code, run under Wine
#
# Every ctest entry carries the label of its configuration (cross, native, fuzz; benchmarks: bench), so the
# Wine suite is `ctest -L cross`. Each tree builds its benchmarks with the target `benchmarks` and lists them,
# one executable a line, in bench/benchmarks.txt; scripts/bench.sh runs what the lists name.
#
# Includes are written from the repository root ("mercenary/net/codec.h").
include_directories(${CMAKE_SOURCE_DIR})

set(PROJECT_SCRIPTS ${CMAKE_SOURCE_DIR}/scripts)
if(PROJECT_CROSS)
  add_custom_target(deliverables)  # what the main build command builds
endif()
add_custom_target(benchmarks)

# The list of this tree's benchmark executables, written once every folder has added its own.
function(_project_write_benchmark_list)
  get_property(files GLOBAL PROPERTY PROJECT_BENCHMARK_FILES)
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/bench/benchmarks.txt CONTENT "$<JOIN:${files},\n>$<$<BOOL:${files}>:\n>")
endfunction()
cmake_language(DEFER CALL _project_write_benchmark_list)

function(_project_register_benchmark name)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
  add_dependencies(benchmarks ${name})
  set_property(GLOBAL APPEND PROPERTY PROJECT_BENCHMARK_FILES "$<TARGET_FILE:${name}>")
endfunction()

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
  set_tests_properties(${name}_pe_contract PROPERTIES LABELS cross)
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

# An import library made from a .def of our own (dlltool; names lose their @n), for a deliverable that must
# import exactly what the .def lists from another DLL: NONAME entries by ordinal alone, the others by name.
function(project_import_library name)
  if(NOT PROJECT_CROSS)
    return()
  endif()
  cmake_parse_arguments(A "" "DEF" "" ${ARGN})
  get_filename_component(A_DEF ${A_DEF} ABSOLUTE)
  set(lib ${CMAKE_ARCHIVE_OUTPUT_DIRECTORY}/lib${name}.a)
  add_custom_command(OUTPUT ${lib}
                     COMMAND ${CMAKE_DLLTOOL} --kill-at --input-def ${A_DEF} --output-lib ${lib}
                     DEPENDS ${A_DEF} VERBATIM)
  add_custom_target(${name}_file DEPENDS ${lib})
  add_library(${name} INTERFACE)
  target_link_libraries(${name} INTERFACE ${lib})
  add_dependencies(${name} ${name}_file)
endfunction()

# A GoogleTest binary, linked with GoogleTest's main, as built for tests (natively under the sanitizers).
function(_project_gtest_executable name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_DEPS} project_testing GTest::gmock GTest::gtest_main)
  if(PROJECT_MODE STREQUAL "native")
    target_compile_options(${name} PRIVATE ${PROJECT_SANITIZE_FLAGS})
    target_link_options(${name} PRIVATE ${PROJECT_SANITIZE_FLAGS})
  endif()
endfunction()

# Whether a CROSS_ONLY / NATIVE_ONLY entry belongs to this configuration (never the fuzz one).
function(_project_test_wanted out cross_only native_only)
  set(wanted ON)
  if(PROJECT_MODE STREQUAL "fuzz" OR (PROJECT_CROSS AND native_only) OR (NOT PROJECT_CROSS AND cross_only))
    set(wanted OFF)
  endif()
  set(${out} ${wanted} PARENT_SCOPE)
endfunction()

# One ctest entry, run from bin/ with the configuration's label besides `labels` (timeout: 300 s when empty).
function(_project_add_test name timeout labels)
  if(NOT timeout)
    set(timeout 300)
  endif()
  add_test(NAME ${name} COMMAND ${ARGN} WORKING_DIRECTORY ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
  set_tests_properties(${name} PROPERTIES TIMEOUT ${timeout} LABELS "${PROJECT_MODE};${labels}")
endfunction()

# A GoogleTest binary, one ctest entry. In the cross configuration it runs under Wine from bin/, where every
# deliverable and test double lies beside it. The entry passes only when the program exits 0, GoogleTest
# printed its summary and at least one test ran and passed (scripts/run-gtest.sh); ALLOW_SKIP lets a program
# whose every test skipped pass, for tests that need a capability some machines lack.
function(project_test name)
  cmake_parse_arguments(A "CROSS_ONLY;NATIVE_ONLY;ALLOW_SKIP" "TIMEOUT" "SOURCES;DEPS;LABELS" ${ARGN})
  _project_test_wanted(wanted "${A_CROSS_ONLY}" "${A_NATIVE_ONLY}")
  if(NOT wanted)
    return()
  endif()
  _project_gtest_executable(${name} SOURCES ${A_SOURCES} DEPS ${A_DEPS})
  set(runner run-gtest.sh)
  if(PROJECT_CROSS)
    set(runner run-gtest-wine.sh)
  endif()
  set(runner_options)
  if(A_ALLOW_SKIP)
    list(APPEND runner_options --allow-skip)
  endif()
  _project_add_test(${name} "${A_TIMEOUT}" "${A_LABELS}"
                    bash ${PROJECT_SCRIPTS}/${runner} ${runner_options} $<TARGET_FILE:${name}>)
  if(PROJECT_MODE STREQUAL "native")
    set_tests_properties(${name} PROPERTIES ENVIRONMENT
      "ASAN_OPTIONS=abort_on_error=0:detect_leaks=1;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
  endif()
endfunction()

# A GoogleTest program built like a test (native and cross) but no ctest entry of its own: a probe that a test
# of the test machinery runs.
function(project_test_probe name)
  if(PROJECT_MODE STREQUAL "fuzz")
    return()
  endif()
  _project_gtest_executable(${name} ${ARGN})
endfunction()

# A bash script as one ctest entry, run from bin/ with ARGS (generator expressions allowed). In the cross
# configuration it runs inside the Wine suite's display and wineserver. SKIP_RETURN_CODE: the exit code that
# reports a capability this machine lacks.
function(project_script_test name)
  cmake_parse_arguments(A "CROSS_ONLY;NATIVE_ONLY" "SCRIPT;TIMEOUT;SKIP_RETURN_CODE" "ARGS;LABELS" ${ARGN})
  _project_test_wanted(wanted "${A_CROSS_ONLY}" "${A_NATIVE_ONLY}")
  if(NOT wanted)
    return()
  endif()
  get_filename_component(A_SCRIPT ${A_SCRIPT} ABSOLUTE)
  _project_add_test(${name} "${A_TIMEOUT}" "${A_LABELS}" bash ${A_SCRIPT} ${A_ARGS})
  if(A_SKIP_RETURN_CODE)
    set_tests_properties(${name} PROPERTIES SKIP_RETURN_CODE ${A_SKIP_RETURN_CODE})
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
  _project_register_benchmark(${name})
  add_test(NAME ${name} COMMAND ${name} --benchmark_min_time=0.001)
  set_tests_properties(${name} PROPERTIES TIMEOUT 600 LABELS bench)
endfunction()

# A timing program over Win32 code (cross only; there is no Google Benchmark for MinGW): it checks its outputs,
# times both sides in turns and prints its ratios. ctest runs it under Wine with --brief, to see that it works;
# scripts/bench.sh runs it for real.
function(project_win_benchmark name)
  if(NOT PROJECT_CROSS)
    return()
  endif()
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_DEPS})
  _project_register_benchmark(${name})
  add_test(NAME ${name} COMMAND bash ${PROJECT_SCRIPTS}/wine-run.sh $<TARGET_FILE:${name}> --brief
           WORKING_DIRECTORY ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
  set_tests_properties(${name} PROPERTIES TIMEOUT 600 LABELS "cross;bench")
endfunction()
