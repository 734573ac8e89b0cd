// IMerHost: the callback interface the game client implements and hands to the plug-in with IMSys::SetHost.
// Binary contract with hosts already compiled: 72 ordinary (thiscall) virtual slots in this order; never
// reorder, insert, or add a destructor (g++ would add two slots). The plug-in calls these on the host's
// user-interface thread only. Slots 13, 16, 17, 21 and 23 are never called; their meaning is the host's.
#pragma once

#include <cstdint>

class CMerItem;
class CMerMagic;

struct IMerHost {
  virtual void OnItemUpdated(CMerItem* item, int32_t old_value) = 0;                       // 0
  virtual void ShowNotice(const char* text, int32_t length, int32_t flags, int32_t colour) = 0;  // 1
  virtual void OnLevelChanged(int32_t old_level, int32_t new_level) = 0;                   // 2
  virtual void OnExpProgress() = 0;                                                         // 3
  virtual void ShowFoundText(const char* text) = 0;                                         // 4
  virtual void OnLogon(int32_t companion_id) = 0;                                           // 5
  virtual void OnLogout(int32_t a, int32_t b) = 0;                                          // 6
  virtual void ShowChat(const char* text, int32_t colour) = 0;                              // 7
  virtual void ShowStatus(const char* text) = 0;                                            // 8
  virtual void OnMagicChanged(CMerMagic* entry, int32_t removed) = 0;                       // 9
  virtual void OnRawMessage(const char* message, int32_t length) = 0;                       // 10
  virtual void Refresh(int32_t always_one) = 0;                                             // 11
  virtual const char* GetAccountName() = 0;                                                 // 12
  virtual void Unused13() = 0;                                                              // 13
  virtual int32_t GetLoginValue() = 0;                                                      // 14
  virtual int32_t GetPlayerId() = 0;                                                        // 15
  virtual void Unused16() = 0;                                                              // 16
  virtual void Unused17() = 0;                                                              // 17
  virtual void GetPlayerPos(int32_t* x, int32_t* y) = 0;                                    // 18
  virtual const char* GetPlayerName() = 0;                                                  // 19
  virtual int32_t GetPlayerHP() = 0;                                                        // 20
  virtual void Unused21() = 0;                                                              // 21
  virtual int32_t GetPlayerMaxHP() = 0;                                                     // 22
  virtual void Unused23() = 0;                                                              // 23
  virtual const char* GetVersionText() = 0;                                                 // 24, may return null
  virtual bool HasPlayerEffect15() = 0;                                                     // 25
  virtual bool HasPlayerEffect14() = 0;                                                     // 26
  virtual const char* GetCodecBlob(int32_t* length) = 0;                                    // 27
  virtual const char* GetMapFileName(const char* map_name) = 0;                             // 28
  // An int32 kind followed by the host's item record; looked at only for kinds 10 and 11.
  virtual void* GetHostItem() = 0;                                                          // 29
  virtual bool IsDismissLocked() = 0;                                                       // 30
  virtual bool IsMiningEnabled() = 0;                                                       // 31
  virtual char GetMineDirection() = 0;                                                      // 32
  virtual bool IsMPRuleOn(int32_t rule) = 0;                                                // 33
  virtual bool IsHPRuleOn(int32_t rule) = 0;                                                // 34
  virtual void GetHPRule(int32_t rule, int32_t* threshold, int32_t* interval) = 0;          // 35
  virtual void GetMPRule(int32_t rule, int32_t* threshold, int32_t* interval) = 0;          // 36
  virtual bool IsHPFamily3On() = 0;                                                         // 37
  virtual bool IsMPFamily3On() = 0;                                                         // 38
  virtual bool IsAutoEnchantOn() = 0;                                                       // 39
  virtual char GetItemPickFlags(const char* item_name) = 0;                                 // 40
  virtual bool IsPickByHostFlags() = 0;                                                     // 41
  virtual bool GetOption42() = 0;                                                           // 42
  virtual bool GetOption43() = 0;                                                           // 43
  virtual bool GetOption44() = 0;                                                           // 44
  virtual bool GetOption45() = 0;                                                           // 45
  virtual bool GetOption46() = 0;                                                           // 46
  virtual bool GetOption47() = 0;                                                           // 47
  virtual bool GetOption48() = 0;                                                           // 48
  virtual bool GetOption49() = 0;                                                           // 49
  virtual bool GetOption50() = 0;                                                           // 50
  virtual bool GetOption51() = 0;                                                           // 51
  virtual bool GetOption52() = 0;                                                           // 52
  virtual bool GetOption53() = 0;                                                           // 53
  virtual bool GetOption54() = 0;                                                           // 54
  virtual bool GetOption55() = 0;                                                           // 55
  virtual bool GetOption56() = 0;                                                           // 56
  virtual bool GetOption57() = 0;                                                           // 57
  virtual bool GetOption58() = 0;                                                           // 58, the host-chosen skill is on
  virtual bool GetOption59() = 0;                                                           // 59, pick-up is on
  virtual const char* GetOption60() = 0;                                                    // 60, the chosen magic's name
  virtual int32_t GetOption61() = 0;                                                        // 61, its interval in ms (0: never)
  virtual bool IsRetreatOn() = 0;                                                           // 62
  virtual int32_t GetRetreatHP() = 0;                                                       // 63
  virtual bool IsEscapeOn() = 0;                                                            // 64
  virtual int32_t GetEscapeHP() = 0;                                                        // 65
  virtual bool GetOption66() = 0;                                                           // 66
  virtual bool AreTargetsAllowed() = 0;                                                     // 67
  virtual bool GetOption68() = 0;                                                           // 68
  virtual bool GetOption69() = 0;                                                           // 69
  virtual bool IsMagicWatched(int32_t magic_id) = 0;                                        // 70
  virtual bool IsWardPillOn() = 0;                                                          // 71
};
