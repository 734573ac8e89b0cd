// A throw-away test program without a single test, for the test of scripts/run-gtest.sh: GoogleTest's main
// prints "[  PASSED  ] 0 tests." and exits 0, which must not count as a pass.
