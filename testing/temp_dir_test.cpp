// The temporary-folder fixture, natively and under Wine.
#include "testing/temp_dir.h"

#include <gtest/gtest.h>

namespace testing_support {
namespace {

// Checks that a temporary folder stores, lists and finally removes its files, and that pattern
// data is repeatable yet varies with seed and position.
TEST(TempDir, HoldsFilesInSubfoldersAndRemovesThem) {
  std::filesystem::path kept;
  {
    TempDir dir;
    kept = dir.path();
    dir.Write("Data/map/a.nmp", std::string("\0\x01\x02", 3));
    EXPECT_EQ(std::string("\0\x01\x02", 3), dir.Read("Data/map/a.nmp"));
    EXPECT_TRUE(dir.Exists("Data/map"));
    EXPECT_EQ("a.nmp", dir.ListFiles("Data/map"));
  }
  EXPECT_FALSE(std::filesystem::exists(kept));
}

TEST(TempDir, PatternBytesDependOnSeedAndPosition) {
  EXPECT_EQ(PatternBytes(64, 1), PatternBytes(64, 1));
  EXPECT_NE(PatternBytes(64, 1), PatternBytes(64, 2));
  // Dropping one of 65 bytes makes both sizes 64, so only the shifted content can differ.
  EXPECT_NE(PatternBytes(65, 1).substr(1), PatternBytes(64, 1));
}

}  // namespace
}  // namespace testing_support
