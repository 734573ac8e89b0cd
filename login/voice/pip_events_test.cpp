// The voice SDK's events as the module reads them; texts compared as GBK bytes.
#include "login/voice/pip_events.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>


namespace {

using Veldra::ClassifyPipEvent;
using Kind = Veldra::PipEventAction::Kind;

// Packs a number into the pointer argument the way the SDK passes it; the result must not be
// dereferenced.
const char* Number(intptr_t value) { return reinterpret_cast<const char*>(value); }

TEST(PipEvents, EachEventAndItsArgument) {
  struct Case { const char* name; int32_t event; const char* argument; Kind kind; std::string text; };
  // The expected texts are escaped bytes, so they do not depend on this file's encoding, but they
  // match only when the literals in ClassifyPipEvent are compiled to GBK too. Number(-2) checks
  // that the sign survives the trip through the pointer, and event 2 with a real text checks that
  // its argument is not copied into the action.
  const Case cases[] = {
      // "我自己开始讲话" / "我自己停止讲话" in GBK
      {"1 with 1: started talking", 1, Number(1), Kind::kDebugText,
       "\xCE\xD2\xD7\xD4\xBC\xBA\xBF\xAA\xCA\xBC\xBD\xB2\xBB\xB0"},
      {"1 with 0: stopped talking", 1, Number(0), Kind::kDebugText,
       "\xCE\xD2\xD7\xD4\xBC\xBA\xCD\xA3\xD6\xB9\xBD\xB2\xBB\xB0"},
      {"1 with 2: nothing", 1, Number(2), Kind::kNothing, ""},
      {"2: the SDK's login finished", 2, "ignored", Kind::kAuthCode, ""},
      {"3: the login key, copied", 3, "key-123", Kind::kLoginKey, "key-123"},
      {"3 with null: the empty key", 3, nullptr, Kind::kLoginKey, ""},
      // "YY客户端登录的结果=" / "进入YY临时频道的结果=" in GBK
      {"4: client login result", 4, Number(-2), Kind::kDebugText,
       "YY\xBF\xCD\xBB\xA7\xB6\xCB\xB5\xC7\xC2\xBC\xB5\xC4\xBD\xE1\xB9\xFB=-2"},
      {"5: channel result", 5, Number(7), Kind::kDebugText,
       "\xBD\xF8\xC8\xEBYY\xC1\xD9\xCA\xB1\xC6\xB5\xB5\xC0\xB5\xC4\xBD\xE1\xB9\xFB=7"},
      {"0: unknown", 0, "x", Kind::kNothing, ""},
      {"6: unknown", 6, "x", Kind::kNothing, ""},
  };
  // The trace puts the case's name into a failure message, and EXPECT instead of ASSERT lets the
  // remaining cases run.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Veldra::PipEventAction action = ClassifyPipEvent(c.event, c.argument);
    EXPECT_EQ(c.kind, action.kind);
    EXPECT_EQ(c.text, action.text);
  }
}

}  // namespace
