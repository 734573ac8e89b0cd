// The plug-in object: the managers' lifecycle and the slots the host drives.
#include "mercenary/dll/mer_sys.h"

#include <cstring>
#include <new>
#include <utility>

#include "mercenary/ai/mer_ai.h"
#include "mercenary/control/mer_control.h"
#include "mercenary/dll/character_view.h"
#include "mercenary/host/mer_clock.h"
#include "mercenary/host/mer_host.h"
#include "mercenary/host/mer_process.h"
#include "mercenary/map/mer_map.h"
#include "mercenary/movement/mer_sys_mgr.h"
#include "mercenary/net/mer_config.h"
#include "mercenary/net/mer_msg_header.h"
#include "mercenary/net/mer_net.h"
#include "mercenary/world/mer_world.h"

namespace {

// Read once per connection, when Init creates the CMerNet. Changing it later does not affect a
// connection object that already exists.
MerNetPlatformFactory g_platform_factory = nullptr;
// Created on the first MerGetSys call and deleted only by DestroyManagers with with_sys set.
// Release leaves it alive.
CMerSys* g_sys = nullptr;

// Every slot runs its body through this: nothing escapes to the host.
template <typename Fn>
void Safely(Fn&& fn) {
  // Steps completed before a throw are not undone, so a body that fails halfway leaves its earlier
  // changes in place.
  try {
    fn();
  } catch (...) {
  }
}

// T comes from the fallback argument and fixes the return type. The fallback is what the host gets
// when the body throws.
template <typename T, typename Fn>
T Safely(T fallback, Fn&& fn) {
  try {
    return fn();
  } catch (...) {
    return fallback;
  }
}

// Takes the pointer by reference and nulls it, so a repeated call deletes null and does nothing.
// The pointer is cleared after the delete, so it still reads non-null while the destructor runs.
template <typename T>
void Destroy(T*& manager) {
  delete manager;
  manager = nullptr;
}

// Serves both Release, which keeps the plug-in object and the view so the host can call Init
// again, and the unload, which removes them too.
void DestroyManagers(MerProcess& p, bool with_sys) {
  // The connection must not deliver into a hub that is gone.
  if (p.net) p.net->SetSink(nullptr);
  Destroy(p.world);
  Destroy(p.map);
  Destroy(p.control);
  Destroy(p.ai);
  Destroy(p.net);
  // After this branch the pointers the host got from MerGetSys and GetCharacter are dead.
  if (with_sys) {
    delete g_sys;
    g_sys = nullptr;
    MerDestroyCharacterView();
  }
  Destroy(p.mgr);
}

// The companion, when the world model exists and the companion is logged in (its id is not 0).
CMerCharacter* LoggedInCompanion() {
  // A non-null result also proves that Mer().world exists, and callers then use p.world without
  // testing it. The pointer lies inside the world and ends with it.
  CMerWorld* world = Mer().world;
  if (!world || world->m_Companion.m_dwId == 0) return nullptr;
  return &world->m_Companion;
}


}  // namespace

// Returns null when the allocation fails; g_sys then stays null and the next call tries again.
IMSys* MerGetSys() {
  if (!g_sys) g_sys = new (std::nothrow) CMerSys();
  return g_sys;
}

// The process-wide network state is released last, after the CMerNet has been deleted.
void MerDestroyAll() {
  DestroyManagers(Mer(), true);
  ReleaseMerNetProcessState();
}

void SetMerNetPlatformFactory(MerNetPlatformFactory factory) { g_platform_factory = factory; }

// On foot, or with a non-zero ride_act, the modes run 0, 1, 2 and back to 0. When riding with
// ride_act 0, mode % 2 + 1 leaves out mode 0: 0 gives 1, 1 gives 2 and 2 gives 1.
int32_t MerNextCycleMode(int32_t mode, bool riding, uint8_t ride_act) {
  if (riding && ride_act == 0) return mode % 2 + 1;
  return (mode + 1) % 3;
}

// The texts announce combat for 0, follow for 1 and stop for 2. Other modes give null.
const char* MerCycleModeText(int32_t mode) {
  switch (mode) {
    case 0:
      return "元神分身听到你的召唤，进入战斗模式";
    case 1:
      return "元神分身听到你的召唤，进入跟随模式";
    case 2:
      return "元神分身听到你的召唤，进入停止模式";
    default:
      return nullptr;
  }
}

