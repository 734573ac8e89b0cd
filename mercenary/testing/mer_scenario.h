// MerScenario: a scripted game around the real plug-in object, for the native tests and benchmarks of what
// the companion does frame by frame (moving, deciding, fighting, supplying itself, picking up).
//
// What it holds, for the scenario's lifetime:
// - the plug-in object of GetMerSys with all its managers (IMSys::Init), connected over the scripted
//   connection platform (FakeNetPlatform) and driven only through IMSys, as the game client drives it;
// - a game folder in a fresh temporary directory, made the current directory's parent: the map
//   "../Data/map/<name>-3d.nmp" written with the map-file builder from the cells the test gives, and the
//   exception log "../clientexception.log" (ExceptionLog());
// - the fake host (host()): the player's cell and HP, the host's options, the texts the plug-in showed;
// - a manual clock (MerNowMs) that starts where the test says (0, or just below the wrap) and moves only
//   with Advance and Frame, and scripted dice (MerRand);
// - a scripted game server: every frame it decodes what the plug-in sent (Commands()) and answers each move
//   (3011, 3013), hit (3014, 3015, 3018, 3019, 3024, 3025, 3026), spell (3017), work (1007) and turn toward
//   the player (3012) after answer_delay_ms with the text command "+G/x/y" (accepted: a move's target cell,
//   else the companion's cell as the server knows it) or "+FL/x/y" (refused: the cell it knows), or not at
//   all, as the test scripts; ServerSends queues any other message for the next frame.
// One scenario at a time per process (the plug-in's state is process-wide). Not thread-safe.
//
// Typical use: MerScenario game; game.LogIn(10, 10); game.SetPlayer(14, 10); game.RunFor(3000); then read
// game.companion(), game.mgr(), game.Moves().
#pragma once

#include <cstdint>
#include <deque>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "mercenary/host/mer_clock.h"
#include "mercenary/host/mer_sys.h"
#include "mercenary/testing/action_answers.h"
#include "mercenary/testing/fake_mer_host.h"

class CMerActorNode;
class CMerCharacter;
class CMerMap;
class CMerSysMgr;
class CMerWorld;

namespace mer_testing {

struct FakeNetState;

// The plug-in's clock: moves only when told.
struct ManualClock : MerTickSource {
  uint32_t now = 0;
  uint32_t NowMs() override { return now; }
};

// The plug-in's dice: the scripted rolls in order, then `fallback` for every later roll.
class ScriptedDice : public MerRandomSource {
 public:
  int32_t Next() override;
  void Push(std::initializer_list<int32_t> rolls) { rolls_.insert(rolls_.end(), rolls); }
  void set_fallback(int32_t value) { fallback_ = value; }
  int32_t rolled() const { return rolled_; }  // how many rolls the plug-in took

 private:
  std::deque<int32_t> rolls_;
  int32_t fallback_ = 0;
  int32_t rolled_ = 0;
};

enum class ServerAnswer { kAccept, kRefuse, kNone };

// A frame the plug-in sent, decoded, with the tick of the frame in which it was sent.
struct ServerCommand {
  uint32_t tick;
  std::string message;  // header and body; the login line is text without a header
  uint16_t id() const;
  int32_t x() const;    // bytes 0-1 and 2-3: a move's target cell, or the companion's cell
  int32_t y() const;
};

class MerScenario {
 public:
  static constexpr uint32_t kCompanionId = 500;
  static constexpr uint32_t kPlayerId = 900;
  static constexpr uint32_t kMonsterLooks = 20;  // an appearance of race 20: a monster
  static constexpr uint32_t kPlayerLooks = 0;    // race 0: a player

  struct Options {
    int32_t width = 40;
    int32_t height = 40;
    // width x height cell bytes, row by row: 0 free, 0x01 blocked, 0x80 the second obstacle kind. Empty: free.
    std::vector<uint8_t> cells;
    uint32_t start_tick = 0;
    int32_t server_version = 1978;
    uint32_t answer_delay_ms = 40;
    uint32_t frame_ms = 16;
  };

  MerScenario();
  explicit MerScenario(const Options& options);
  ~MerScenario();
  MerScenario(const MerScenario&) = delete;
  MerScenario& operator=(const MerScenario&) = delete;

