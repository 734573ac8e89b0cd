// The reply of the service-configuration query as the extended initialisation reads it: six texts
// separated by single NUL bytes, the gd text and then the help, question, forum, chat and message
// addresses.
#pragma once

#include <cstdint>
#include <string>

namespace service_query {

struct ServiceConfigTexts {
  std::string gd;
  std::string help;
  std::string question;
  std::string forum;
  std::string chat;
  std::string message;
};

// Replies of this many bytes or fewer carry no configuration.
constexpr uint32_t kServiceConfigMinReply = 32;

// True, with the six texts in `texts`, when the query succeeded (`ok`) with status 0xF010 and a reply of
// more than 32 bytes that holds at least six texts (bytes after the sixth text's terminator are ignored).
// Otherwise false and `texts` unchanged: the caller uses its fallback addresses. `reply` holds `length`
// bytes; nothing past them is read.
bool ParseServiceConfigReply(bool ok, uint32_t status, const char* reply, uint32_t length,
                             ServiceConfigTexts* texts);

}  // namespace service_query