// out must have room for kTargetNameBuffer bytes. The length is passed in, so name needs no
// terminator; a longer name is cut, and a null one gives "".
void MerCopyTargetName(const char* name, size_t length, char* out) {
  if (!out) return;
  const size_t limit = static_cast<size_t>(CMerSys::kTargetNameBuffer) - 1;
  const size_t n = name ? (length < limit ? length : limit) : 0;
  if (n) std::memcpy(out, name, n);
  out[n] = '\0';
}

int32_t CMerSys::GetVersion() { return kVersion; }

// Stored in the process state, so it can be set before Init and stays after Release. Nothing here
// deletes the host.
void CMerSys::SetHost(IMerHost* host) { Mer().host = host; }

// Creates just the managers that are missing, so a second Init keeps the running ones. If a
// constructor throws, those already made stay and a later Init can finish the rest.
void CMerSys::Init() {
  Safely([] {
    MerProcess& p = Mer();
    if (!p.world) p.world = new CMerWorld();
    if (!p.map) p.map = new CMerMap();
    if (!p.control) p.control = new CMerControl();
    if (!p.ai) p.ai = new CMerAI();
    if (!p.net) p.net = new CMerNet(g_platform_factory ? g_platform_factory() : nullptr);
    if (!p.mgr) p.mgr = new CMerSysMgr();
    // Set last, because the sink is the control object created above.
    p.net->SetSink(p.control);
  });
}

void CMerSys::Release() {
  Safely([] { DestroyManagers(Mer(), false); });
}

// Has an effect only after Init: without the managers, the window and the name are dropped.
void CMerSys::SetWindow(void* window, uint32_t message, const char* name) {
  Safely([&] {
    MerProcess& p = Mer();
    if (p.net) {
      p.net->Setup(window, message, mer_config::kEventMask);
      p.net->ResetCodec();
    }
    if (p.world) p.world->m_strLoginName = name ? name : "";
  });
}

// An open socket is closed first, so a second Connect replaces the connection. False also covers a
// missing connection object or an exception.
bool CMerSys::Connect(const char* address, int32_t port) {
  return Safely(false, [&] {
    CMerNet* net = Mer().net;
    if (!net) return false;
    if (net->HasSocket()) net->Close();
    return net->Connect(address, port);
  });
}

void CMerSys::OnSocketMessage(uint32_t socket, uint32_t event) {
  Safely([&] {
    if (Mer().net) Mer().net->OnSocketEvent(socket, event);
  });
}

void CMerSys::Disconnect() {
  Safely([] {
    if (Mer().net) Mer().net->Close();
  });
}

// The order matters: control works off the queue, receiving resumes into the space gained, and the
// AI acts last, after the queued messages were handled.
void CMerSys::Tick() {
  Safely([] {
    MerProcess& p = Mer();
    if (p.control) p.control->Tick();
    // The queue is empty now: a connection that stopped reading for a full hub reads on.
    if (p.net) p.net->ResumeReceive();
    if (p.ai) p.ai->OnTick();
  });
}

// The request goes out before Reset, so SendLogin works with the world as it was before this
// login.
void CMerSys::Login() {
  Safely([] {
    MerProcess& p = Mer();
    if (p.control) p.control->SendLogin();
    if (p.world) p.world->Reset();
    if (p.ai) p.ai->ResetPickup();
  });
}

void CMerSys::MoveTo(int32_t x, int32_t y) {
  Safely([&] {
    if (Mer().ai) Mer().ai->MoveTo(x, y);
  });
}

void CMerSys::TakeOnItem(uint16_t slot, int32_t make_index, const char* item_name) {
  Safely([&] {
    if (Mer().control) Mer().control->SendTakeOn(slot, make_index, item_name);
  });
}

void CMerSys::TakeOffItem(uint16_t slot, int32_t make_index, const char* item_name) {
  Safely([&] {
    if (Mer().control) Mer().control->SendTakeOff(slot, make_index, item_name);
  });
}

void CMerSys::UseBagItem(int32_t bag_index, int32_t value) {
  Safely([&] {
    if (Mer().control) Mer().control->SendUseItem(bag_index, value);
  });
}

// Without a control object the && stops early and the answer is false.
bool CMerSys::DropItem(CMerItem* item) {
  return Safely(false, [&] { return Mer().control && Mer().control->SendDropItem(item); });
}

