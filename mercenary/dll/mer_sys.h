// CMerSys: the plug-in object behind IMSys. It has no data of its own: every slot works on the process-wide
// managers of MerProcess (Mer()), which Init creates and Release destroys.
// Threads: the host's user-interface thread only. No slot lets an exception out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "mercenary/host/mer_sys.h"

class MerNetPlatform;

class CMerSys final : public IMSys {
 public:
  static constexpr int32_t kVersion = 20071001;
  // The name buffer of GetTargetInfo holds this many bytes (names are at most 1,023 bytes and a NUL).
  static constexpr int32_t kTargetNameBuffer = 1024;

  int32_t GetVersion() override;
  void SetHost(IMerHost* host) override;
  void Init() override;
  void Release() override;
  void SetWindow(void* window, uint32_t message, const char* name) override;
  bool Connect(const char* address, int32_t port) override;
  void OnSocketMessage(uint32_t socket, uint32_t event) override;
  void Disconnect() override;
  void Tick() override;
  void Login() override;
  void MoveTo(int32_t x, int32_t y) override;
  void TakeOnItem(uint16_t slot, int32_t make_index, const char* item_name) override;
  void TakeOffItem(uint16_t slot, int32_t make_index, const char* item_name) override;
  void UseBagItem(int32_t bag_index, int32_t value) override;
  bool DropItem(CMerItem* item) override;
  void SendCmd1016(int32_t value) override;
  void Say(const char* text) override;
  void ClearWorld() override;
  void RecallIfFar() override;
  void CycleMode() override;
  void SetMode(int32_t mode) override;
  void Dismiss(int32_t value) override;
  void ClearPending(int32_t ignored) override;
  void SetServerVersion(int32_t version) override;
  void SetMagicKey(uint16_t magic_id, char key) override;
  void SetAssignedTarget(int32_t actor_id) override;
  void RebuildPickupList() override;
  void SetUseItemParam(int32_t value) override;
  void SetGuardMode(int32_t on, int32_t x, int32_t y) override;
  void SetPaused(uint8_t paused) override;
  void SetHoldValue(int32_t value) override;
  int32_t GetTargetInfo(char* name, int32_t* x, int32_t* y, float* hp_percent) override;
  void EraseItemAddon(int32_t make_index) override;
  void SendCmd1825(int32_t a, int32_t b, char c, char d) override;
  void SendCmd1843(int32_t a, int32_t b, char c, char d) override;
  void CalcEquipStats() override;
  void SetPlayerTarget(int32_t actor_id) override;
  void SetPlayerTargetAgain(int32_t actor_id) override;
  void SetAssistTarget(int32_t actor_id) override;
  ICharacter* GetCharacter() override;
  void ArmWardPill() override;
  bool IsConnected() override;
  int32_t SendCmd24247() override;
  void SendCmd64(char a, int32_t b) override;
  void InstallHostCodec() override;
};

// The process-wide plug-in object, created on the first call; null only when it cannot be allocated.
IMSys* MerGetSys();
// Unload: destroys whatever still exists in the order world model, map, message hub, AI, connection, the
// plug-in object, the character view, movement manager, and frees the connections' process-wide state.
void MerDestroyAll();

// Where each connection gets its platform (the DLL installs the Win32 one); without a factory a
// connection has none and neither connects nor installs codecs.
using MerNetPlatformFactory = std::unique_ptr<MerNetPlatform> (*)();
void SetMerNetPlatformFactory(MerNetPlatformFactory factory);

// The follow/stop/fight cycle of the host's mode key: riding without the ride-act flag alternates 1 and 2
// (0 goes to 1); otherwise 0 fight, 1 follow, 2 stop, and round again.
int32_t MerNextCycleMode(int32_t mode, bool riding, uint8_t ride_act);
// The chat line announcing a mode of the cycle (null for other modes).
const char* MerCycleModeText(int32_t mode);
// Copies a target's name for GetTargetInfo: at most kTargetNameBuffer - 1 bytes, always NUL-terminated.
void MerCopyTargetName(const char* name, size_t length, char* out);