  // --- the game ---
  // Logs the companion in at (x, y) with its HP and MP: IMSys::Login, then the server's new map (51), the
  // companion's health (53) and its logon (38409), handled in one frame; the player's actor is put back into
  // the pool (51 clears it) at the player's cell.
  void LogIn(int32_t x, int32_t y, int32_t hp = 100, int32_t max_hp = 100, int32_t mp = 100);
  // An actor of the pool standing on (x, y): alive, HP 100 of 100, with the appearance and name given.
  CMerActorNode* PlaceActor(uint32_t id, int32_t x, int32_t y, uint32_t appearance = kMonsterLooks,
                            const char* name = "");
  void MoveActor(uint32_t id, int32_t x, int32_t y);
  void RemoveActor(uint32_t id);
  // The player's cell, as the host reports it and as his actor (kPlayerId) stands in the pool.
  void SetPlayer(int32_t x, int32_t y);
  // A message of the server (header and body), handled at the next frame.
  void ServerSends(const std::string& message);
  // A text command of the server such as "+G/5/6", handled at the next frame.
  void ServerSendsText(const std::string& text);
  // Message 31 about the companion: its maximum HP, the damage and the attacker (appearance 0).
  static std::string StruckMessage(uint16_t max_hp, uint16_t damage, uint32_t attacker, uint32_t stamp = 1);

  // --- the scripted server's answers ---
  void SetAnswer(ServerAnswer answer) { default_answer_ = answer; }  // from now on
  void QueueAnswers(std::initializer_list<ServerAnswer> answers) { answers_.insert(answers_.end(), answers); }
  void set_answer_delay(uint32_t ms) { options_.answer_delay_ms = ms; }
  // The companion's cell as the server knows it (the login cell, then every accepted move's target).
  int32_t server_x() const { return answers_to_.x(); }
  int32_t server_y() const { return answers_to_.y(); }

  // --- time ---
  uint32_t Now() const { return clock_.now; }
  void Advance(uint32_t ms) { clock_.now += ms; }
  // One frame of the host: the clock moves on by `ms` (the frame length when 0), the answers that are due
  // arrive through the socket, IMSys::Tick runs, and the server reads what was sent. Returns the seconds
  // IMSys::Tick took (the plug-in's own work of the frame, for benchmarks).
  double Frame(uint32_t ms = 0);
  void RunFrames(int32_t frames);
  void RunFor(uint32_t ms);
  // Frames until `done` holds (true) or `max_ms` has passed (false).
  template <typename Done>
  bool RunUntil(Done done, uint32_t max_ms) {
    const uint32_t start = Now();
    while (!done()) {
      if (Now() - start >= max_ms) return false;
      Frame();
    }
    return true;
  }

  // --- what the server received ---
  const std::vector<ServerCommand>& Commands() const { return commands_; }
  std::vector<ServerCommand> CommandsWithId(uint16_t id) const;
  std::vector<ServerCommand> Moves() const;  // 3011 and 3013
  void ClearCommands() { commands_.clear(); }

  // --- the plug-in and its doubles ---
  IMSys& sys() { return *sys_; }
  FakeMerHost& host() { return host_; }
  CMerWorld& world();
  CMerCharacter& companion();
  CMerSysMgr& mgr();
  CMerMap& map();
  ScriptedDice& dice() { return dice_; }
  ManualClock& clock() { return clock_; }
  // The exception log's text; empty when nothing was written.
  std::string ExceptionLog() const;
  // Writes another map file into the game folder ("../Data/map/<file>-3d.nmp").
  void WriteMap(const std::string& file, int32_t width, int32_t height, const std::vector<uint8_t>& cells) const;

  static constexpr char kMapName[] = "scene";

 private:
  struct Pending {
    uint32_t due;
    std::string text;
  };
  void Deliver(const std::string& text);
  void ReadSent();
  void Answer(const ServerCommand& command);

  Options options_;
  std::string root_;
  std::string previous_dir_;
  std::shared_ptr<FakeNetState> net_;
  IMSys* sys_ = nullptr;
  FakeMerHost host_;
  ManualClock clock_;
  ScriptedDice dice_;
  std::vector<ServerCommand> commands_;
  std::vector<Pending> pending_;
  std::string inbox_;  // what the server sends at the next frame
  std::deque<ServerAnswer> answers_;
  ServerAnswer default_answer_ = ServerAnswer::kAccept;
  ActionAnswers answers_to_;
};

}  // namespace mer_testing
