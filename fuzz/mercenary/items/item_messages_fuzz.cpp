// Drives the item, bag and equipment messages through the message hub with random bodies of any length,
// compressed or not, over a companion whose bag, equipment and pending slots the messages themselves fill,
// a host item record in the host's memory and a wear index the host may set to anything (through the
// attribute view). After every message no handler may have let anything out (the dispatch would write the
// exception log), the arrays keep their sizes, the host's record keeps its kind, and every slot of the
// attribute view answers.
// The input is a program of messages: [id choice][flags][length, 2 bytes][bytes]. The id choice picks one of
// the item ids (written into bytes 4-5); flag 0x01 compresses what follows the header (wArg1 becomes 1),
// 0x02 makes the message about the companion (its id in bytes 0-3), 0x04 selects the 52-byte item records,
// 0x08 sets the wear index to the next input byte less 16 first, 0x10 turns the host's automatic enchant on.
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/mercenary/message_program.h"
#include "fuzz/mercenary/work_folder.h"
#include "mercenary/control/mer_control.h"
#include "mercenary/dll/character_view.h"
#include "mercenary/host/mer_host.h"
#include "mercenary/host/mer_process.h"
#include "mercenary/movement/mer_sys_mgr.h"
#include "mercenary/testing/fake_mer_host.h"
#include "mercenary/world/mer_world.h"

namespace {

constexpr uint32_t kCompanion = 500;
const uint16_t kIds[] = {35,  200, 201, 202, 203, 206, 207, 509, 600, 601,
                         615, 616, 618, 619, 620, 621, 635, 636, 642, 1843};

void Check(bool condition) {
  if (!condition) std::abort();
}

// A host that keeps nothing it is told (inputs are long) and hands out its own item record of kind 10.
class Host : public FakeMerHost {
 public:
  Host() {
    record.kind = 10;
    record.item.m_nMakeIndex = 7;
    host_item = &record;
  }
  void ShowChat(const char*, int32_t) override {}
  void ShowNotice(const char*, int32_t, int32_t, int32_t) override {}
  void ShowStatus(const char*) override {}
  void ShowFoundText(const char*) override {}
  void OnItemUpdated(CMerItem*, int32_t) override {}
  void* GetHostItem() override { return &record; }
  bool IsAutoEnchantOn() override { return auto_enchant; }

  MerHostItem record;
  bool auto_enchant = false;
};

// Every slot of the attribute view, its answers folded so none is optimised away.
uint32_t ReadView(ICharacter* v) {
  uint32_t sum = v->GetId() + v->GetLevel() + v->GetStatus() + v->GetDir() + v->GetUsingItem() + v->GetEquipSum();
  for (const char* text : {v->GetName(), v->GetAltName(), v->GetExtraText(), v->GetMapName(), v->GetCharName(),
                           v->GetTagText()}) {
    Check(text != nullptr);
    sum += static_cast<uint8_t>(text[0]);
  }
  int32_t x = 0, y = 0;
  v->GetPos(&x, &y);
  sum += static_cast<uint32_t>(x + y) + v->GetAttrColor0() + v->GetAttrColor1() + v->GetAttrColor2() +
         v->GetAttrColor3() + v->GetAttrColor4() + v->HasMagic(95) + v->IsGuarding() + v->GetWorldByte8Again();
  Check(v->GetBag() && v->GetBag()->GetCount() == CMerCharacter::kBagSize);
  Check(v->GetEquipment() && v->GetEquipment()->GetCount() == CMerCharacter::kEquipSize);
  Check(v->GetMagicList() && v->GetItemSlotA() && v->GetItemSlotB());
  return sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Host* host = new Host();
  static CMerControl* control = new CMerControl();
  static const std::string work = fuzz_support::MakeGameFolder("mer-item-messages", {"/client"}) + "/client";
  const fuzz_support::ScopedWorkFolder in_work(work);
  CMerWorld world;
  CMerSysMgr mgr;
  MerProcess& p = Mer();
  p.host = host;
  p.world = &world;
  p.mgr = &mgr;
  p.control = control;
  p.last_auto_enchant = 0;
  host->record.kind = 10;
  host->ClearRecords();  // the fake host records every call; one input's worth is kept
  world.m_Companion.m_dwId = kCompanion;
  world.m_Companion.m_Magics.GetAt(0).m_wMagicId = 95;
  ICharacter* view = MerCharacterView();
  Check(view != nullptr);

  fuzz_support::MessageProgram program(data, size);
  std::vector<uint8_t> message;
  uint32_t folded = 0;
  while (!program.Done()) {
    const uint8_t flags = program.Next(kIds, &message);
    p.server_version = (flags & 0x04) ? 1919 : 1978;
    host->auto_enchant = (flags & 0x10) != 0;
    if (flags & 0x08) view->SetUsingItem(static_cast<int32_t>(program.Byte()) - 16);
    if ((flags & 0x01) && message.size() >= 12) {
      const uLong body = static_cast<uLong>(message.size() - 12);
      uLongf packed = compressBound(body);
      std::vector<uint8_t> compressed(packed);
      Check(compress(compressed.data(), &packed, message.data() + 12, body) == Z_OK);
      message.resize(12);
      message.insert(message.end(), compressed.begin(), compressed.begin() + packed);
      message[6] = 1;
      message[7] = 0;
    }
    if ((flags & 0x02) && message.size() >= 4) {
      for (int k = 0; k < 4; ++k) message[k] = static_cast<uint8_t>(kCompanion >> (8 * k));
    }
    control->DoMsg(message.data(), message.size());
    Check(host->record.kind == 10);
    folded += ReadView(view);
  }
  // No handler lets anything out for the dispatch to log.
  std::FILE* log = std::fopen("../clientexception.log", "rb");
  if (log) std::fclose(log);
  Check(log == nullptr);
  p.world = nullptr;
  p.mgr = nullptr;
  p.control = nullptr;
  return folded == 0xFFFFFFFFu ? 1 : 0;
}
