// The server's texts for the player go to the host; a few system texts also switch the companion's buff
// bytes or delay its next action. The end of the companion's stay (the connection lost, the server closing
// it) reaches the host as a logout, the server's query 658 gets its answer, and raw host messages pass
// through whole.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "mercenary/control/manager_calls.h"
#include "mercenary/control/mer_control.h"
#include "mercenary/control/message_view.h"
#include "mercenary/host/mer_host.h"
#include "mercenary/host/mer_process.h"
#include "mercenary/net/mer_net.h"
#include "mercenary/world/mer_world.h"

namespace {

constexpr int32_t kSysTextFlags = 128;
constexpr size_t kShortestSystemText = 12;  // shorter system texts are only shown
constexpr uint16_t kPushBackDelayMs = 780;

IMerHost* Host() { return Mer().host; }

bool HasBody(const MerMessageView& v) { return v.size >= MerMessageView::kBody; }

// The body as the host receives it: every byte after the header, its length the message's less 12.
void ShowBody(const MerMessageView& v, int32_t flags) {
  if (IMerHost* host = Host()) {
    host->ShowNotice(reinterpret_cast<const char*>(v.bytes + MerMessageView::kBody),
                     static_cast<int32_t>(v.size - MerMessageView::kBody), flags, v.x());
  }
}

bool StartsWith(std::string_view text, std::string_view start) { return text.substr(0, start.size()) == start; }

// What a system text does to the companion; the first matching test wins.
void ApplySystemText(std::string_view text) {
  CMerWorld* world = Mer().world;
  if (!world) return;
  CMerCharacter& me = world->m_Companion;
  if (StartsWith(text, "抗魔法力增加")) {
    me.m_btBuffByte2 = 1;
  } else if (StartsWith(text, "防御力增加")) {
    me.m_btBuffByte1 = 1;
  } else if (text == "抗魔法力恢复正常") {
    me.m_btBuffByte2 = 0;
  } else if (text == "防御力恢复正常") {
    me.m_btBuffByte1 = 0;
  } else if (StartsWith(text, "你的灵兽(")) {
    // The pet's own texts change nothing.
  } else if (text == "缺乏震退力量") {
    mer_calls::AddDelay(kPushBackDelayMs);
  }
  // "缺乏冲撞力量" is a text of the same kind; nothing follows from it.
}

// The companion's stay in the game is over: the host hears the logout, the AI's pick-up and the world start
// afresh.
void EndStay(int32_t by_server) {
  MerProcess& p = Mer();
  if (p.world) p.world->m_btActive = 0;
  if (p.host) p.host->OnLogout(by_server, 1);
  mer_calls::ResetPickup();
  if (p.world) p.world->Reset();
}

}  // namespace

void CMerControl::OnText103(const uint8_t* message, int32_t length) {
  const MerMessageView v(message, length);
  if (HasBody(v)) ShowBody(v, 2);
}

void CMerControl::OnText40(const uint8_t* message, int32_t length) {
  const MerMessageView v(message, length);
  if (HasBody(v)) ShowBody(v, 32);
}

void CMerControl::OnText104(const uint8_t* message, int32_t length) {
  const MerMessageView v(message, length);
  if (HasBody(v)) ShowBody(v, 8);
}

void CMerControl::OnSysMessage(const uint8_t* message, int32_t length) {
  const MerMessageView v(message, length);
  if (!HasBody(v)) return;
  // Compared as the text up to its NUL, so a server that ends it with one means the same.
  const std::string_view text = v.Body();
  if (text.size() >= kShortestSystemText) ApplySystemText(text);
  ShowBody(v, kSysTextFlags);
}

void CMerControl::OnHostMessage(const uint8_t* message, int32_t length) {
  const MerMessageView v(message, length);
  if (HasBody(v) && Host()) Host()->OnRawMessage(reinterpret_cast<const char*>(v.bytes), static_cast<int32_t>(v.size));
}

void CMerControl::OnConnectionLost(const uint8_t* message, int32_t length) {
  const MerMessageView v(message, length);
  if (HasBody(v)) EndStay(0);
}

void CMerControl::OnServerClose(const uint8_t* message, int32_t length) {
  const MerMessageView v(message, length);
  if (!HasBody(v)) return;
  EndStay(1);
  if (Mer().net) Mer().net->Close();
}

void CMerControl::OnQuery658(const uint8_t* message, int32_t length) {
  const MerMessageView v(message, length);
  if (HasBody(v)) SendCmd1018();
}

void CMerControl::OnIgnore(const uint8_t*, int32_t) {}
