// The fixture of the companion's state, magic, buff and text message tests: the world messages' fixture with
// an AI and a movement manager, and a companion of level 40 who knows magics 7 and 95.
#pragma once

#include <memory>
#include <string>

#include "mercenary/ai/mer_ai.h"
#include "mercenary/control/world_messages_test_fixture.h"
#include "mercenary/movement/mer_sys_mgr.h"
#include "mercenary/records/record_bytes_for_test.h"

namespace world_messages {

constexpr int32_t kChat = 14591;

inline std::string Bytes(const RecordBytes& r) { return std::string(reinterpret_cast<const char*>(r.data()), r.size()); }

// A magic wire record of `size` bytes (84 or 91) with an id, a name and a level.
inline std::string Magic(uint16_t id, const std::string& name, int8_t level = 0, size_t size = 91) {
  return Bytes(MagicWire(id, name, level).Resize(size));
}

class StateMessagesTest : public WorldMessagesTest {
 protected:
  StateMessagesTest() { Fresh(); }
  ~StateMessagesTest() override {
    Mer().ai = nullptr;
    Mer().mgr = nullptr;
  }

  // A fresh world (Rebuild) with a new AI and movement manager and a connected connection, the companion of level 40 knowing magics
  // 7 and 95, its experience 500 of 1000.
  void Fresh() {
    Mer().ai = nullptr;
    Mer().mgr = nullptr;
    ai_.reset();
    mgr_.reset();
    if (!net_->IsConnected()) {  // closed by the last message
      net_->Connect("127.0.0.1", 1);
      net_->OnSocketEvent(state_->next_socket, 16);
    }
    Rebuild();
    Mer().server_version = 1978;
    mgr_ = std::make_unique<CMerSysMgr>();
    Mer().mgr = mgr_.get();
    ai_ = std::make_unique<CMerAI>();
    Mer().ai = ai_.get();
    CMerCharacter& c = Companion();
    c.m_wLevel = 40;
    c.m_nExp = 500;
    c.m_nMaxExp = 1000;
    c.m_Magics.GetAt(0).m_wMagicId = 7;
    c.m_Magics.GetAt(0).m_strName = "火";
    c.m_Magics.GetAt(1).m_wMagicId = 95;
    world_->m_btActive = 1;
    ai_->m_btTogglesSettled = 1;
    ai_->m_btPending = 1;
    ai_->m_nPickupId = 9;
  }

  void Send(int32_t id, uint16_t msg, uint16_t a1 = 0, uint16_t a2 = 0, uint16_t a3 = 0, const std::string& body = "") {
    Dispatch(TestMessage(id, msg, a1, a2, a3, body));
  }
  // The ids of the companion's magic entries in order, up to the last one in use.
  std::string MagicIds() {
    std::string out, gap;
    for (int32_t i = 0; i < Companion().m_Magics.GetCount(); ++i) {
      const uint16_t id = Companion().m_Magics.GetAt(i).m_wMagicId;
      if (id == 0) {
        gap += " -";
        continue;
      }
      out += gap + " " + std::to_string(id);
      gap.clear();
    }
    return out;
  }

  std::unique_ptr<CMerSysMgr> mgr_;
  std::unique_ptr<CMerAI> ai_;
};

}  // namespace world_messages
