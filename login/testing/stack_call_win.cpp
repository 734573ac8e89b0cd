// The raw call with its stack measurement, over the web control tests' measured call.
#include "login/testing/stack_call_win.h"

#include <vector>

#include "webctrl/testing/web_ctrl_client_win.h"

namespace login_testing {
namespace {

StackCallResult Measured(const void* function, const std::vector<uint32_t>& args) {
  int32_t imbalance = 0;
  StackCallResult result;
  result.eax = webctrl_testing::MeasuredCall(function, args.data(), static_cast<uint32_t>(args.size()), &imbalance);
  // The measure is the stack pointer after the call less the one before the arguments were pushed.
  result.popped = static_cast<uint32_t>(static_cast<int32_t>(4 * args.size()) + imbalance);
  return result;
}

}  // namespace

StackCallResult StackCall(const void* function, std::initializer_list<uint32_t> args) {
  return Measured(function, std::vector<uint32_t>(args));
}

StackCallResult CallSlot(void* object, int slot, std::initializer_list<uint32_t> args) {
  std::vector<uint32_t> list;
  list.push_back(Arg(object));
  list.insert(list.end(), args.begin(), args.end());
  return Measured(VirtualSlot(object, slot), list);
}

}  // namespace login_testing
