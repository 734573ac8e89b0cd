// The version check and its two message texts (natively and under Wine).
#include "webctrl/zr_module_version.h"

#include <gtest/gtest.h>

namespace {

using webctrl::CheckVersion;
using webctrl::VersionVerdict;

TEST(VersionCheck, ComparesMajorAndMinorOnly) {
  struct Case {
    const char* name;
    ZRModuleVersion required;
    // Set when the case passes a null pointer; `required` is then ignored.
    bool null;
    VersionVerdict want;
  };
  // The 1.0 row fails if minor is compared without regard to major, as 0 is below 3. The largest
  // row checks that packing 0xFFFF in both halves stays unsigned and does not turn into a small or
  // negative number.
  const Case cases[] = {
      {"no requirement", {}, true, VersionVerdict::kPass},
      {"equal", {0, 3, 0, 1}, false, VersionVerdict::kPass},
      {"build and revision are not compared", {0, 3, 9, 9}, false, VersionVerdict::kPass},
      {"newer minor", {0, 4, 0, 0}, false, VersionVerdict::kRequiresNewer},
      {"older minor", {0, 2, 0, 0}, false, VersionVerdict::kRequiresOlder},
      {"newer major, older minor", {1, 0, 0, 0}, false, VersionVerdict::kRequiresNewer},
      {"largest", {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}, false, VersionVerdict::kRequiresNewer},
      {"zero", {0, 0, 0, 0}, false, VersionVerdict::kRequiresOlder},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.want, CheckVersion(c.null ? nullptr : &c.required, webctrl::kOwnVersion));
  }
}

TEST(VersionCheck, TheTwoMismatchTextsDifferOnlyInSpacing) {
  const ZRModuleVersion own = webctrl::kOwnVersion;
  // The older text has no space before "版本是" and two after it; the newer text has one before and
  // one after, and none before the required numbers.
  EXPECT_EQ(std::string("当前加载的 ZRWEBCTRL.dll版本是  0.3.0.1\n程序需要加载的 ZRWEBCTRL.dll 版本是 0.2.0.0\n"),
            webctrl::VersionMismatchText(VersionVerdict::kRequiresOlder, ZRModuleVersion{0, 2, 0, 0}, own));
  EXPECT_EQ(std::string("当前加载的 ZRWEBCTRL.dll 版本是 0.3.0.1\n程序需要加载的 ZRWEBCTRL.dll 版本是0.4.0.0\n"),
            webctrl::VersionMismatchText(VersionVerdict::kRequiresNewer, ZRModuleVersion{0, 4, 0, 0}, own));
  // Numbers print unsigned, and the caption is GBK.
  EXPECT_NE(std::string::npos,
            webctrl::VersionMismatchText(VersionVerdict::kRequiresNewer, ZRModuleVersion{65535, 1, 2, 3}, own)
                .find("65535.1.2.3"));
  // Compares raw bytes, so it fails if this constant is compiled in another execution character
  // set.
  EXPECT_EQ(std::string("\xB4\xED\xCE\xF3"), std::string(webctrl::kMismatchCaption));
}

}  // namespace
