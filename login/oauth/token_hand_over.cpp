// The hand-over table of the request-token results.
#include "login/oauth/token_hand_over.h"

namespace Veldra {

// Keeps a map from request number to optional result, with one mutex around each access. An entry
// is created empty, filled once and removed by Take or Forget, so a completion is refused both
// when the entry is missing and when it is already filled.
uint32_t TokenHandOver::Open() {
  std::lock_guard<std::mutex> lock(mu_);
  // After 4294967295 the counter wraps to 0, which is skipped, as is a number whose request is
  // still in the map.
  do {
    ++last_id_;
  } while (last_id_ == 0 || results_.count(last_id_) != 0);
  results_[last_id_];
  return last_id_;
}

bool TokenHandOver::Complete(uint32_t id, TokenResult result) {
  std::lock_guard<std::mutex> lock(mu_);
  const auto entry = results_.find(id);
  if (entry == results_.end() || entry->second) return false;
  entry->second = std::move(result);
  return true;
}

std::optional<TokenResult> TokenHandOver::Take(uint32_t id) {
  std::lock_guard<std::mutex> lock(mu_);
  const auto entry = results_.find(id);
  if (entry == results_.end() || !entry->second) return std::nullopt;
  // Moved out before the erase, which destroys the entry the result lives in.
  std::optional<TokenResult> result = std::move(entry->second);
  results_.erase(entry);
  return result;
}

void TokenHandOver::Forget(uint32_t id) {
  std::lock_guard<std::mutex> lock(mu_);
  results_.erase(id);
}

size_t TokenHandOver::pending() const {
  std::lock_guard<std::mutex> lock(mu_);
  return results_.size();
}

}  // namespace Veldra
