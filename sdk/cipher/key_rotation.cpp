// The dynamic key's rules.
#include "sdk/cipher/key_rotation.h"

namespace key_rotation {

// Picks a tick's action from its arguments alone; the caller keeps the two counters and carries
// the action out. The missing key is tested first, so it wins over the hour.
KeyTick PlanKeyTick(bool keyLoaded, const std::string& timeText, uint32_t newKeyFetched, uint32_t newKeyApplied) {
  if (!keyLoaded) return KeyTick::kRetrySetUp;
  // 13 characters are the least that hold both hour digits.
  const std::string hour = timeText.size() >= 13 ? timeText.substr(11, 2) : std::string();
  if (hour == "01" && newKeyFetched == 0) return KeyTick::kLookForNewKey;
  if (hour == "02" && newKeyApplied == 0) return KeyTick::kApplyNewKey;
  return KeyTick::kNothing;
}

bool IsStatusOk(const std::string& statusValue) {
  // The fourth character tells "200 OK" from "2000 OK".
  return statusValue.compare(0, 3, "200") == 0 && (statusValue.size() == 3 || statusValue[3] == ' ');
}

}  // namespace key_rotation
