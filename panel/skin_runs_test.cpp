// Runs of small images: key colour everywhere, nowhere, in bands and at the edges, and a clipped scan.
#include "panel/skin_runs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace panel {
namespace {

constexpr uint32_t kKey = 0xFF00FF;    // the panel's default key colour: magenta
constexpr uint32_t kInk = 0x123456;

// An image from rows of text: '.' is the key colour, anything else ink.
struct Image {
  explicit Image(const std::vector<std::string>& rows) : width(static_cast<int32_t>(rows[0].size())) {
    for (const std::string& row : rows) {
      for (char c : row) pixels.push_back(c == '.' ? 0xAA000000u | kKey : kInk);  // top byte ignored
    }
    height = static_cast<int32_t>(rows.size());
  }
  int32_t width;
  int32_t height = 0;
  std::vector<uint32_t> pixels;
};

std::string Describe(const std::vector<RunRect>& runs) {
  std::string text;
  for (const RunRect& r : runs) {
    text += "(" + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" + std::to_string(r.right) + "," +
            std::to_string(r.bottom) + ") ";
  }
  return text;
}

TEST(SkinRuns, KeyColourOfACOLORREFIsTheImagesPixel) {
  EXPECT_EQ(0xFF00FFu, PixelOfColor(0xFF00FF));
  EXPECT_EQ(0x563412u, PixelOfColor(0x123456));
  EXPECT_EQ(0x0000FFu, PixelOfColor(0xFF0000));
}

TEST(SkinRuns, CutsEachRowIntoItsInkRuns) {
  struct Case {
    const char* name;
    std::vector<std::string> rows;
    std::string want;
  };
  const Case kCases[] = {
      {"key colour everywhere", {"....", "...."}, ""},
      {"key colour nowhere", {"####", "####"}, "(0,0)-(4,1) (0,1)-(4,2) "},
      {"a band of key colour", {"##..##", "##..##"}, "(0,0)-(2,1) (4,0)-(6,1) (0,1)-(2,2) (4,1)-(6,2) "},
      {"ink up to the right edge", {"..##", "...#"}, "(2,0)-(4,1) (3,1)-(4,2) "},
      {"a key row between ink rows", {"#", ".", "#"}, "(0,0)-(1,1) (0,2)-(1,3) "},
      {"single pixels", {"#.#.#"}, "(0,0)-(1,1) (2,0)-(3,1) (4,0)-(5,1) "},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Image image(c.rows);
    EXPECT_EQ(c.want, Describe(SkinRuns(image.pixels.data(), image.width, image.width, image.height, kKey, 0, 0)));
  }
}

TEST(SkinRuns, AFirstRowOfKeyColourSaveTenPixelsGivesExactlyThoseTen) {
  std::string row(40, '.');
  row.replace(10, 10, 10, '#');
  Image image({row, std::string(40, '.')});
  EXPECT_EQ("(10,0)-(20,1) ", Describe(SkinRuns(image.pixels.data(), 40, 40, 2, kKey, 0, 0)));
}

TEST(SkinRuns, ScansOnlyTheClippedAreaAndOffsetsTheRuns) {
  Image image({"######", "######", "######"});
  // Only 4 of 6 columns and 2 of 3 rows are scanned; the stride still steps whole rows.
  EXPECT_EQ("(3,5)-(7,6) (3,6)-(7,7) ", Describe(SkinRuns(image.pixels.data(), 6, 4, 2, kKey, 3, 5)));
  EXPECT_EQ("", Describe(SkinRuns(image.pixels.data(), 6, 0, 3, kKey, 0, 0)));
}

}  // namespace
}  // namespace panel
