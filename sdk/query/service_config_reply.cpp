// Reading the service configuration out of its reply.
#include "sdk/query/service_config_reply.h"

#include <cstring>

#include "sdk/query/query_reply.h"

namespace service_query {

bool ParseServiceConfigReply(bool ok, uint32_t status, const char* reply, uint32_t length,
                             ServiceConfigTexts* texts) {
  if (!ok || status != kReplyServiceConfig || reply == nullptr || length <= kServiceConfigMinReply) return false;
  std::string* const fields[] = {&texts->gd,   &texts->help, &texts->question,
                                 &texts->forum, &texts->chat, &texts->message};
  constexpr size_t kFields = sizeof(fields) / sizeof(fields[0]);
  std::string found[kFields];
  const char* at = reply;
  const char* const end = reply + length;
  for (size_t i = 0; i < kFields; ++i) {
    // The last text may end with the reply itself; every other one ends at its NUL.
    const void* nul = std::memchr(at, '\0', static_cast<size_t>(end - at));
    const char* stop = nul != nullptr ? static_cast<const char*>(nul) : end;
    if (stop == end && i + 1 < kFields) return false;
    found[i].assign(at, stop);
    at = stop == end ? end : stop + 1;
  }
  for (size_t i = 0; i < kFields; ++i) fields[i]->swap(found[i]);
  return true;
}

}  // namespace service_query
