// The dynamic key's rules that only compute: what one tick of the minute check does, which fetched key
// texts may be used, and which HTTP status counts as a fetch.
//
// A day's rotation: in the hour 01 the check looks for a changed key (once found it stops looking), and in
// the hour 02 it puts the key it found into service (once). Until a first fetch has succeeded and keyed the
// dynamic wrappers, every tick fetches again instead, whatever the hour: a failed fetch never becomes a key.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace key_rotation {

// Key texts (old and new alike) of this many characters or more are refused; a fetched one is a failed
// fetch.
constexpr size_t kKeyTextLimit = 24;

enum class KeyTick {
  kNothing,
  kRetrySetUp,      // no key loaded yet: fetch and load it into both pairs
  kLookForNewKey,   // hour 01, nothing found yet today: fetch and compare with the new key text
  kApplyNewKey,     // hour 02, not applied yet: re-key both pairs with the new and the old key text
};

// `timeText` is the local time as "%04d-%02d-%02d %02d:%02d:%02d" (its characters 11 and 12 are the hour).
KeyTick PlanKeyTick(bool keyLoaded, const std::string& timeText, uint32_t newKeyFetched, uint32_t newKeyApplied);

// Whether a key text may be loaded.
inline bool FitsKeyText(const std::string& text) { return text.size() < kKeyTextLimit; }

// True for the value that the HTTP client keeps for a status line "HTTP/1.x 200 ..." ("200" alone or
// followed by a blank and the reason).
bool IsStatusOk(const std::string& statusValue);

}  // namespace key_rotation
