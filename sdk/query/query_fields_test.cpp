// The field checks with their statuses and texts, and the payload that the fields make.
#include "sdk/query/query_fields.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sdk/query/query_status.h"

namespace service_query {
namespace {

// Pins the field checks, the status and text of each failed check, and the bytes of the joined
// payload. The tests are table driven: a row holds the input and the expected result, and its
// trace label identifies it when an expectation fails. The check codes are tested twice, first as
// results of CheckParam and then as inputs to CheckStatus and CheckText.
struct CheckCase {
  const char* name;
  const char* value;
  const char* check;
  uint32_t want;
};

// The long values are namespace-scope strings because the case table stores only their c_str()
// pointers, which a temporary would leave dangling.
const std::string k200(200, 'q');
const std::string k201(201, 'q');
// Both too long and not an allowed IDType, so the result shows which check ran first.
const std::string k201Zero(201, '0');

std::string Repeat(const std::string& text, int times) {
  std::string result;
  for (int i = 0; i < times; ++i) result += text;
  return result;
}
// At two bytes a character, 100 characters land exactly on the 200-byte limit and 101 reach 202.
const std::string k100Gbk = Repeat("问", 100);
const std::string k101Gbk = Repeat("问", 101);

TEST(CheckParam, ClassifiesEachValue) {
  const CheckCase kCases[] = {
      {"null", nullptr, kFieldAccount, kCheckNull},
      {"null IDType", nullptr, kFieldIdType, kCheckNull},
      {"empty", "", kFieldQuestion, kCheckEmpty},
      {"empty Point", "", kFieldPoint, kCheckEmpty},
      {"200 characters pass", k200.c_str(), kFieldQuestion, kCheckOk},
      {"201 characters are too long", k201.c_str(), kFieldQuestion, kCheckTooLong},
      {"length is checked before the IDType value", k201Zero.c_str(), kFieldIdType, kCheckTooLong},
      {"IDType 0", "0", kFieldIdType, kCheckOk},
      {"IDType 1", "1", kFieldIdType, kCheckOk},
      {"IDType 2", "2", kFieldIdType, kCheckOk},
      {"IDType 3", "3", kFieldIdType, kCheckIdType},
      {"IDType 00", "00", kFieldIdType, kCheckIdType},
      {"IDType with a blank", " 1", kFieldIdType, kCheckIdType},
      {"Point 1", "1", kFieldPoint, kCheckOk},
      {"Point 3", "3", kFieldPoint, kCheckOk},
      {"Point 0", "0", kFieldPoint, kCheckPoint},
      {"Point 4", "4", kFieldPoint, kCheckPoint},
      {"other fields take any value", "3", kFieldUserLogIdx, kCheckOk},
      {"100 GBK characters are 200 bytes", k100Gbk.c_str(), kFieldQuestion, kCheckOk},
      {"101 GBK characters are 202 bytes", k101Gbk.c_str(), kFieldQuestion, kCheckTooLong},
  };
  for (const CheckCase& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.want, CheckParam(c.value, c.check));
  }
}

TEST(CheckParam, FailuresBecomeTheQueryStatusAndTextWithTheFieldName) {
  struct Row {
    uint32_t check;
    const char* field;
    uint32_t status;
    const char* text;
  };
  const Row kRows[] = {
      {kCheckNull, kFieldIpAddress, 0x211, "输入参数错误。IPAddress"},
      {kCheckEmpty, kFieldAccount, 0x212, "输入参数为空。Account"},
      {kCheckTooLong, kFieldQuestion, 0x213, "输入参数过长。Question"},
      {kCheckIdType, kFieldIdType, 0x214, "IDTYPE错误。IDType"},
      {kCheckPoint, kFieldPoint, 0x215, "评价分数错误。Point"},
  };
  for (const Row& r : kRows) {
    SCOPED_TRACE(r.text);
    EXPECT_EQ(r.status, CheckStatus(r.check));
    // One side is a std::string, so this compares contents and not pointers.
    EXPECT_EQ(r.text, CheckText(r.check, r.field));
  }
  // The texts are GBK bytes: "输入参数为空。" then the name, with no separator.
  EXPECT_EQ(std::string("\xCA\xE4\xC8\xEB\xB2\xCE\xCA\xFD\xCE\xAA\xBF\xD5\xA1\xA3" "Account"),
            CheckText(kCheckEmpty, kFieldAccount));
}

TEST(AppendField, EveryFieldButTheFirstFollowsASeparator) {
  struct Row {
    const char* name;
    std::vector<const char*> values;
    const char* separator;
    std::string want;
  };
  // Expected payloads with NUL bytes pass an explicit length, since a plain literal would stop at
  // the first NUL: 1 + 1 + 6 + 1 + 1 gives the 10 of the "player" row.
  const Row kRows[] = {
      {"one field has no separator", {"1"}, "", std::string("1")},
      {"the empty separator is one NUL", {"1", "player", "q"}, "", std::string("1\0player\0q", 10)},
      {"an empty first field keeps its place", {"", "second"}, "", std::string("\0second", 7)},
      {"empty fields in the middle and at the end", {"a", "", ""}, "", std::string("a\0\0", 3)},
      {"a text separator", {"a", "b"}, "--", std::string("a--b")},
  };
  for (const Row& r : kRows) {
    SCOPED_TRACE(r.name);
    std::string payload;
    // The first field is told by its index, not by an empty payload; otherwise {"", "second"}
    // would lose its leading NUL.
    for (size_t i = 0; i < r.values.size(); ++i) ASSERT_TRUE(AppendField(&payload, i == 0, r.values[i], r.separator));
    EXPECT_EQ(r.want, payload);
  }
}

TEST(AppendField, RefusesANullValueOrSeparatorAndAppendsNothing) {
  // Starting with content and passing first as false means that a separator appended before the
  // null value is noticed would show up in the final comparison.
  std::string payload("kept");
  EXPECT_FALSE(AppendField(&payload, false, nullptr, ""));
  EXPECT_FALSE(AppendField(&payload, false, "x", nullptr));
  EXPECT_EQ("kept", payload);
}

}  // namespace
}  // namespace service_query
