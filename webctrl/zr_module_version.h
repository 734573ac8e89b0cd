// The four-part version a caller of the web control requires, and the check the library makes against its
// own. Pure: no Windows header, so the check and its message texts are tested natively too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Crosses to the caller as a pointer: four unsigned 16-bit numbers, 8 bytes, no padding.
struct ZRModuleVersion {
  uint16_t major;
  uint16_t minor;
  uint16_t build;
  uint16_t revision;
};
static_assert(sizeof(ZRModuleVersion) == 8, "ZRModuleVersion is four 16-bit numbers");
static_assert(offsetof(ZRModuleVersion, revision) == 6, "ZRModuleVersion fields are in contract order");

namespace webctrl {

// The library's own version.
inline constexpr ZRModuleVersion kOwnVersion{0, 3, 0, 1};
// The library name the mismatch message shows.
inline constexpr char kLibraryName[] = "ZRWEBCTRL.dll";
// The caption of the mismatch message box.
inline constexpr char kMismatchCaption[] = "错误";

enum class VersionVerdict {
  kPass,          // no requirement, or the same major and minor (build and revision are not compared)
  kRequiresOlder, // (major << 16 | minor) required is below the library's own
  kRequiresNewer, // any other mismatch
};

VersionVerdict CheckVersion(const ZRModuleVersion* required, const ZRModuleVersion& own);

// The mismatch message for `verdict` (a failing one), at most 1,023 bytes: the library's name and its own
// four numbers, then the name and the required four. The two texts differ only in their spacing.
std::string VersionMismatchText(VersionVerdict verdict, const ZRModuleVersion& required,
                                const ZRModuleVersion& own);

}  // namespace webctrl
