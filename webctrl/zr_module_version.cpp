// The version check of the web control and its two message texts.
#include "webctrl/zr_module_version.h"

#include <cstdio>

namespace webctrl {
namespace {

// A caller's required version is judged on major and minor packed into one number, and a failing
// verdict then selects the message format.
uint32_t MajorMinor(const ZRModuleVersion& v) { return static_cast<uint32_t>(v.major) << 16 | v.minor; }

}  // namespace

VersionVerdict CheckVersion(const ZRModuleVersion* required, const ZRModuleVersion& own) {
  if (!required) return VersionVerdict::kPass;
  if (required->major == own.major && required->minor == own.minor) return VersionVerdict::kPass;
  // Major outweighs minor: required 1.0 packs to 65536 and own 0.3 to 3, so the requirement is
  // newer despite its smaller minor.
  return MajorMinor(*required) < MajorMinor(own) ? VersionVerdict::kRequiresOlder : VersionVerdict::kRequiresNewer;
}

std::string VersionMismatchText(VersionVerdict verdict, const ZRModuleVersion& required,
                                const ZRModuleVersion& own) {
  const char* format = verdict == VersionVerdict::kRequiresOlder
                           ? "当前加载的 %s版本是  %d.%d.%d.%d\n程序需要加载的 %s 版本是 %d.%d.%d.%d\n"
                           : "当前加载的 %s 版本是 %d.%d.%d.%d\n程序需要加载的 %s 版本是%d.%d.%d.%d\n";
  char text[1024];
  // The 16-bit parts are promoted to int, so %d prints 65535 and not a negative number.
  const int n = std::snprintf(text, sizeof(text), format, kLibraryName, own.major, own.minor, own.build,
                              own.revision, kLibraryName, required.major, required.minor, required.build,
                              required.revision);
  if (n < 0) return std::string();
  // snprintf returns the length the full text would need, so a cut text is limited to the 1,023
  // bytes really written.
  return std::string(text, static_cast<size_t>(n) < sizeof(text) ? static_cast<size_t>(n) : sizeof(text) - 1);
}

}  // namespace webctrl
