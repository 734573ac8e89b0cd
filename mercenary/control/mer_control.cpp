// The message hub's queue and dispatch.
#include "mercenary/control/mer_control.h"

#include <cstdio>
#include <cstring>

#include "mercenary/diag/guard.h"
#include "mercenary/net/mer_msg_header.h"

namespace {

const MerGuardSite kDoMsgSite{".\\MerControl", "CMerControl::DoMsg", 157};
constexpr uint16_t kLostConnection = 65533;

}  // namespace

CMerControl::CMerControl() : scratch_(new uint8_t[kScratchSize]()) { RegisterHandlers(); }

CMerControl::~CMerControl() = default;

void CMerControl::Register(uint16_t id, Handler handler) { handlers_[id] = handler; }

void CMerControl::PushMsg(const uint8_t* message, size_t length) {
  if (!message || length == 0) return;
  queue_.emplace_back(reinterpret_cast<const char*>(message), length);
  queued_bytes_ += length;
}

void CMerControl::PushLostMsg() {
  MerMsgHeader header;
  header.wMsg = kLostConnection;
  uint8_t message[MerMsgHeader::kSize];
  header.Write(message);
  queue_.emplace_back(reinterpret_cast<const char*>(message), sizeof(message));
  queued_bytes_ += sizeof(message);
}

void CMerControl::DoMsg(const uint8_t* message, size_t length) {
  if (!message || length < 6) return;
  const uint16_t id = MerMessageId(message);
  const auto found = handlers_.find(id);
  if (found == handlers_.end()) return;
  const Handler handler = found->second;
  const MerCaught caught = MerRunGuarded([&] { (this->*handler)(message, static_cast<int32_t>(length)); });
  if (!caught) return;
  char text[32];
  std::snprintf(text, sizeof(text), "协议号:%04x", id);
  MerLogCaught(kDoMsgSite, caught, text);
}

void CMerControl::Tick() {
  if (dispatching_) return;
  dispatching_ = true;
  // By index against the current size: messages queued by the handlers are dispatched in this Tick too.
  for (size_t i = 0; i < queue_.size(); ++i) {
    // Taken out of the queue, so queueing more (which may move the queue's strings) leaves it in place.
    const std::string message = std::move(queue_[i]);
    DoMsg(reinterpret_cast<const uint8_t*>(message.data()), message.size());
  }
  queue_.clear();
  queued_bytes_ = 0;
  dispatching_ = false;
}
