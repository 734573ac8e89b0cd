// The text fields of a service query: their checks, the statuses and texts a failed check reports, and the
// payload the fields make (each field followed by one NUL byte, except the last).
#pragma once

#include <cstdint>
#include <string>

namespace service_query {

// Check names: a failed check's text ends with the name of the field.
extern const char kFieldIdType[];      // "IDType": "0", "1" or "2"
extern const char kFieldAccount[];     // "Account"
extern const char kFieldQuestion[];    // "Question"
extern const char kFieldUserLogIdx[];  // "UserLogIdx"
extern const char kFieldIpAddress[];   // "IPAddress"
extern const char kFieldPoint[];       // "Point": "1", "2" or "3"
extern const char kFieldAnswerId[];    // "AnswerID"

// The longest text a checked field may hold.
constexpr size_t kFieldMaxLength = 200;

enum CheckResult : uint32_t {
  kCheckOk = 0,
  kCheckNull = 0x401,
  kCheckEmpty = 0x402,
  kCheckTooLong = 0x403,
  kCheckIdType = 0x411,
  kCheckPoint = 0x412,
};

// Checks `value` as the field `check` names, in this order: null, empty, longer than 200 characters, and
// for "IDType" and "Point" the allowed values.
uint32_t CheckParam(const char* value, const char* check);

// The status (0x211 to 0x215) and the text of a failed check of the field `check`.
uint32_t CheckStatus(uint32_t result);
std::string CheckText(uint32_t result, const char* check);

// Appends one field to `payload`: unless it is the payload's `first` field, the separator (a single NUL
// byte when the separator is the empty text), then the value. The separator depends on the field's place,
// not on what the payload holds, so an empty first field keeps its place on the wire. False, and nothing
// appended, for a null value or separator.
bool AppendField(std::string* payload, bool first, const char* value, const char* separator);

}  // namespace service_query
