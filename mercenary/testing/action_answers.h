// The game server's answers to the companion's actions, as the tests' fake servers give them: every move
// (3011, 3013), hit (3014, 3015, 3018, 3019, 3024, 3025, 3026), spell (3017), work (1007) and turn toward the
// player (3012) is answered by the text command "+G/x/y" (accepted) or "+FL/x/y" (refused), carrying the
// companion's cell as the server knows it: an accepted move's target cell, otherwise the cell it had.
#pragma once

#include <cstdint>
#include <string>

#include "mercenary/testing/mer_test_codec.h"

namespace mer_testing {

class ActionAnswers {
 public:
  ActionAnswers() = default;
  ActionAnswers(int32_t x, int32_t y) : x_(x), y_(y) {}

  static bool IsMove(const std::string& message) {
    const uint16_t id = TestMsgId(message);
    return message.size() >= 12 && (id == 3011 || id == 3013);
  }
  static bool IsAction(const std::string& message) {
    if (message.size() < 12) return false;
    switch (TestMsgId(message)) {
      case 3011: case 3013:                                                        // moves
      case 3014: case 3015: case 3018: case 3019: case 3024: case 3025: case 3026:  // hits
      case 3017:                                                                   // spells
      case 1007: case 3012:                                                        // work, turn to the player
        return true;
      default:
        return false;
    }
  }

  // The server's frame answering `message`; empty for a message that is no action.
  std::string Answer(const std::string& message, bool accept = true) {
    if (!IsAction(message)) return std::string();
    if (accept && IsMove(message)) {
      x_ = TestMsgU16(message, 0);
      y_ = TestMsgU16(message, 2);
    }
    return (accept ? "#+G/" : "#+FL/") + std::to_string(x_) + "/" + std::to_string(y_) + "!";
  }

  void SetCell(int32_t x, int32_t y) {
    x_ = x;
    y_ = y;
  }
  int32_t x() const { return x_; }
  int32_t y() const { return y_; }

 private:
  int32_t x_ = 0;
  int32_t y_ = 0;
};

}  // namespace mer_testing
