// Field checks and payload fields of the service queries.
#include "sdk/query/query_fields.h"

#include <cstring>

#include "sdk/query/query_status.h"

namespace service_query {

// Checks the text fields of a query, turns a failed check into a status and a message, and joins
// field values into one payload. The check code is the link: what CheckParam returns is what
// CheckStatus and CheckText take. AppendField runs no such check, so a caller that wants the
// limits enforced must call CheckParam first.
const char kFieldIdType[] = "IDType";
const char kFieldAccount[] = "Account";
const char kFieldQuestion[] = "Question";
const char kFieldUserLogIdx[] = "UserLogIdx";
const char kFieldIpAddress[] = "IPAddress";
const char kFieldPoint[] = "Point";
const char kFieldAnswerId[] = "AnswerID";

namespace {

bool OneOf(const char* value, const char* a, const char* b, const char* c) {
  return std::strcmp(value, a) == 0 || std::strcmp(value, b) == 0 || std::strcmp(value, c) == 0;
}

bool Named(const char* check, const char* name) { return check != nullptr && std::strcmp(check, name) == 0; }

}  // namespace

uint32_t CheckParam(const char* value, const char* check) {
  // Null has to be ruled out before value[0] is read, and the length limit counts bytes, not
  // characters.
  if (value == nullptr) return kCheckNull;
  if (value[0] == '\0') return kCheckEmpty;
  if (std::strlen(value) > kFieldMaxLength) return kCheckTooLong;
  if (Named(check, kFieldIdType) && !OneOf(value, "0", "1", "2")) return kCheckIdType;
  if (Named(check, kFieldPoint) && !OneOf(value, "1", "2", "3")) return kCheckPoint;
  return kCheckOk;
}

uint32_t CheckStatus(uint32_t result) {
  switch (result) {
    case kCheckNull: return kStatusFieldNull;
    case kCheckEmpty: return kStatusFieldEmpty;
    case kCheckTooLong: return kStatusFieldTooLong;
    case kCheckIdType: return kStatusBadIdType;
    case kCheckPoint: return kStatusBadPoint;
    default: return kStatusInternal;
  }
}

std::string CheckText(uint32_t result, const char* check) {
  const char* text = kTextInternal;
  switch (result) {
    case kCheckNull: text = "输入参数错误。"; break;
    case kCheckEmpty: text = "输入参数为空。"; break;
    case kCheckTooLong: text = "输入参数过长。"; break;
    case kCheckIdType: text = "IDTYPE错误。"; break;
    case kCheckPoint: text = "评价分数错误。"; break;
    // Codes without a text, kCheckOk included, give the bare "catch error" with no field name
    // after it.
    default: return text;
  }
  return std::string(text) + (check != nullptr ? check : "");
}

bool AppendField(std::string* payload, bool first, const char* value, const char* separator) {
  if (value == nullptr || separator == nullptr) return false;
  if (!first) {
    // Appending an empty string would add nothing, so the NUL is pushed explicitly: "1" then
    // "player" makes 8 bytes.
    if (separator[0] == '\0') {
      payload->push_back('\0');
    } else {
      payload->append(separator);
    }
  }
  payload->append(value);
  return true;
}

}  // namespace service_query
