// The voice SDK's five events.
#include "login/voice/pip_events.h"

#include <cstdio>

namespace Veldra {
namespace {

// The number travels in the pointer itself, so the pointer is converted and not dereferenced. A
// 64-bit build keeps the low 32 bits: a pointer made from -2 reads as -2 again.
int32_t ArgumentNumber(const char* argument) {
  return static_cast<int32_t>(reinterpret_cast<intptr_t>(argument));
}

// The format must hold exactly one %d; a result that is too long is cut and still terminated.
PipEventAction DebugText(const char* format, int32_t value) {
  char text[128];  // at most 127 characters
  std::snprintf(text, sizeof text, format, static_cast<int>(value));
  return {PipEventAction::Kind::kDebugText, text};
}

}  // namespace

PipEventAction ClassifyPipEvent(int32_t event, const char* argument) {
  switch (event) {
    case 1:
      if (ArgumentNumber(argument) == 1) return {PipEventAction::Kind::kDebugText, "我自己开始讲话"};
      // A null argument reads as 0 and so counts as stopped.
      if (ArgumentNumber(argument) == 0) return {PipEventAction::Kind::kDebugText, "我自己停止讲话"};
      return {};
    case 2:
      return {PipEventAction::Kind::kAuthCode, ""};
    case 3:
      // Constructing a std::string from a null pointer is undefined, hence the test before the
      // copy.
      return {PipEventAction::Kind::kLoginKey, argument ? argument : ""};
    case 4:
      return DebugText("YY客户端登录的结果=%d", ArgumentNumber(argument));
    case 5:
      return DebugText("进入YY临时频道的结果=%d", ArgumentNumber(argument));
    default:
      return {};
  }
}

}  // namespace Veldra