void CMerSys::SendCmd1016(int32_t value) {
  Safely([&] {
    if (Mer().control) Mer().control->SendCmd1016(value);
  });
}

void CMerSys::Say(const char* text) {
  Safely([&] {
    if (Mer().control) Mer().control->SendSay(text);
  });
}

void CMerSys::ClearWorld() {
  Safely([] {
    if (Mer().world) Mer().world->ClearAll();
  });
}

// Needs a logged-in companion that is away from the player, has lost its target and is not
// guarding. Otherwise nothing is sent and the targets stay.
void CMerSys::RecallIfFar() {
  Safely([] {
    MerProcess& p = Mer();
    if (!LoggedInCompanion() || !p.ai || !p.mgr || !p.control) return;
    if (p.ai->IsNearPlayer() || !p.ai->IsTargetLost() || p.mgr->IsGuarding()) return;
    p.control->SendRecall();
    p.world->ClearTargets();
  });
}

void CMerSys::CycleMode() {
  Safely([] {
    MerProcess& p = Mer();
    CMerCharacter* companion = LoggedInCompanion();
    if (!companion || !p.ai || !p.mgr || !p.control) return;
    // Away from the player, the call acts as a recall and leaves the mode unchanged, so the host
    // must call again once the companion is near.
    if (!p.ai->IsNearPlayer()) {
      p.world->ClearTargets();
      p.control->SendRecall();
      return;
    }
    const int32_t mode = MerNextCycleMode(companion->m_nMode, companion->IsRiding(), companion->m_btRideAct);
    companion->m_nMode = mode;
    // Follow and stop drop the targets, while combat keeps them. Only stop also clears the path.
    if (mode == 1 || mode == 2) p.world->ClearTargets();
    if (mode == 2) p.mgr->ClearPath();
    // While guarding, the mode still changes but no chat line is shown.
    if (p.host && !p.mgr->IsGuarding()) p.host->ShowChat(MerCycleModeText(mode), 14591);
    const uint32_t now = MerNowMs();
    // Unsigned subtraction stays right when the millisecond counter wraps: from 0xFFFFFFF0 to 0x10
    // gives 32. A follow request needs more than 300000 ms, five minutes, since the last one sent;
    // skipped requests do not restart the wait.
    if (mode == 1 && now - p.last_follow_request > 300000u) {
      p.last_follow_request = now;
      p.control->SendFollowMode();
    }
  });
}

// Stores the mode alone: unlike CycleMode it leaves targets and path as they are and shows no chat
// line.
void CMerSys::SetMode(int32_t mode) {
  Safely([&] {
    CMerCharacter* companion = LoggedInCompanion();
    if (companion && Mer().ai) companion->m_nMode = mode;
  });
}

// Only the low byte of value is passed on, so 257 arrives as 1.
void CMerSys::Dismiss(int32_t value) {
  Safely([&] {
    if (Mer().control) Mer().control->SendDismiss(0, static_cast<uint8_t>(value));
  });
}

void CMerSys::ClearPending(int32_t) {
  Safely([] {
    if (Mer().ai) Mer().ai->ClearPending();
  });
}

void CMerSys::SetServerVersion(int32_t version) { Mer().server_version = version; }

void CMerSys::SetMagicKey(uint16_t magic_id, char key) {
  Safely([&] {
    if (Mer().control) Mer().control->SendMagicKey(magic_id, key);
  });
}

void CMerSys::SetAssignedTarget(int32_t actor_id) {
  Safely([&] {
    if (Mer().world) Mer().world->SetAssignedTarget(static_cast<uint32_t>(actor_id));
  });
}

void CMerSys::RebuildPickupList() {
  Safely([] {
    if (Mer().ai) Mer().ai->RebuildPickupList();
  });
}

void CMerSys::SetUseItemParam(int32_t value) {
  Safely([&] {
    if (Mer().world) Mer().world->m_nUseItemParam = value;
  });
}

void CMerSys::SetGuardMode(int32_t on, int32_t x, int32_t y) {
  Safely([&] {
    if (Mer().mgr) Mer().mgr->SetGuardMode(on != 0, x, y);
  });
}

void CMerSys::SetPaused(uint8_t paused) {
  Safely([&] {
    if (Mer().world) Mer().world->m_Companion.m_btPaused = paused;
  });
}

