// What the request-token workers share with the partner chooser: the busy counter, and the results waiting to
// be handed over. A worker's result waits here under a number that the hand-over message carries, so a message
// names a waiting result and never a pointer: a number nobody opened, or one taken already, finds nothing.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace Veldra {

// Where the browser dialog goes once a request-token request ended, and the code it keeps meanwhile (the token
// and its secret joined by ":"; none when no token came).
struct TokenResult {
  std::string address;
  std::optional<std::string> code;
};

// Threads: any. Shared (std::shared_ptr) by the chooser and each of its workers, so a worker that ends after
// the chooser still has somewhere to leave its result.
class TokenHandOver {
 public:
  // The busy counter: not 0 while a request runs, from its start until the browser has been sent to the result.
  void EnterBusy() { busy_.fetch_add(1); }
  void LeaveBusy() { busy_.fetch_sub(1); }
  bool IsBusy() const { return busy_.load() != 0; }

  // A new number for a request about to start (never 0).
  uint32_t Open();
  // The request's result; false when the number is not open (never opened, completed or forgotten already).
  bool Complete(uint32_t id, TokenResult result);
  // The completed result of `id`, which is then forgotten; none while it runs or for an unknown number.
  std::optional<TokenResult> Take(uint32_t id);
  // Drops the request, completed or not.
  void Forget(uint32_t id);
  // Requests opened and not yet taken or forgotten.
  size_t pending() const;

 private:
  std::atomic<int32_t> busy_{0};
  mutable std::mutex mu_;
  uint32_t last_id_ = 0;                                    // guarded by mu_
  std::map<uint32_t, std::optional<TokenResult>> results_;  // guarded by mu_; empty optional: still running
};

}  // namespace Veldra
