// The service client's message polls, on their timers' threads.
#include <string>

#include "runtime/core/exception/catch_block_win.h"
#include "runtime/library/net/http/http_help_win.h"
#include "runtime/library/time/wall_clock.h"
#include "sdk/cipher/cipher_slots_win.h"
#include "sdk/client/message_poll.h"
#include "sdk/client/wq_sdk_win.h"
#include "sdk/log/sdk_log.h"
#include "sdk/sdk_settings.h"

// Runs one message poll per timer call: each callback takes its client from the context pointer,
// runs Poll with the basic or the extended flag and then calls FinishRoutine. Poll goes on only
// while the notify value is "1" and the host gave a function. It prepares the start and request
// times, fetches the message address, calls the host when the reply is the notice its variant
// expects, and logs the exchange.
void CALLBACK CWQSDK::VirtualNotify(void* client, DWORD, DWORD) {
  if (client == nullptr) return;
  auto* self = static_cast<CWQSDK*>(client);
  self->Poll(false);
  self->FinishRoutine();
}

void CALLBACK CWQSDK::VirtualNotifyEx(void* client, DWORD, DWORD) {
  if (client == nullptr) return;
  auto* self = static_cast<CWQSDK*>(client);
  self->Poll(true);
  self->FinishRoutine();
}

// Everything the poll needs after the notification is a copy: the host may release the client from it.
void CWQSDK::Poll(bool extended) {
  try {
    std::string flag;
    // The value must be exactly "1": "0" or "false" ends the poll before it sends a request or
    // logs a line.
    if (!m_mapMeta.CopyValue(kMetaVirtualNotify, flag) || flag != "1") return;
    const Identity identity = CopyIdentity();
    if (identity.notify == nullptr) return;
    const int64_t seconds = runtime_library::ns_time::GetWallClock().CalendarSeconds();
    std::string startTime, reqTime;
    // The extended start time is stored enciphered and goes out as it is; the basic one is stored
    // plain and is enciphered here for each request.
    if (extended) {
      m_mapMeta.CopyValue(kMetaMinTimeEx, startTime);
      reqTime = cipher_slots::EncryptExString(&m_Cipher, message_poll::ExtendedRequestTime(seconds).c_str());
    } else {
      std::string minTime;
      m_mapMeta.CopyValue(kMetaMinTime, minTime);
      startTime = cipher_slots::EncryptString(&m_Cipher, minTime.c_str());
      reqTime = cipher_slots::EncryptString(&m_Cipher, message_poll::BasicRequestTime(seconds).c_str());
    }
    const std::string address =
        message_poll::PollAddress(identity.message, identity.userIdEn, identity.gameType, startTime, reqTime);
    runtime_library::ns_net::ns_http::CHttpHelp<runtime_library::ns_net::ns_http::CHttpWinInetAPI> http(0);
    const std::string reply = http.VisitUrl(address.c_str(), 0);
    if (extended ? message_poll::IsExtendedNotice(reply) : message_poll::IsBasicNotice(reply)) {
      identity.notify(1, sdk_settings::kNoticeText);
    }
    // Logged whether or not the reply was a notice, so one line marks one finished poll.
    sdk_log::WriteFileF(sdk_log::kNotifyFile,
                        extended ? "VirtualNotifyEx User[%s] Url[%s] Ret[%s]" : "VirtualNotify User[%s] Url[%s] Ret[%s]",
                        identity.userIdEn.c_str(), address.c_str(), reply.c_str());
  }
  RUNTIME_CATCH_ALL(extended ? "CWQSDK::VirtualNotifyEx" : "CWQSDK::VirtualNotify")
}
