// Drives the companion's state, magic, buff and text messages and the action answers through the message
// hub with random bodies of any length, over a companion who knows a few magics and has a waiting action, an
// AI and a movement manager, and a host that watches magics. After every message no handler may have let
// anything out (the dispatch would write the exception log), the magic list keeps its 60 entries with no
// name longer than 12 bytes, and every slot of the attribute view answers.
// The input is a program of messages: [id choice][flags][length, 2 bytes][bytes]. The id choice picks one of
// the ids (written into bytes 4-5); flag 0x01 makes the message about the companion (its id in bytes 0-3),
// 0x02 selects the 84-byte magic records (server version 1977, else 1978), 0x04 has the host watch every
// magic, 0x08 queues a hit action for the answers to settle.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "fuzz/mercenary/message_program.h"
#include "fuzz/mercenary/work_folder.h"
#include "mercenary/ai/mer_ai.h"
#include "mercenary/control/mer_control.h"
#include "mercenary/dll/character_view.h"
#include "mercenary/host/mer_host.h"
#include "mercenary/host/mer_process.h"
#include "mercenary/movement/mer_sys_mgr.h"
#include "mercenary/testing/fake_mer_host.h"
#include "mercenary/world/mer_world.h"

namespace {

constexpr uint32_t kCompanion = 500;
const uint16_t kIds[] = {40,    44,    45,    52,    100,   103,   104,   210,   211,   212,   510,   528,
                         622,   640,   653,   658,   752,   851,   1832,  3082,  8752,  32896, 34904, 38292,
                         38417, 65509, 65510, 65511, 65512, 65515, 65516, 65517, 65518, 65519, 65520, 65521,
                         65522, 65526, 65527, 65528, 65529, 65530, 65531, 65532, 65533, 65534, 65535};

void Check(bool condition) {
  if (!condition) std::abort();
}

// Every slot of the attribute view that reads numbers, folded so none is optimised away.
uint32_t ReadView(ICharacter* v) {
  uint32_t sum = v->GetId() + v->GetLevel() + v->GetExp() + v->GetMaxExp() + v->GetBuffBits() + v->GetGold() +
                 v->GetWeight() + v->GetMaxWeight() + v->GetWeight2() + v->GetMaxWeight2() + v->GetWeight3() +
                 v->GetMaxWeight3() + v->GetAbilityExtra0() + v->GetAbilityExtra2() + v->GetStateByte0() +
                 v->GetStateByte4() + v->GetWorldByte0() + v->GetWorldByte3() + v->GetWorldByte8() +
                 v->GetExtraLevel() + v->GetExtraLevel2() + v->GetHPFamilyLock() + v->GetMPFamilyLock() +
                 v->HasMagic(12);
  sum += static_cast<uint32_t>(v->GetHP() + v->GetMP() + v->GetMaxHP() + v->GetMaxMP() + v->GetJob() +
                               v->GetStateValue1() + v->GetStateValue2() + v->GetAbilityWord() + v->GetWorldCounter());
  for (const char* text : {v->GetName(), v->GetMapName(), v->GetCharName()}) {
    Check(text != nullptr);
    sum += static_cast<uint8_t>(text[0]);
  }
  MagicDataArray* magics = v->GetMagicList();
  Check(magics && magics->GetCount() == CMerCharacter::kMagicCount);
  for (int32_t i = 0; i < magics->GetCount(); ++i) {
    Check(magics->GetAt(i).m_strName.view().size() <= static_cast<size_t>(CMerMagic::kMaxNameLength));
  }
  return sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static FakeMerHost* host = new FakeMerHost();
  static CMerControl* control = new CMerControl();
  static const std::string work = fuzz_support::MakeGameFolder("mer-state-messages", {"/client"}) + "/client";
  const fuzz_support::ScopedWorkFolder in_work(work);
  host->ClearRecords();
  CMerWorld world;
  MerProcess& p = Mer();
  p.host = host;
  p.world = &world;
  p.control = control;
  auto mgr = std::make_unique<CMerSysMgr>();
  p.mgr = mgr.get();
  auto ai = std::make_unique<CMerAI>();
  p.ai = ai.get();
  CMerCharacter& me = world.m_Companion;
  me.m_dwId = kCompanion;
  me.m_nMaxHP = me.m_nHP = 100;
  world.m_btActive = 1;
  me.m_Magics.GetAt(0).m_wMagicId = 12;
  me.m_Magics.GetAt(1).m_wMagicId = 95;
  me.m_Magics.GetAt(2).m_wMagicId = 7;
  ICharacter* view = MerCharacterView();
  Check(view != nullptr);

  fuzz_support::MessageProgram program(data, size);
  std::vector<uint8_t> message;
  uint32_t folded = 0;
  while (!program.Done()) {
    const uint8_t flags = program.Next(kIds, &message);
    p.server_version = (flags & 0x02) ? 1977 : 1978;
    host->options[70] = (flags & 0x04) != 0;
    if (flags & 0x08) {
      auto hit = std::make_unique<CMerAction>(kMerActionHit);
      hit->SetTarget(static_cast<int32_t>(kCompanion));
      me.PushAction(std::move(hit));
    }
    if ((flags & 0x01) && message.size() >= 4) {
      for (int k = 0; k < 4; ++k) message[k] = static_cast<uint8_t>(kCompanion >> (8 * k));
    }
    control->DoMsg(message.data(), message.size());
    folded += ReadView(view);
  }
  // No handler lets anything out for the dispatch to log.
  std::FILE* log = std::fopen("../clientexception.log", "rb");
  if (log) std::fclose(log);
  Check(log == nullptr);
  p.ai = nullptr;
  ai.reset();
  p.mgr = nullptr;
  mgr.reset();
  p.world = nullptr;
  p.control = nullptr;
  return folded == 0xFFFFFFFFu ? 1 : 0;
}
