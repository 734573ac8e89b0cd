// A handler that faults for real (an access violation under Wine) is logged as a platform fault with the
// message's id, and dispatch goes on with the next message.
#include <gtest/gtest.h>

#include <string>

#include "mercenary/control/mer_control.h"
#include "mercenary/diag/exception_log.h"
#include "mercenary/testing/mer_test_codec.h"
#include "testing/temp_dir.h"

namespace {

// Volatile keeps the compiler from treating the address as a known constant and reshaping the
// store in Fault. 0x20 lies in the lowest pages, which Windows leaves unmapped, so the write
// raises a real access violation.
volatile uintptr_t g_bad_address = 0x20;

class FaultingControl : public CMerControl {
 public:
  int after = 0;
  void Fault(const uint8_t*, int32_t) { *reinterpret_cast<volatile int*>(g_bad_address) = 1; }
  void Count(const uint8_t*, int32_t) { ++after; }
};

TEST(ControlFault, AccessViolationInAHandlerIsLoggedAndDispatchGoesOn) {
  testing_support::TempDir dir;
  testing_support::ScopedCurrentDir cwd(dir.MakeDir("client"));
  ResetExceptionLogForTest();
  FaultingControl control;
  // The constructor has already given 201 and 202 their item handlers; Register replaces both. The
  // casts to a base-class member pointer are valid because control really is a FaultingControl.
  control.Register(201, static_cast<CMerControl::Handler>(&FaultingControl::Fault));
  control.Register(202, static_cast<CMerControl::Handler>(&FaultingControl::Count));
  for (uint16_t id : {201, 202, 201, 202}) {
    const std::string m = mer_testing::TestMessage(0, id);
    control.PushMsg(reinterpret_cast<const uint8_t*>(m.data()), m.size());
  }
  control.Tick();
  // Each fault is followed by a counted message, so 2 means dispatch survived both.
  EXPECT_EQ(2, control.after);
  const std::string log = dir.Read("clientexception.log");
  ResetExceptionLogForTest();
  // DoMsg prints the id with %04x, so 201 appears as 00c9.
  const std::string line_end = ",Exception:EXCEPTION_ACCESS_VIOLATION,Msg:\xd0\xad\xd2\xe9\xba\xc5:00c9\r\n";
  const size_t first = log.find(line_end);
  ASSERT_NE(std::string::npos, first);
  EXPECT_NE(std::string::npos, log.find(line_end, first + 1));
  // 157 is the constant in kDoMsgSite, so moving DoMsg's code doesn't change it.
  EXPECT_NE(std::string::npos, log.find(",File:.\\MerControl,Function:CMerControl::DoMsg,Line:157,Address:0x"));
}

}  // namespace