void CMerSys::SetHoldValue(int32_t value) {
  Safely([&] {
    CMerWorld* world = Mer().world;
    if (!world) return;
    // Stored before ArmWardPill runs, so the hold already reads 0 by then.
    world->m_Companion.m_nHoldValue = value;
    // A hold released re-arms the ward when the bag holds the pill.
    if (value == 0 && Mer().ai) Mer().ai->ArmWardPill();
  });
}

// Returns the target's id, or 0 when there is none, in which case the outputs are left untouched.
// Each output pointer may be null.
int32_t CMerSys::GetTargetInfo(char* name, int32_t* x, int32_t* y, float* hp_percent) {
  return Safely(0, [&]() -> int32_t {
    CMerWorld* world = Mer().world;
    if (!world) return 0;
    const CMerActor* target = world->GetAttackTarget();
    if (!target) return 0;
    MerCopyTargetName(target->m_strName.data(), target->m_strName.size(), name);
    if (x) *x = target->m_nX;
    if (y) *y = target->m_nY;
    // Multiplying by 100.0 makes the sum floating point, so 45 of 60 gives 75.0 with no integer
    // truncation. A maximum of 0 gives 0 instead of a division by zero.
    if (hp_percent) {
      *hp_percent = target->m_nMaxHP > 0 ? static_cast<float>(target->m_nHP * 100.0 / target->m_nMaxHP) : 0.0f;
    }
    return static_cast<int32_t>(target->m_dwId);
  });
}

void CMerSys::EraseItemAddon(int32_t make_index) {
  Safely([&] {
    if (Mer().world) Mer().world->EraseAddon(make_index);
  });
}

void CMerSys::SendCmd1825(int32_t a, int32_t b, char c, char d) {
  Safely([&] {
    if (Mer().control) Mer().control->SendCmd1825(a, b, c, d);
  });
}

void CMerSys::SendCmd1843(int32_t a, int32_t b, char c, char d) {
  Safely([&] {
    if (Mer().control) Mer().control->SendCmd1843(a, b, c, d);
  });
}

void CMerSys::CalcEquipStats() {
  Safely([] {
    if (Mer().world) Mer().world->CalcEquipStats();
  });
}

// Id 0 clears the target. The companion itself and its own pets are ignored, which keeps the
// previous target.
void CMerSys::SetPlayerTarget(int32_t actor_id) {
  Safely([&] {
    CMerWorld* world = Mer().world;
    if (!world) return;
    const uint32_t id = static_cast<uint32_t>(actor_id);
    if (id == 0) {
      world->SetPlayerTarget(0);
      return;
    }
    if (id == world->m_Companion.m_dwId) return;
    const CMerActor* actor = world->FindActor(id);
    // An id that FindActor does not know passes this test and is still set as the target.
    if (actor && world->IsOwnPet(*actor)) return;
    world->SetPlayerTarget(id);
  });
}

void CMerSys::SetPlayerTargetAgain(int32_t actor_id) { SetPlayerTarget(actor_id); }

void CMerSys::SetAssistTarget(int32_t actor_id) {
  Safely([&] {
    if (Mer().world) Mer().world->SetAssistTarget(static_cast<uint32_t>(actor_id));
  });
}

// Works without Init, as the view exists apart from the managers.
ICharacter* CMerSys::GetCharacter() { return MerCharacterView(); }

void CMerSys::ArmWardPill() {
  Safely([] {
    if (Mer().ai) Mer().ai->ArmWardPill();
  });
}

bool CMerSys::IsConnected() {
  return Safely(false, [] { return Mer().net && Mer().net->IsConnected(); });
}

// Sends a bare header straight through the connection, without the control object. The result is 0
// whether or not anything was sent.
int32_t CMerSys::SendCmd24247() {
  Safely([] {
    CMerNet* net = Mer().net;
    if (!net) return;
    MerMsgHeader header;
    header.wMsg = 24247;
    uint8_t message[MerMsgHeader::kSize];
    header.Write(message);
    net->SendBuf(message, sizeof(message));
  });
  return 0;
}

void CMerSys::SendCmd64(char a, int32_t b) {
  Safely([&] {
    if (Mer().control) Mer().control->SendCmd64(a, b);
  });
}

// Needs the host as well as the managers, so it does nothing until both SetHost and Init have run.
void CMerSys::InstallHostCodec() {
  Safely([] {
    MerProcess& p = Mer();
    if (p.host && p.net && p.control) p.control->InstallHostCodec();
  });
}
