// The scripted game around the plug-in object: its folder, clock, dice, host and server.
#include "mercenary/testing/mer_scenario.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <random>
#include <stdexcept>

#include "mercenary/diag/exception_log.h"
#include "mercenary/dll/mer_sys.h"
#include "mercenary/host/mer_process.h"
#include "mercenary/map/mer_map.h"
#include "mercenary/map/testing/map_file_builder.h"
#include "mercenary/movement/mer_sys_mgr.h"
#include "mercenary/net/mer_net.h"
#include "mercenary/testing/action_answers.h"
#include "mercenary/testing/fake_net_platform.h"
#include "mercenary/testing/mer_test_codec.h"
#include "mercenary/world/mer_world.h"

namespace mer_testing {
namespace {

namespace fs = std::filesystem;

// Runs the process-wide plug-in object in a scripted game made of a temporary folder, a
// hand-driven clock, scripted dice, a fake host and a fake connection. The constructor installs
// these and connects; LogIn then feeds the opening server messages. Each Frame advances the clock,
// delivers what the server has due, ticks the plug-in and turns what it wrote into commands, and
// the actions among them queue answers for a later frame. Since the sources, the platform factory
// and the current directory are global, only one scenario may exist at a time, and the destructor
// puts them back.
constexpr uint32_t kFdRead = 1;
constexpr uint32_t kFdConnect = 16;

// The connection's platform comes from a factory without context: the running scenario's state.
std::shared_ptr<FakeNetState>& CurrentNet() {
  static std::shared_ptr<FakeNetState> state;
  return state;
}

std::unique_ptr<MerNetPlatform> MakePlatform() { return std::make_unique<FakeNetPlatform>(CurrentNet()); }

bool g_running = false;  // the plug-in's state is process-wide: one scenario at a time

std::string FreshRoot() {
  // Drawn once per process to keep test processes running side by side apart; the counter
  // separates the scenarios within one process.
  static const unsigned run = std::random_device{}();
  static std::atomic<int> counter{0};
  const fs::path root =
      fs::temp_directory_path() / ("mer_scenario_" + std::to_string(run) + "_" + std::to_string(counter++));
  fs::remove_all(root);
  fs::create_directories(root / "Data" / "map");
  fs::create_directories(root / "Data" / "config");
  fs::create_directories(root / "client");
  return root.string();
}

}  // namespace

// Rolls taken from the fallback are counted too, so `rolled_` tells how often the dice were asked,
// not how many scripted rolls were used.
int32_t ScriptedDice::Next() {
  ++rolled_;
  if (rolls_.empty()) return fallback_;
  const int32_t roll = rolls_.front();
  rolls_.pop_front();
  return roll;
}

uint16_t ServerCommand::id() const { return TestMsgId(message); }
int32_t ServerCommand::x() const { return TestMsgU16(message, 0); }
int32_t ServerCommand::y() const { return TestMsgU16(message, 2); }

MerScenario::MerScenario() : MerScenario(Options()) {}

MerScenario::MerScenario(const Options& options) : options_(options) {
  // Checked before anything global is touched, so a refused second scenario leaves the running one
  // undisturbed.
  if (g_running) throw std::logic_error("one MerScenario at a time");
  // No cells given means a map of width times height zero bytes. The casts come before the
  // multiplication so that it isn't done in 32-bit signed arithmetic.
  if (options_.cells.empty()) {
    options_.cells.assign(static_cast<size_t>(options_.width) * static_cast<size_t>(options_.height), 0);
  }
  root_ = FreshRoot();
  previous_dir_ = fs::current_path().string();
  // The plug-in runs with "client" as its current directory, which puts the Data folder next to
  // it, one level up.
  fs::current_path(fs::path(root_) / "client");
  WriteMap(kMapName, options_.width, options_.height, options_.cells);

  clock_.now = options_.start_tick;
  SetMerTickSource(&clock_);
  SetMerRandomSource(&dice_);
  ResetExceptionLogForTest();
  // Has to be in place before the factory is used, because MakePlatform takes the state from here.
  // The scenario keeps its own reference in `net_` for scripting and reading.
  CurrentNet() = net_ = std::make_shared<FakeNetState>();
  SetMerNetPlatformFactory(&MakePlatform);
  ResetMerNetProcessStateForTest();

  host_.account_name = "acc";
  host_.login_value = 7;
  host_.map_file_name = kMapName;
  host_.player_id = static_cast<int32_t>(kPlayerId);
  host_.player_name = "me";
  host_.options[59] = true;  // pick-up on, as a host without options reads
  host_.options[67] = true;  // targets allowed

  sys_ = MerGetSys();
  if (!sys_) throw std::runtime_error("no plug-in object");
  // A constructor that throws runs no destructor, so the flag is raised only once the plug-in
  // object is there; a failure before this point doesn't block the next scenario.
  g_running = true;
  sys_->SetHost(&host_);
  sys_->Init();
  sys_->SetWindow(reinterpret_cast<void*>(0x10), 0x400, "nm");
  sys_->SetServerVersion(options_.server_version);
  sys_->Connect("127.0.0.1", 7000);
  // No real socket exists to signal the connection, so the connect event is reported by hand, for
  // the socket number that the fake platform hands out.
  sys_->OnSocketMessage(net_->next_socket, kFdConnect);
}

MerScenario::~MerScenario() {
  // Release comes first, while the host, clock, dice and platform are still installed, so the
  // plug-in can use them as it shuts down. Afterwards the pointers to this object's members are
  // withdrawn, since the plug-in object outlives the scenario.
  sys_->Release();
  sys_->SetHost(nullptr);
  sys_->SetServerVersion(0);
  Mer().last_follow_request = 0;
  SetMerNetPlatformFactory(nullptr);
  CurrentNet().reset();
  SetMerRandomSource(nullptr);
  SetMerTickSource(nullptr);
  ResetExceptionLogForTest();
  std::error_code ignored;
  // The current directory lies inside the folder to be removed, and Windows refuses to delete a
  // directory in use, so it is left first. The error codes keep a failed clean-up from throwing
  // out of the destructor.
  fs::current_path(previous_dir_, ignored);
  fs::remove_all(root_, ignored);
  g_running = false;
}

void MerScenario::WriteMap(const std::string& file, int32_t width, int32_t height,
                           const std::vector<uint8_t>& cells) const {
  // Version-5 records of cells without optional fields are one flags byte each.
  std::string bytes = map_files::NmpHeaderBytes(5, width, height);
  bytes.reserve(bytes.size() + cells.size());
  // Only bits 0x80 and 0x01 are kept: a cell of 0x83 is written as 0x81. Other bits would no
  // longer describe a record of a single byte.
  for (uint8_t cell : cells) bytes.push_back(static_cast<char>(cell & 0x81));
  std::ofstream out(fs::path(root_) / "Data" / "map" / (file + "-3d.nmp"), std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A log that was never written reads as an empty string, so a test can simply compare with "".
std::string MerScenario::ExceptionLog() const {
  std::ifstream in(fs::path(root_) / "clientexception.log", std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

CMerWorld& MerScenario::world() { return *Mer().world; }
CMerCharacter& MerScenario::companion() { return Mer().world->m_Companion; }
CMerSysMgr& MerScenario::mgr() { return *Mer().mgr; }
CMerMap& MerScenario::map() { return *Mer().map; }

// The three messages are queued and arrive together, in this order, in the one Frame below.
// Coordinates and points travel as 16-bit values, so larger arguments would be cut.
void MerScenario::LogIn(int32_t x, int32_t y, int32_t hp, int32_t max_hp, int32_t mp) {
  sys_->Login();
  const uint32_t id = kCompanionId;
  ServerSends(TestMessage(static_cast<int32_t>(id), 51, static_cast<uint16_t>(x), static_cast<uint16_t>(y), 0, kMapName));
  ServerSends(TestMessage(static_cast<int32_t>(id), 53, static_cast<uint16_t>(hp), static_cast<uint16_t>(mp),
                          static_cast<uint16_t>(max_hp)));
  ServerSends(TestMessage(0, 38409));
  answers_to_.SetCell(x, y);
  Frame();
  // Message 53 as built here carries HP, MP and maximum HP, so the maximum MP is set directly,
  // after the frame has processed the message.
  companion().m_nMaxMP = mp;
  SetPlayer(host_.player_x, host_.player_y);
}

// Returns null when the pool gives no node. Otherwise the actor stands there alive with 100 of 100
// HP, and its position is written to the node as well as to the pool.
CMerActorNode* MerScenario::PlaceActor(uint32_t id, int32_t x, int32_t y, uint32_t appearance, const char* name) {
  CMerActorNode* actor = world().m_Pool.MoveActor(x, y, id);
  if (!actor) return nullptr;
  actor->m_nX = x;
  actor->m_nY = y;
  actor->m_dwAppearance = appearance;
  actor->m_nHP = actor->m_nMaxHP = 100;
  actor->m_btDead = 0;
  actor->SetName(name);
  return actor;
}

void MerScenario::MoveActor(uint32_t id, int32_t x, int32_t y) {
  if (CMerActorNode* actor = world().m_Pool.MoveActor(x, y, id)) {
    actor->m_nX = x;
    actor->m_nY = y;
  }
}

void MerScenario::RemoveActor(uint32_t id) { world().m_Pool.RemoveActor(id); }

void MerScenario::SetPlayer(int32_t x, int32_t y) {
  host_.player_x = x;
  host_.player_y = y;
  // The host's answers change in any case; without a world, or with a negative coordinate, the
  // actor pool is left alone.
  if (!Mer().world || x < 0 || y < 0) return;
  if (world().m_Pool.FindActor(kPlayerId)) {
    MoveActor(kPlayerId, x, y);
  } else {
    PlaceActor(kPlayerId, x, y, kPlayerLooks, host_.player_name);
  }
}

// Nothing is delivered yet: texts queued between two frames are joined and reach the plug-in as
// one chunk at the next Frame.
void MerScenario::ServerSends(const std::string& message) { inbox_ += TestFrame(message); }

void MerScenario::ServerSendsText(const std::string& text) { inbox_ += "#" + text + "!"; }

std::string MerScenario::StruckMessage(uint16_t max_hp, uint16_t damage, uint32_t attacker, uint32_t stamp) {
  return TestMessage(static_cast<int32_t>(kCompanionId), 31, 0, max_hp, damage,
                     TestU32(0) + TestU32(0) + TestU32(attacker) + TestU32(stamp));
}

// An empty text raises no read event, since the plug-in would otherwise be told to read when
// nothing was added.
void MerScenario::Deliver(const std::string& text) {
  if (text.empty()) return;
  net_->reads.push_back(text);
  sys_->OnSocketMessage(net_->next_socket, kFdRead);
}

// Passing 0 means the configured frame length. The returned seconds cover the Tick call alone, on
// the real clock, without delivery or the reading of commands.
double MerScenario::Frame(uint32_t ms) {
  clock_.now += ms ? ms : options_.frame_ms;
  // The inbox is emptied before delivery, so text queued from here on waits for the next frame.
  // Answers that have come due follow the inbox text.
  std::string due = inbox_;
  inbox_.clear();
  for (auto it = pending_.begin(); it != pending_.end();) {
    if (MerReached(clock_.now, it->due)) {
      due += it->text;
      it = pending_.erase(it);
    } else {
      ++it;
    }
  }
  Deliver(due);
  const auto start = std::chrono::steady_clock::now();
  sys_->Tick();
  const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
  ReadSent();
  return spent.count();
}

void MerScenario::RunFrames(int32_t frames) {
  for (int32_t i = 0; i < frames; ++i) Frame();
}

// Runs whole frames, so it may overshoot: 100 ms in frames of 40 ms ends after three frames, at
// 120. The frame length must be above 0, or the loop would not end.
void MerScenario::RunFor(uint32_t ms) {
  const uint32_t start = Now();
  while (Now() - start < ms) Frame();
}

void MerScenario::ReadSent() {
  for (const SentFrame& frame : TestSplitSent(&net_->written)) {
    commands_.push_back(ServerCommand{clock_.now, frame.message});
    Answer(commands_.back());
  }
}

// Commands that aren't actions use up no scripted answer. An action takes the next one, or the
// default when the script is empty; kNone is used up as well but sends nothing.
void MerScenario::Answer(const ServerCommand& command) {
  if (!ActionAnswers::IsAction(command.message)) return;
  ServerAnswer answer = default_answer_;
  if (!answers_.empty()) {
    answer = answers_.front();
    answers_.pop_front();
  }
  if (answer == ServerAnswer::kNone) return;
  const std::string text = answers_to_.Answer(command.message, answer == ServerAnswer::kAccept);
  // Frame looks through the pending answers before it ticks, so even a delay of 0 arrives one
  // frame later. With a delay of 100 and frames of 40, an action read at 1000 is answered at 1120.
  pending_.push_back(Pending{clock_.now + options_.answer_delay_ms, text});
}

std::vector<ServerCommand> MerScenario::CommandsWithId(uint16_t id) const {
  std::vector<ServerCommand> found;
  for (const ServerCommand& command : commands_) {
    // The size is tested first because id() reads from inside the message; shorter ones are
    // skipped.
    if (command.message.size() >= 12 && command.id() == id) found.push_back(command);
  }
  return found;
}

std::vector<ServerCommand> MerScenario::Moves() const {
  std::vector<ServerCommand> moves;
  for (const ServerCommand& command : commands_) {
    if (command.message.size() >= 12 && (command.id() == 3011 || command.id() == 3013)) moves.push_back(command);
  }
  return moves;
}

}  // namespace mer_testing
