// What the login module does with one event of the voice SDK's callback. Pure code.
#pragma once

#include <cstdint>
#include <string>

namespace Veldra {

struct PipEventAction {
  enum class Kind {
    kNothing,
    kDebugText,  // write `text` to the debugger output
    kAuthCode,   // the SDK's own login finished: the host gets an empty code with the type "yy"
    kLoginKey,   // the SDK delivered the login key `text`
  };
  Kind kind = Kind::kNothing;
  std::string text;
};

// `argument` is the callback's second argument as the SDK passes it: a number for events 1, 4 and 5, a text
// for event 3 (copied here; null is the empty text). Event 1 speaks only of 1 (started talking) and 0
// (stopped); unknown events do nothing.
PipEventAction ClassifyPipEvent(int32_t event, const char* argument);

}  // namespace Veldra
