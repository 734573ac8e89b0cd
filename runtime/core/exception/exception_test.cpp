// The exception family's texts and kinds.
#include "runtime/core/exception/exception.h"

#include <gtest/gtest.h>

#include <string>

#include "runtime/core/exception/std_exceptions.h"

namespace {

using namespace runtime_core::ns_exception;

// "[错误原因: " and "] [FUNCTIONS: " / "] [LINE: " in GBK.
const std::string kReasonOpen = "[\xb4\xed\xce\xf3\xd4\xad\xd2\xf2: ";

// Checks the one text layout all kinds share, then that a thrown kind is caught as itself or its
// base and hands that text back unchanged through both GetErrorInfo() and what().
TEST(ExceptionText, HasTheLibraryFormat) {
  EXPECT_EQ(kReasonOpen + "why] [FUNCTIONS: ns::C<1>::F] [LINE: 42]", FormatErrorText("why", "ns::C<1>::F", 42));
}

// The opening takes 11 bytes, so 4,084 of the 5,000 'r' fit and nothing of the function or line is
// left.
TEST(ExceptionText, AFiveThousandByteReasonIsCutTo4095Bytes) {
  const std::string text = FormatErrorText(std::string(5000, 'r'), "f", 1);
  ASSERT_EQ(4095u, text.size());
  EXPECT_EQ(kReasonOpen, text.substr(0, kReasonOpen.size()));
  EXPECT_EQ(std::string(4095 - kReasonOpen.size(), 'r'), text.substr(kReasonOpen.size()));
}

TEST(ExceptionKinds, CarryTheirMessageAndStayApart) {
  try {
    RUNTIME_THROW(ExceptionError, "bad key", "ns::Find");
  } catch (const ExceptionReturn&) {
    FAIL() << "an error is not a planned return";
  } catch (const ExceptionUnknown& e) {
    const std::string info = e.GetErrorInfo();
    // The line number moves with edits to this file, so the comparison stops after the last space,
    // just before the digits.
    EXPECT_EQ(kReasonOpen + "bad key] [FUNCTIONS: ns::Find] [LINE: ", info.substr(0, info.rfind(' ') + 1));
    EXPECT_EQ(info, e.what());
    EXPECT_NE(nullptr, dynamic_cast<const ExceptionError*>(&e));
  }
  EXPECT_EQ("", ExceptionReturn().GetErrorInfo());
}

TEST(StdExceptions, GiveWhatTheirText) {
  EXPECT_STREQ("could not allocate small object", BadAlloc("could not allocate small object").what());
  // Read through the base reference to show that the override is reached virtually, as in a catch
  // clause.
  const std::exception& plain = StdException("visit failed");
  EXPECT_STREQ("visit failed", plain.what());
}

}  // namespace
