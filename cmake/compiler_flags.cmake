# Flags shared by every target of a configuration.
#   PROJECT_MODE cross : MinGW i686 deliverables and their tests (run under Wine)
#   PROJECT_MODE native: host g++, pure code and its tests under AddressSanitizer and UBSan, benchmarks
#   PROJECT_MODE fuzz  : host clang, pure code with libFuzzer targets
# Narrow literals become GBK (CP936) bytes wherever the compiler can do it; clang cannot, so the fuzz
# configuration keeps UTF-8 literals, which no fuzz target compares.
if(PROJECT_CROSS)
  set(PROJECT_MODE cross)
elseif(NOT PROJECT_MODE)
  set(PROJECT_MODE native)
endif()
set(PROJECT_MODE ${PROJECT_MODE} CACHE STRING "cross, native or fuzz" FORCE)

set(CMAKE_C_FLAGS_RELEASE "-O2 -DNDEBUG")
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG")
add_compile_options(-Wall -Wextra)

if(PROJECT_MODE STREQUAL "fuzz")
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "the fuzz configuration needs clang (libFuzzer)")
  endif()
else()
  add_compile_options(-finput-charset=UTF-8 -fexec-charset=CP936)
endif()

if(PROJECT_CROSS)
  add_compile_options(-msse2 -mfpmath=sse)
  add_compile_definitions(_WIN32_WINNT=0x0601 WINVER=0x0601)
  # Deliverables import only Windows system DLLs.
  add_link_options(-static -static-libgcc -static-libstdc++)
endif()

# Per-target sanitizer flags, so benchmarks can link uninstrumented copies of the same code.
set(PROJECT_SANITIZE_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer -g)
set(PROJECT_FUZZ_LIB_FLAGS -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer -g)
set(PROJECT_FUZZ_EXE_FLAGS -fsanitize=fuzzer,address,undefined -fno-omit-frame-pointer -g)
