// IMSys: the plug-in object the game client drives, returned by the export GetMerSys (ordinal 44).
// Binary contract with hosts already compiled: 45 ordinary (thiscall) virtual slots in this order; never
// reorder, insert, or add a destructor. Every slot runs on the host's user-interface thread; no slot lets an
// exception out. Window handles, socket handles and event words travel as the 32-bit values they are on the
// target, so this header needs no Windows header.
#pragma once

#include <cstdint>

class CMerItem;
struct ICharacter;
struct IMerHost;

struct IMSys {
  virtual int32_t GetVersion() = 0;                                                         // 0
  virtual void SetHost(IMerHost* host) = 0;                                                 // 1
  virtual void Init() = 0;                                                                  // 2
  virtual void Release() = 0;                                                               // 3
  virtual void SetWindow(void* window, uint32_t message, const char* name) = 0;             // 4
  virtual bool Connect(const char* address, int32_t port) = 0;                              // 5
  virtual void OnSocketMessage(uint32_t socket, uint32_t event) = 0;                        // 6
  virtual void Disconnect() = 0;                                                            // 7
  virtual void Tick() = 0;                                                                  // 8
  virtual void Login() = 0;                                                                 // 9
  virtual void MoveTo(int32_t x, int32_t y) = 0;                                            // 10
  virtual void TakeOnItem(uint16_t slot, int32_t make_index, const char* item_name) = 0;    // 11
  virtual void TakeOffItem(uint16_t slot, int32_t make_index, const char* item_name) = 0;   // 12
  virtual void UseBagItem(int32_t bag_index, int32_t value) = 0;                            // 13
  virtual bool DropItem(CMerItem* item) = 0;                                                // 14
  virtual void SendCmd1016(int32_t value) = 0;                                              // 15
  virtual void Say(const char* text) = 0;                                                   // 16
  virtual void ClearWorld() = 0;                                                            // 17
  virtual void RecallIfFar() = 0;                                                           // 18
  virtual void CycleMode() = 0;                                                             // 19
  virtual void SetMode(int32_t mode) = 0;                                                   // 20
  virtual void Dismiss(int32_t value) = 0;                                                  // 21
  virtual void ClearPending(int32_t ignored) = 0;                                           // 22
  virtual void SetServerVersion(int32_t version) = 0;                                       // 23
  virtual void SetMagicKey(uint16_t magic_id, char key) = 0;                                // 24
  virtual void SetAssignedTarget(int32_t actor_id) = 0;                                     // 25
  virtual void RebuildPickupList() = 0;                                                     // 26
  virtual void SetUseItemParam(int32_t value) = 0;                                          // 27
  virtual void SetGuardMode(int32_t on, int32_t x, int32_t y) = 0;                          // 28
  virtual void SetPaused(uint8_t paused) = 0;                                               // 29
  virtual void SetHoldValue(int32_t value) = 0;                                             // 30
  // `name` must hold 1,024 bytes: names are cut at 1,023 bytes and the NUL is always written.
  virtual int32_t GetTargetInfo(char* name, int32_t* x, int32_t* y, float* hp_percent) = 0; // 31
  virtual void EraseItemAddon(int32_t make_index) = 0;                                      // 32
  virtual void SendCmd1825(int32_t a, int32_t b, char c, char d) = 0;                       // 33
  virtual void SendCmd1843(int32_t a, int32_t b, char c, char d) = 0;                       // 34
  virtual void CalcEquipStats() = 0;                                                        // 35
  virtual void SetPlayerTarget(int32_t actor_id) = 0;                                       // 36
  virtual void SetPlayerTargetAgain(int32_t actor_id) = 0;                                  // 37, same operation as 36
  virtual void SetAssistTarget(int32_t actor_id) = 0;                                       // 38
  virtual ICharacter* GetCharacter() = 0;                                                   // 39
  virtual void ArmWardPill() = 0;                                                           // 40
  virtual bool IsConnected() = 0;                                                           // 41
  virtual int32_t SendCmd24247() = 0;                                                       // 42
  virtual void SendCmd64(char a, int32_t b) = 0;                                            // 43
  virtual void InstallHostCodec() = 0;                                                      // 44
};
