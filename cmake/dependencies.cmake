# Outside libraries: GoogleTest from Debian's sources, libcrypto and zlib (static MinGW builds in the cross
# configuration, the host's own natively), Google Benchmark natively.
if(NOT PROJECT_MODE STREQUAL "fuzz")
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
  set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
endif()

if(PROJECT_CROSS)
  set(OPENSSL_MINGW_ROOT "$ENV{HOME}/.cache/game-client-deps/openssl-i686-w64-mingw32-current"
      CACHE PATH "Static libcrypto built for i686-w64-mingw32 by scripts/setup.sh")
  if(NOT EXISTS ${OPENSSL_MINGW_ROOT}/lib/libcrypto.a)
    message(FATAL_ERROR "no libcrypto in ${OPENSSL_MINGW_ROOT}: run scripts/setup.sh")
  endif()
  add_library(project_crypto STATIC IMPORTED GLOBAL)
  set_target_properties(project_crypto PROPERTIES
    IMPORTED_LOCATION ${OPENSSL_MINGW_ROOT}/lib/libcrypto.a
    INTERFACE_INCLUDE_DIRECTORIES ${OPENSSL_MINGW_ROOT}/include
    INTERFACE_LINK_LIBRARIES "ws2_32;gdi32;crypt32;advapi32;user32")
  # The static archive, not the import library FindZLIB would pick (that would need zlib1.dll).
  add_library(project_zlib STATIC IMPORTED GLOBAL)
  set_target_properties(project_zlib PROPERTIES IMPORTED_LOCATION /usr/i686-w64-mingw32/lib/libz.a)
else()
  find_package(OpenSSL REQUIRED COMPONENTS Crypto)
  find_package(ZLIB REQUIRED)
  add_library(project_crypto INTERFACE)
  target_link_libraries(project_crypto INTERFACE OpenSSL::Crypto)
  add_library(project_zlib INTERFACE)
  target_link_libraries(project_zlib INTERFACE ZLIB::ZLIB)
  if(PROJECT_MODE STREQUAL "native")
    find_package(benchmark REQUIRED)
  endif()
endif()
