// Retinue.dll end to end under Wine: the test host program plays the game client (loads the real plug-in
// by ordinal 44, forwards the socket notifications, ticks every frame) against a fake game server on
// 127.0.0.1 run by this test. The server checks what arrives, installs the host's codec through message
// 808, sends text commands, a "$" frame and staged downloads, and closes; the host's callbacks, the plug-in's
// debugger texts and the test mirror's records come back in order on the host's debugger output.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "common/windows_lean.h"
#include "mercenary/map/testing/map_file_builder.h"
#include "mercenary/testing/action_answers.h"
#include "mercenary/testing/digest_hex.h"
#include "mercenary/testing/fake_game_server_win.h"
#include "mercenary/testing/item_lists.h"
#include "mercenary/testing/mer_test_codec.h"
#include "mercenary/testing/test_codec_blobs.h"
#include "testing/debug_capture_win.h"
#include "testing/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using mer_testing::SentFrame;
using mer_testing::Shifted;
using mer_testing::ShiftBlob;
using mer_testing::TestEncode6;
using mer_testing::TestFrame;
using mer_testing::TestMessage;

// The game's folders: the client program in host/, the plug-in in plugin/, the working directory client/.
// With a mirror, the real one lies beside the plug-in and a decoy beside the program (where a load by bare
// name would find it first).
struct GameFolders {
  testing_support::TempDir root;
  std::string host_exe, plugin, work;

  explicit GameFolders(bool with_mirror) {
    const fs::path host = root.MakeDir("host"), plugin_dir = root.MakeDir("plugin");
    work = root.MakeDir("client").string();
    const auto copy = [](const std::string& name, const fs::path& to) {
      fs::copy_file(testing_support::BesideTestBinary(name), to, fs::copy_options::overwrite_existing);
    };
    copy("mer_test_host.exe", host / "mer_test_host.exe");
    copy("Retinue.dll", plugin_dir / "Retinue.dll");
    if (with_mirror) {
      copy("mer_test_mirror.dll", plugin_dir / "clientzub.dll");
      copy("mer_test_mirror.dll", host / "clientzub.dll");
    }
    root.Write("plugin/Retinue.ini", "[TrustedCodecs]\nshift=" + mer_testing::Sha256Hex(ShiftBlob()) + "\n");
    host_exe = (host / "mer_test_host.exe").string();
    plugin = (plugin_dir / "Retinue.dll").string();
  }
};

// What the server saw, checked after the run.
struct ServerLog {
  bool accepted = false;
  std::vector<SentFrame> frames;
  bool complete = false;
};

// The server's side of the "spine" scenario.
void RunSpineServer(mer_testing::FakeGameServer* server, ServerLog* log) {
  constexpr uint32_t kWait = 10000;
  log->accepted = server->Accept(kWait);
  if (!log->accepted) return;
  auto read = [&](size_t count) { return server->ReadFrames(count, kWait, &log->frames); };
  if (!read(1)) return;  // 24247 from the host's first frame
  // Message 808 sub-command 0, split over two sends: the host's codec goes in.
  const std::string setup = TestFrame(TestMessage(0, 808));
  server->Send(setup.substr(0, 7));
  server->Send(setup.substr(7));
  if (!read(1)) return;  // its acknowledgement, through the new encoder
  // Text commands and a frame for the new decoder.
  server->Send("#+PWR!*#+G/5/6!$" + TestEncode6(Shifted(TestMessage(11, 3082, 0, 0, 0, "raw"), 3)) + "!");
  // A staged download of a listed block, then of an unlisted one.
  const std::string listed = ShiftBlob();
  server->Send("%1" + TestEncode6(listed.substr(0, 40)) + "!");
  if (!read(1)) return;
  server->Send("%%" + TestEncode6(listed.substr(40)) + "!");
  if (!read(1)) return;
  const std::string unlisted = mer_testing::NoDecoderBlob();
  server->Send("%1" + TestEncode6(unlisted.substr(0, 10)) + "!%%" + TestEncode6(unlisted.substr(10)) + "!");
  if (!read(2)) return;
  server->CloseClient();
  log->complete = true;
}

struct GameRun {
  testing_support::DebugCapture capture;
  ServerLog server;
  std::vector<std::string> Lines(const std::string& prefix) const {
    std::vector<std::string> lines;
    for (const std::string& out : capture.outputs) {
      if (out.compare(0, prefix.size(), prefix) == 0) lines.push_back(out);
    }
    return lines;
  }
  bool Has(const std::string& line) const {
    return std::find(capture.outputs.begin(), capture.outputs.end(), line) != capture.outputs.end();
  }
  // Position of a line in the output; -1 when missing.
  int At(const std::string& line) const {
    const auto it = std::find(capture.outputs.begin(), capture.outputs.end(), line);
    return it == capture.outputs.end() ? -1 : static_cast<int>(it - capture.outputs.begin());
  }
};

GameRun RunScenario(const GameFolders& folders, const char* scenario,
                    const std::function<void(mer_testing::FakeGameServer*, ServerLog*)>& script) {
  GameRun run;
  mer_testing::FakeGameServer server;
  std::thread peer([&] { script(&server, &run.server); });
  run.capture = testing_support::RunCapturingDebugOutput(
      folders.host_exe, "\"" + folders.plugin + "\" " + std::to_string(server.port()) + " " + scenario, folders.work,
      40000);
  server.CloseClient();
  peer.join();
  return run;
}

// The host's map "m0": 200 x 200 free cells.
void WriteOpenMap(const GameFolders& folders) {
  folders.root.Write("Data/map/m0-3d.nmp", map_files::NmpFile5(200, 200, std::vector<uint8_t>(200 * 200, 0)));
}

std::string Frame(char counter, const std::string& message) { return "#" + std::string(1, counter) + TestEncode6(message) + "!"; }

// Reads what the plug-in sends for up to `limit_ms`, keeping every frame in the log and handing it to
// `on_frame`; once that returns true the server closes the connection and the run is complete.
template <typename OnFrame>
void ServeUntil(mer_testing::FakeGameServer* server, ServerLog* log, DWORD limit_ms, OnFrame on_frame) {
  const DWORD start = GetTickCount();
  while (GetTickCount() - start < limit_ms) {
    std::vector<SentFrame> more;
    server->ReadFrames(1, 20, &more);
    for (const SentFrame& frame : more) {
      log->frames.push_back(frame);
      if (on_frame(frame)) {
        server->CloseClient();
        log->complete = true;
        return;
      }
    }
  }
}

TEST(RetinueEndToEnd, SpineTalksToTheGameServer) {
  GameFolders folders(/*with_mirror=*/true);
  const GameRun run = RunScenario(folders, "spine", &RunSpineServer);
  ASSERT_TRUE(run.capture.started);
  EXPECT_FALSE(run.capture.timed_out);
  EXPECT_EQ(0u, run.capture.exit_code);
  EXPECT_TRUE(run.server.accepted);
  EXPECT_TRUE(run.server.complete);

  // What the server received: the counter digits in order, the codec switching in after 808.
  const auto& frames = run.server.frames;
  ASSERT_EQ(6u, frames.size());
  EXPECT_EQ('1', frames[0].counter);
  EXPECT_EQ(TestMessage(0, 24247), frames[0].message);
  EXPECT_EQ('2', frames[1].counter);
  EXPECT_EQ(TestMessage(-1, 1810), Shifted(frames[1].message, -3));
  EXPECT_EQ(TestMessage(1, 1810), Shifted(frames[2].message, -3));
  EXPECT_EQ(TestMessage(-1, 1810), Shifted(frames[3].message, -3));
  EXPECT_EQ(TestMessage(1, 1810), Shifted(frames[4].message, -3));
  EXPECT_EQ(TestMessage(0, 1813), Shifted(frames[5].message, -3)) << "the unlisted block is refused";

  // The host's view, in order.
  const std::vector<std::string> host = run.Lines("host:");
  EXPECT_EQ((std::vector<std::string>{"host:same object", "host:version 20071001", "host:connect pending",
                                      "host:connected", "host:call GetCodecBlob", "host:call OnRawMessage",
                                      "host:call OnLogout", "host:logout 0 1", "host:disconnected",
                                      "host:plug-in object freed", "host:unloaded"}),
            host)
      << "the raw message reaches the host; the server's close is a lost connection";

  // The mirror was loaded from the plug-in's folder, never the decoy beside the program, and saw every
  // frame as the plug-in knows it (before the dynamic encoder, after the decoder).
  EXPECT_TRUE(run.Lines("zub host").empty());
  const std::vector<std::string> zub = run.Lines("zub plugin");
  const std::string m3082 = "#" + TestEncode6(TestMessage(11, 3082, 0, 0, 0, "raw")) + "!";
  const std::vector<std::string> expected_zub = {
      "zub plugin send " + Frame('1', TestMessage(0, 24247)),
      "zub plugin recv #" + TestEncode6(TestMessage(0, 808)) + "!",
      "zub plugin send " + Frame('2', TestMessage(-1, 1810)),
      "zub plugin recv #+PWR!",
      "zub plugin recv #+G/5/6!",
      "zub plugin recv " + m3082,
      "zub plugin send " + Frame('3', TestMessage(1, 1810)),
      "zub plugin send " + Frame('4', TestMessage(-1, 1810)),
      "zub plugin send " + Frame('5', TestMessage(1, 1810)),
      "zub plugin send " + Frame('6', TestMessage(0, 1813)),
  };
  EXPECT_EQ(expected_zub, zub);

  // The accepted staged download announced itself, after the text commands and before the end.
  const int staged = run.At("元神设置了新的分次加解密算法\n");
  EXPECT_GT(staged, run.At("zub plugin recv #+PWR!"));
  EXPECT_LT(staged, run.At("host:disconnected"));
  EXPECT_FALSE(folders.root.Exists("clientexception.log"));
}

TEST(RetinueEndToEnd, WithoutTheMirrorLibraryTheGameGoesOn) {
  GameFolders folders(/*with_mirror=*/false);
  const GameRun run = RunScenario(folders, "spine", &RunSpineServer);
  EXPECT_EQ(0u, run.capture.exit_code);
  EXPECT_TRUE(run.server.complete);
  EXPECT_EQ(6u, run.server.frames.size());
  EXPECT_TRUE(run.Lines("zub").empty());
  EXPECT_TRUE(run.Has("host:unloaded"));
}

// The server's side of the "commands" scenario: the login line, three commands, then the plug-in closes.
void RunCommandsServer(mer_testing::FakeGameServer* server, ServerLog* log) {
  log->accepted = server->Accept(10000);
  if (!log->accepted || !server->ReadFrames(4, 10000, &log->frames)) return;
  std::string rest;
  log->complete = server->ReadUntilClosed(10000, &rest) && rest.empty();
}

TEST(RetinueEndToEnd, HostCommandsReachTheServer) {
  GameFolders folders(/*with_mirror=*/false);
  const GameRun run = RunScenario(folders, "commands", &RunCommandsServer);
  EXPECT_EQ(0u, run.capture.exit_code);
  EXPECT_TRUE(run.server.complete) << "the plug-in closes after the dismiss";
  const auto& frames = run.server.frames;
  ASSERT_EQ(4u, frames.size());
  EXPECT_EQ('1', frames[0].counter);
  EXPECT_EQ("&*acc/nm/7/20090925/0", frames[0].message);
  EXPECT_EQ(TestMessage(0, 3030, 0, 0, 0, "a b"), frames[1].message);
  EXPECT_EQ(TestMessage(1234, 1003, 5, 0, 0, "剑"), frames[2].message);
  EXPECT_EQ(TestMessage(0, 1009), frames[3].message);
  EXPECT_EQ('4', frames[3].counter);
  EXPECT_EQ((std::vector<std::string>{"host:same object", "host:version 20071001", "host:connect pending",
                                      "host:connected", "host:call GetAccountName", "host:call GetLoginValue",
                                      "host:call OnLogout", "host:logout 0 1", "host:disconnected",
                                      "host:plug-in object freed", "host:unloaded"}),
            run.Lines("host:"));
}

// --- the world as the host sees it ---

std::string LE16(uint32_t v) { return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8 & 0xFF)}; }
std::string LE32(uint32_t v) { return LE16(v & 0xFFFF) + LE16(v >> 16); }

// Message 10 about a monster (race 20) coming into view at (x, y) with `hp` percent and "name/camp".
std::string Appears(int32_t id, uint16_t x, uint16_t y, uint16_t hp, const std::string& name_and_camp) {
  return TestMessage(id, 10, x, y, 4, LE32(20) + LE16(3) + LE16(0) + LE16(hp) + LE16(0) + name_and_camp +
                                          std::string(1, '\0') + LE16(0) + std::string(3, '\0'));
}
std::string Struck(int32_t id, uint16_t hp, uint32_t stamp) {
  return TestMessage(id, 31, hp, 0, 0, LE32(20) + std::string(8, '\0') + LE32(stamp));
}
std::string Said(const std::string& text) { return TestMessage(0, 3030, 0, 0, 0, text); }

const char kWolf[] = "狼";
const char kDeer[] = "鹿";
const char kDeathChat[] = "元神分身受到猛烈攻击，回到你的身体开始沉睡！";

// The server's side of the "world" scenario: a map change, actors coming into view, struck, moving and
// leaving, ground items; after each step it waits for what the host says it sees.
void RunWorldServer(mer_testing::FakeGameServer* server, ServerLog* log) {
  constexpr uint32_t kWait = 10000;
  log->accepted = server->Accept(kWait);
  if (!log->accepted) return;
  auto step = [&](const std::vector<std::string>& messages, size_t answers) {
    std::string text;
    for (const std::string& m : messages) text += TestFrame(m);
    return server->Send(text) && server->ReadFrames(answers, kWait, &log->frames);
  };
  const int32_t companion = 500;
  if (!step({TestMessage(companion, 51, 100, 100, 0, "0"), TestMessage(companion, 9, 100, 100, 2, LE32(0))}, 1)) return;
  if (!step({TestMessage(0, 38409)}, 2)) return;
  if (!step({Appears(1002, 103, 101, 90, std::string(kWolf) + "/2")}, 1)) return;
  if (!step({Appears(1001, 105, 102, 80, kDeer)}, 1)) return;
  if (!step({Struck(1001, 40, 7)}, 1)) return;
  if (!step({Struck(1001, 10, 7), TestMessage(1001, 6, 106, 102, 2, LE32(20))}, 1)) return;
  if (!step({TestMessage(77, 610, 104, 100, 1, "金币"), TestMessage(78, 610, 104, 100, 2, "x"), TestMessage(77, 611),
             TestMessage(1001, 170, 120, 102, 0)},
            1)) {
    return;
  }
  if (!step({TestMessage(1002, 34, 103, 101, 0, LE32(20))}, 1)) return;
  if (!step({TestMessage(companion, 34, 100, 100, 0, LE32(0))}, 1)) return;
  server->CloseClient();
  log->complete = true;
}

TEST(RetinueEndToEnd, TheHostSeesTheWorldTheServerReports) {
  GameFolders folders(/*with_mirror=*/false);
  const GameRun run = RunScenario(folders, "world", &RunWorldServer);
  EXPECT_EQ(0u, run.capture.exit_code);
  EXPECT_TRUE(run.server.complete);
  const std::string wolf = std::string("1002 ") + kWolf + " 103,101 90.0";
  const std::string deer = std::string("1001 ") + kDeer;
  // The map "0" asks for the second object list, on the map change and again at the logon; every other
  // frame is what the host saw, through GetTargetInfo after it chose its targets.
  std::vector<std::string> frames;
  for (const SentFrame& frame : run.server.frames) frames.push_back(frame.message);
  EXPECT_EQ((std::vector<std::string>{TestMessage(0, 866), TestMessage(0, 866), Said("logon none"), Said(wolf),
                                      Said(deer + " 105,102 80.0"), Said(deer + " 105,102 40.0"),
                                      Said(deer + " 106,102 40.0"), Said(wolf), Said("none"),
                                      Said(std::string("chat ") + kDeathChat)}),
            frames)
      << "the assist target until the player's target appears; a repeated strike stamp is ignored; an actor "
         "out of view and a dead one are gone";
  // The callbacks of the plug-in's own making; the target queries answer GetTargetInfo on every frame, and
  // each ground item asks whether the host picks by its flags.
  std::vector<std::string> host;
  for (const std::string& line : run.Lines("host:call")) {
    if (line != "host:call GetPlayerId" && line != "host:call AreTargetsAllowed" && line != "host:call GetPlayerName") {
      host.push_back(line);
    }
  }
  EXPECT_EQ((std::vector<std::string>{"host:call GetMapFileName", "host:call OnLogon", "host:call IsPickByHostFlags",
                                      "host:call IsPickByHostFlags", "host:call ShowChat", "host:call OnLogout"}),
            host);
  EXPECT_TRUE(run.Has("倒退一步\n"));
  EXPECT_TRUE(run.Has("host:unloaded"));
  EXPECT_FALSE(folders.root.Exists("clientexception.log"));
  EXPECT_FALSE(folders.root.Exists("client/clientexception.log"));
}

// --- the companion as the host reads it ---

const char kAttributesLine[] = "char 500 元神 12,34 bag 刀,药,符 equip 1:剑 colour -16711936";

// The server's side of the "attributes" scenario: the login line, then the companion's map, name and logon,
// its bag (compressed), equipment (compressed, a sword with a raised attribute), one more item and its
// cell; it waits until the host says it sees all of it.
void RunAttributesServer(mer_testing::FakeGameServer* server, ServerLog* log) {
  log->accepted = server->Accept(10000);
  if (!log->accepted || !server->ReadFrames(1, 10000, &log->frames)) return;  // the login line
  const int32_t companion = 500;
  std::string sword = mer_testing::ItemRecord("剑", 63, 5, 61, 900);
  sword[58] = 0x10;  // attribute 0 raised
  std::string script;
  for (const std::string& m :
       {TestMessage(companion, 51, 100, 100, 0, "m"), TestMessage(companion, 42, 7, 0, 0, "元神"), TestMessage(0, 38409),
        TestMessage(0, 201, 1, 0, 0, mer_testing::Deflate(mer_testing::ItemRecord("刀", 61) + mer_testing::ItemRecord("药", 62))),
        TestMessage(0, 621, 1, 0, 0, mer_testing::Deflate(mer_testing::EquipEntry(1, sword))),
        TestMessage(0, 200, 0, 0, 0, mer_testing::ItemRecord("符", 64, 34)),
        TestMessage(companion, 9, 12, 34, 2, LE32(0))}) {
    script += TestFrame(m);
  }
  if (!server->Send(script)) return;
  ServeUntil(server, log, 10000, [](const SentFrame& frame) { return frame.message == Said(kAttributesLine); });
}

TEST(RetinueEndToEnd, TheHostReadsTheCompanionsItemsThroughTheAttributeView) {
  GameFolders folders(/*with_mirror=*/false);
  const GameRun run = RunScenario(folders, "attributes", &RunAttributesServer);
  EXPECT_EQ(0u, run.capture.exit_code);
  EXPECT_TRUE(run.server.complete) << "the host saw the companion's items, cell and colours";
  EXPECT_TRUE(run.Has(std::string("host:attributes ") + kAttributesLine));
  // The new item of kind 34 clears the status text and is announced.
  std::vector<std::string> host;
  for (const std::string& line : run.Lines("host:call")) {
    if (line != "host:call GetPlayerId" && line != "host:call GetPlayerName") host.push_back(line);
  }
  EXPECT_EQ((std::vector<std::string>{"host:call GetAccountName", "host:call GetLoginValue", "host:call GetMapFileName",
                                      "host:call OnLogon", "host:call ShowStatus", "host:call ShowFoundText",
                                      "host:call OnLogout"}),
            host);
  EXPECT_TRUE(run.Has("host:unloaded"));
  EXPECT_FALSE(folders.root.Exists("clientexception.log"));
}

// --- the companion's numbers, the server's queries and the end of the stay ---

constexpr uint8_t kWarrior = 0, kCaster = 1;  // the jobs as message 52 gives them

// Message 52: gold 123456, the job, level 47, HP 240 of 280, MP 260 of 300, experience 3600 of 4000.
std::string Abilities(uint8_t job = kWarrior) {
  std::string body(44, '\0');
  const auto put16 = [&body](size_t at, uint16_t v) { body.replace(at - 12, 2, LE16(v)); };
  const auto put32 = [&body](size_t at, uint32_t v) { body.replace(at - 12, 4, LE32(v)); };
  put16(12, 47);
  put16(24, 240);
  put16(26, 260);
  put16(28, 280);
  put16(30, 300);
  put32(36, 3600);
  put32(40, 4000);
  return TestMessage(123456, 52, job, 0, 0, body);
}

// A magic wire record of 91 bytes (server version 1978 and later) with an id and a one-letter name.
std::string MagicRecord(uint16_t id) {
  std::string r(91, '\0');
  r.replace(8, 2, LE16(id));
  r[10] = 1;
  r[11] = 'm';
  return r;
}

const char kStateLine[] = "state level 47 hp 240/280 mp 260/300 gold 123456 exp 3600/4000 buffs 3 magic 12";
const char kRichLine[] = "state level 47 hp 240/280 mp 260/300 gold 999 exp 3600/4000 buffs 3 magic 12";

struct QueryLog {
  int answers_before_rich = -1;  // the 1018s the server had when the host saw the new gold
};
QueryLog g_queries;

// The server's side of the "state" scenario: the login line, the companion's map and logon, its abilities,
// magic list (magic 12 sets buff 0x02) and "+PWR" (buff 0x01); once the host says it sees them, two queries
// 658 and a gold change; once the host sees the gold, the server closes the connection.
void RunStateServer(mer_testing::FakeGameServer* server, ServerLog* log) {
  g_queries = QueryLog();
  log->accepted = server->Accept(10000);
  if (!log->accepted || !server->ReadFrames(1, 10000, &log->frames)) return;  // the login line
  const int32_t companion = 500;
  std::string script;
  for (const std::string& m : {TestMessage(companion, 51, 100, 100, 0, "m"), TestMessage(0, 38409), Abilities(),
                               TestMessage(0, 211, 0, 0, 0, MagicRecord(12))}) {
    script += TestFrame(m);
  }
  if (!server->Send(script + "#+PWR!")) return;
  int answers = 0;
  bool asked = false;
  ServeUntil(server, log, 10000, [&](const SentFrame& frame) {
    if (frame.message == TestMessage(0, 1018)) ++answers;
    if (frame.message == Said(kStateLine) && !asked) {
      asked = true;
      server->Send(TestFrame(TestMessage(0, 658)) + TestFrame(TestMessage(0, 658)) + TestFrame(TestMessage(999, 653)));
    }
    if (frame.message != Said(kRichLine)) return false;
    // The answers to both queries went out before the host read the gold of the message after them.
    g_queries.answers_before_rich = answers;
    return true;
  });
}

TEST(RetinueEndToEnd, TheHostReadsTheCompanionsNumbersAndHearsTheLogoutOnALostConnection) {
  GameFolders folders(/*with_mirror=*/false);
  const GameRun run = RunScenario(folders, "state", &RunStateServer);
  EXPECT_EQ(0u, run.capture.exit_code);
  EXPECT_TRUE(run.server.complete) << "the host saw the companion's numbers through its attribute view";
  EXPECT_TRUE(run.Has(std::string("host:") + kStateLine));
  EXPECT_EQ(2, g_queries.answers_before_rich) << "one 1018 for each 658";
  int answers = 0;
  for (const SentFrame& frame : run.server.frames) answers += frame.message == TestMessage(0, 1018) ? 1 : 0;
  EXPECT_EQ(2, answers);
  // The server's close is a lost connection: the host hears the logout (0, 1), before the plug-in reports
  // itself disconnected.
  const int logout = run.At("host:logout 0 1");
  EXPECT_GE(logout, 0);
  EXPECT_LT(logout, run.At("host:disconnected"));
  EXPECT_EQ(1u, run.Lines("host:logout").size());
  EXPECT_TRUE(run.Has("host:unloaded"));
  EXPECT_FALSE(folders.root.Exists("clientexception.log"));
}

// --- the companion follows the player ---

constexpr int32_t kFollowCompanion = 500;
constexpr int32_t kFollowEndX = 110, kFollowY = 100;  // where the host's player stops

struct FollowLog {
  std::vector<SentFrame> moves;
  std::vector<DWORD> move_times;  // when each move arrived
  bool told_stop = false;         // the host said the player stopped
  int32_t x = 100, y = 100;       // the companion's cell as the server knows it
};
FollowLog g_follow;

// The server's side of the "follow" scenario: the companion's map, health and logon, then every move
// answered at once with "+G" until the player has stopped and the companion stands beside him.
void RunFollowServer(mer_testing::FakeGameServer* server, ServerLog* log) {
  g_follow = FollowLog();
  log->accepted = server->Accept(10000);
  if (!log->accepted || !server->ReadFrames(1, 10000, &log->frames)) return;  // the login line
  server->Send(TestFrame(TestMessage(kFollowCompanion, 51, 100, 100, 0, "m")) +
               TestFrame(TestMessage(kFollowCompanion, 53, 100, 0, 100)) + TestFrame(TestMessage(0, 38409)));
  mer_testing::ActionAnswers answers(100, 100);
  const DWORD start = GetTickCount();
  while (GetTickCount() - start < 25000) {
    std::vector<SentFrame> more;
    server->ReadFrames(1, 20, &more);
    for (const SentFrame& frame : more) {
      log->frames.push_back(frame);
      if (frame.message == Said("player 110,100")) g_follow.told_stop = true;
      if (!mer_testing::ActionAnswers::IsMove(frame.message)) continue;
      g_follow.moves.push_back(frame);
      g_follow.move_times.push_back(GetTickCount());
      server->Send(answers.Answer(frame.message));
      g_follow.x = answers.x();
      g_follow.y = answers.y();
    }
    if (g_follow.told_stop && std::abs(g_follow.x - kFollowEndX) <= 1 && std::abs(g_follow.y - kFollowY) <= 1) {
      server->CloseClient();
      log->complete = true;
      return;
    }
  }
}

TEST(RetinueEndToEnd, TheCompanionFollowsTheWalkingPlayer) {
  GameFolders folders(/*with_mirror=*/false);
  WriteOpenMap(folders);
  const GameRun run = RunScenario(folders, "follow", &RunFollowServer);
  EXPECT_EQ(0u, run.capture.exit_code);
  EXPECT_TRUE(run.server.complete) << "the companion reached the player";
  EXPECT_TRUE(run.Has("host:player 110,100"));
  ASSERT_GE(g_follow.moves.size(), 4u);
  // Each move starts where the last one ended and goes at most a run's two cells; never onto the player.
  int32_t x = 100, y = 100;
  for (size_t i = 0; i < g_follow.moves.size(); ++i) {
    SCOPED_TRACE(i);
    const std::string& m = g_follow.moves[i].message;
    const int32_t tx = mer_testing::TestMsgU16(m, 0), ty = mer_testing::TestMsgU16(m, 2);
    EXPECT_LE(std::max(std::abs(tx - x), std::abs(ty - y)), mer_testing::TestMsgId(m) == 3013 ? 2 : 1);
    EXPECT_FALSE(tx == kFollowEndX && ty == kFollowY);
    x = tx;
    y = ty;
    // Paced 620 ms apart by the plug-in; the loopback may bunch arrivals by a few milliseconds.
    if (i) {
      EXPECT_GE(g_follow.move_times[i] - g_follow.move_times[i - 1], 580u);
    }
  }
  EXPECT_TRUE(run.Has("host:unloaded"));
  EXPECT_FALSE(folders.root.Exists("clientexception.log"));
}

// --- the companion decides ---

constexpr int32_t kMonsterId = 3001;
constexpr int32_t kItemId = 4001;
constexpr int32_t kPlayerX = 104, kPlayerY = 100;
constexpr int32_t kItemX = 103, kItemY = 102;

struct CompanionLog {
  std::vector<std::string> events;  // "move", "hit <id>", "pick <x>,<y>", in arrival order
  int32_t x = 100, y = 100;         // the companion's cell as the server knows it
};
CompanionLog g_companion;

bool BesidePlayer(int32_t x, int32_t y) { return std::abs(x - kPlayerX) <= 1 && std::abs(y - kPlayerY) <= 1; }

// The server's side of the "companion" scenario. The companion logs in at (100, 100), four cells from the
// player: once it stands beside him, a monster comes into view beside it and strikes it; at the first hit
// back the monster dies; then an item is dropped two cells from the companion; once it asks for the item,
// the server hands it over and takes it off the ground; once the companion is beside the player again the
// server closes. Every action is answered at once ("+G").
void RunCompanionServer(mer_testing::FakeGameServer* server, ServerLog* log) {
  g_companion = CompanionLog();
  log->accepted = server->Accept(10000);
  if (!log->accepted || !server->ReadFrames(1, 10000, &log->frames)) return;  // the login line
  server->Send(TestFrame(TestMessage(kFollowCompanion, 51, 100, 100, 0, "m")) +
               TestFrame(TestMessage(kFollowCompanion, 53, 100, 0, 100)) + TestFrame(TestMessage(0, 38409)));
  enum Stage { kFollowing, kFighting, kPicking, kReturning } stage = kFollowing;
  mer_testing::ActionAnswers answers(100, 100);
  const DWORD start = GetTickCount();
  while (GetTickCount() - start < 25000) {
    std::vector<SentFrame> more;
    server->ReadFrames(1, 20, &more);
    std::string reply;
    for (const SentFrame& frame : more) {
      log->frames.push_back(frame);
      const std::string& m = frame.message;
      if (m.size() < 12) continue;
      const uint16_t id = mer_testing::TestMsgId(m);
      if (mer_testing::ActionAnswers::IsMove(m)) g_companion.events.push_back("move");
      if (id == 3014) g_companion.events.push_back("hit " + std::to_string(mer_testing::TestMsgI32(m, 0)));
      if (id == 1001) {
        g_companion.events.push_back("pick " + std::to_string(mer_testing::TestMsgU16(m, 6)) + "," +
                                     std::to_string(mer_testing::TestMsgU16(m, 8)));
      }
      reply += answers.Answer(m);
      g_companion.x = answers.x();
      g_companion.y = answers.y();
      if (stage == kFighting && id == 3014) {
        reply += TestFrame(TestMessage(kMonsterId, 34, 0, 0, 0, LE32(20)));
        stage = kPicking;
        reply += TestFrame(TestMessage(kItemId, 610, kItemX, kItemY, 0, "剑"));
      } else if (stage == kPicking && id == 1001 && mer_testing::TestMsgU16(m, 6) == kItemX &&
                 mer_testing::TestMsgU16(m, 8) == kItemY) {
        reply += TestFrame(TestMessage(kItemId, 38406, 0, 0, 1)) + TestFrame(TestMessage(kItemId, 611));
        stage = kReturning;
      }
    }
    if (stage == kFollowing && BesidePlayer(g_companion.x, g_companion.y)) {
      // A monster south of the companion, struck for 5 of its 100 HP.
      const int32_t mx = g_companion.x, my = g_companion.y + 1;
      reply += TestFrame(Appears(kMonsterId, static_cast<uint16_t>(mx), static_cast<uint16_t>(my), 100, "狼"));
      reply += TestFrame(TestMessage(kFollowCompanion, 31, 0, 100, 5,
                                     LE32(0) + LE32(0) + LE32(kMonsterId) + LE32(1)));
      stage = kFighting;
    }
    if (!reply.empty()) server->Send(reply);
    if (stage == kReturning && BesidePlayer(g_companion.x, g_companion.y)) {
      server->CloseClient();
      log->complete = true;
      return;
    }
  }
}

TEST(RetinueEndToEnd, TheCompanionFollowsFightsAndPicksUp) {
  GameFolders folders(/*with_mirror=*/false);
  WriteOpenMap(folders);
  const GameRun run = RunScenario(folders, "companion", &RunCompanionServer);
  EXPECT_EQ(0u, run.capture.exit_code);
  EXPECT_TRUE(run.server.complete) << "the companion went back to the player";
  // Moves up to the player, then nothing but the hit at the monster beside it (no move while it stands
  // beside it), then the item asked for where it lies, then moves back.
  const std::vector<std::string>& events = g_companion.events;
  const auto hit = std::find(events.begin(), events.end(), "hit " + std::to_string(kMonsterId));
  const auto pick = std::find(events.begin(), events.end(),
                              "pick " + std::to_string(kItemX) + "," + std::to_string(kItemY));
  ASSERT_NE(events.end(), hit);
  ASSERT_NE(events.end(), pick);
  EXPECT_EQ("move", events.front()) << "it follows first";
  EXPECT_LT(hit, pick);
  EXPECT_EQ(0, std::count(events.begin(), hit, std::string("pick ") + std::to_string(kItemX) + "," +
                                                     std::to_string(kItemY)));
  EXPECT_EQ("move", events.back()) << "and back to the player";
  EXPECT_TRUE(run.Has("host:unloaded"));
  EXPECT_FALSE(folders.root.Exists("clientexception.log"));
}

// --- the companion supplies itself ---

constexpr int32_t kPotionId = 5001;
constexpr int32_t kPillId = 5002;

// The server's side of the "supply" scenario: the companion logs in on the ward's map at half its HP, then
// a potion and a ward pill come into its bag. Each use (1006) is answered as done (635); once both were
// used the server closes.
void RunSupplyServer(mer_testing::FakeGameServer* server, ServerLog* log) {
  log->accepted = server->Accept(10000);
  if (!log->accepted || !server->ReadFrames(1, 10000, &log->frames)) return;  // the login line
  server->Send(TestFrame(TestMessage(kFollowCompanion, 51, 100, 100, 0, "SWYTONGDAO")) +
               TestFrame(TestMessage(kFollowCompanion, 53, 50, 0, 100)) + TestFrame(TestMessage(0, 38409)) +
               TestFrame(TestMessage(0, 200, 0, 0, 0, mer_testing::ItemRecord("金创药(小量)", kPotionId))) +
               TestFrame(TestMessage(0, 200, 0, 0, 0, mer_testing::ItemRecord("辟邪丹", kPillId))));
  mer_testing::ActionAnswers answers(100, 100);
  std::vector<int32_t> used;
  const DWORD start = GetTickCount();
  while (GetTickCount() - start < 20000) {
    std::vector<SentFrame> more;
    server->ReadFrames(1, 20, &more);
    std::string reply;
    for (const SentFrame& frame : more) {
      log->frames.push_back(frame);
      if (frame.message.size() < 12) continue;
      reply += answers.Answer(frame.message);
      if (mer_testing::TestMsgId(frame.message) == 1006) {
        used.push_back(mer_testing::TestMsgI32(frame.message, 0));
        reply += TestFrame(TestMessage(0, 635));
      }
    }
    if (!reply.empty()) server->Send(reply);
    if (used.size() >= 2) break;
  }
  // The pill goes first: the ward looks at the bag at once, the potion search leaves new items 500 ms.
  log->complete = used == std::vector<int32_t>{kPillId, kPotionId};
  server->CloseClient();
}

TEST(RetinueEndToEnd, TheCompanionDrinksAPotionAndKeepsItsWard) {
  GameFolders folders(/*with_mirror=*/false);
  WriteOpenMap(folders);
  const GameRun run = RunScenario(folders, "supply", &RunSupplyServer);
  EXPECT_EQ(0u, run.capture.exit_code);
  EXPECT_TRUE(run.server.complete) << "the ward pill, then the potion";
  EXPECT_TRUE(run.Has("host:notice 自动使用[金创药(小量)],包裹里剩余[0]个"));
  EXPECT_TRUE(run.Has("host:notice 自动使用[辟邪丹],包裹里剩余[0]个"));
  EXPECT_FALSE(folders.root.Exists("clientexception.log"));
}

// --- the companion fights, guards, escapes and is dismissed: the "orders" host ---

// An order for the "orders" host, in a raw message (3082).
std::string Order(const std::string& text) { return TestFrame(TestMessage(0, 3082, 0, 0, 0, text)); }

// The player's cell, then the companion's map and health (HP of the maximum, MP) at (100, 100), the frames
// of `before` (what it knows once in the game) and its logon.
std::string OrderedLogOn(uint16_t hp, uint16_t max_hp, uint16_t mp, int32_t player_x, int32_t player_y,
                         const std::string& before = "") {
  return Order("player " + std::to_string(player_x) + " " + std::to_string(player_y)) +
         TestFrame(TestMessage(kFollowCompanion, 51, 100, 100, 0, "m")) +
         TestFrame(TestMessage(kFollowCompanion, 53, hp, mp, max_hp)) + before + TestFrame(TestMessage(0, 38409));
}

// Message 31: the companion, of `max_hp`, struck by `attacker` for `damage`.
std::string CompanionStruck(uint16_t max_hp, uint16_t damage, int32_t attacker) {
  return TestFrame(TestMessage(kFollowCompanion, 31, 0, max_hp, damage,
                               LE32(0) + LE32(0) + LE32(static_cast<uint32_t>(attacker)) + LE32(1)));
}
std::string Dies(int32_t id) { return TestFrame(TestMessage(id, 34, 0, 0, 0, LE32(20))); }

// Serves for up to `limit_ms`, answering every action at once ("+G"): `on_frame` sees each frame with the
// reply to it (the answer, if any), may add to the reply, and returns true to end the run. The reply goes
// out in one piece, so what the script puts before an answer is handled before the action ends.
template <typename OnFrame>
void AnswerUntil(mer_testing::FakeGameServer* server, ServerLog* log, DWORD limit_ms, mer_testing::ActionAnswers* answers,
                 OnFrame on_frame) {
  ServeUntil(server, log, limit_ms, [&](const SentFrame& frame) {
    std::string reply = answers->Answer(frame.message);
    const bool done = on_frame(frame, &reply);
    if (!reply.empty()) server->Send(reply);
    return done;
  });
}

// An "orders" run on the open map.
GameRun RunOrders(const GameFolders& folders, const std::function<void(mer_testing::FakeGameServer*, ServerLog*)>& script) {
  WriteOpenMap(folders);
  return RunScenario(folders, "orders", script);
}

// A fight command as these tests name it: "3014 <target>" for the plain hit, "3017 <magic> <target>" for a
// spell, "3026 <mode>" for a hit by mode, the id alone for the other hits; empty for any other frame.
std::string FightCommand(const std::string& m) {
  if (m.size() < 12) return "";
  const uint16_t id = mer_testing::TestMsgId(m);
  switch (id) {
    case 3014: return "3014 " + std::to_string(mer_testing::TestMsgI32(m, 0));
    case 3017: {
      const uint32_t target = mer_testing::TestMsgU16(m, 6) | static_cast<uint32_t>(mer_testing::TestMsgU16(m, 10)) << 16;
      return "3017 " + std::to_string(mer_testing::TestMsgU16(m, 8)) + " " + std::to_string(target);
    }
    case 3026: return "3026 " + std::to_string(mer_testing::TestMsgU16(m, 10));
    case 3015: case 3018: case 3019: case 3024: case 3025: return std::to_string(id);
    default: return "";
  }
}

constexpr int32_t kFightPlayerX = 98;  // the player stands two cells west of the companion while it fights

struct FightCase {
  const char* name;
  uint8_t job;
  uint16_t magic;          // a magic the companion knows; 0 none
  std::string charges;     // the server's text commands before the fight
  uint16_t monster_x, monster_y;
  std::vector<std::string> commands;  // the fight commands, in order; the monster dies at the last
};

// The server's side of a fight: the companion logs on knowing its job (and magic), the monster comes into
// view and strikes it; every action is answered, and the monster dies at the last command the case expects.
// Once the host says the companion's target is gone the server closes.
void RunFightServer(const FightCase& c, mer_testing::FakeGameServer* server, ServerLog* log,
                    std::vector<std::string>* commands) {
  log->accepted = server->Accept(10000);
  if (!log->accepted || !server->ReadFrames(1, 10000, &log->frames)) return;  // the login line
  std::string known = TestFrame(Abilities(c.job));
  if (c.magic != 0) known += TestFrame(TestMessage(0, 211, 0, 0, 0, MagicRecord(c.magic)));
  const std::string script = OrderedLogOn(100, 100, 100, kFightPlayerX, 100, known) + c.charges + TestFrame(Appears(kMonsterId, c.monster_x, c.monster_y, 100, kWolf)) +
            CompanionStruck(280, 5, kMonsterId);
  if (!server->Send(script)) return;
  mer_testing::ActionAnswers answers(100, 100);
  bool dead = false;
  AnswerUntil(server, log, 20000, &answers, [&](const SentFrame& frame, std::string* reply) {
    const std::string command = FightCommand(frame.message);
    if (!command.empty()) commands->push_back(command);
    if (dead) return frame.message == Said("target none");
    if (!command.empty() && commands->size() == c.commands.size()) {
      *reply = Dies(kMonsterId) + *reply;  // dead before the command is answered
      dead = true;
    }
    return false;
  });
}

TEST(RetinueEndToEnd, TheWarriorAndTheCasterFightAMonsterWithTheirJobsCommands) {
  const std::string monster = std::to_string(kMonsterId);
  const FightCase cases[] = {
      // "+FIR" charges the hit of option 45, "+PWR" the power hit; each is spent when the server takes it.
      {"a charged warrior beside the monster", kWarrior, 0, "#+FIR!#+PWR!", 100, 101,
       {"3025", "3018", "3014 " + monster, "3014 " + monster}},
      {"a caster four cells off casts its attack magic", kCaster, 1, "", 104, 102,
       {"3017 1 " + monster, "3017 1 " + monster}},
  };
  for (const FightCase& c : cases) {
    SCOPED_TRACE(c.name);
    GameFolders folders(/*with_mirror=*/false);
    std::vector<std::string> commands;
    const GameRun run = RunOrders(folders, [&](mer_testing::FakeGameServer* server, ServerLog* log) {
      RunFightServer(c, server, log, &commands);
    });
    EXPECT_EQ(0u, run.capture.exit_code);
    EXPECT_TRUE(run.server.complete) << "the monster died and the companion let it go";
    EXPECT_EQ(c.commands, commands) << "nothing at the monster after its death";
    EXPECT_FALSE(folders.root.Exists("clientexception.log"));
  }
}

const char kGuardOnText[] = "进入守护模式，守护中心点为（100，100），巡逻范围为7×7！";
const char kGuardOffText[] = "退出守护模式";
constexpr int32_t kGuardedMonster = 3001;   // inside the patrolled square
constexpr int32_t kPassingMonster = 3002;   // outside it, within the leash
constexpr int32_t kGuardPlayerX = 101;

struct GuardLog {
  std::vector<std::pair<int32_t, int32_t>> guarding_moves;  // the moves' targets while guarding
  std::vector<std::string> commands;                        // the fight commands
};

// The server's side of a guard session: the companion logs on beside the player and the host guards the
// square around (100, 100); once the host says the guard text, two monsters come into view, one in the
// patrolled square and one outside it; at the first hit at the first the monster dies and the host stops
// guarding; once the host says so and the companion stands beside the player the server closes.
void RunGuardServer(mer_testing::FakeGameServer* server, ServerLog* log, GuardLog* guard) {
  log->accepted = server->Accept(10000);
  if (!log->accepted || !server->ReadFrames(1, 10000, &log->frames)) return;  // the login line
  if (!server->Send(OrderedLogOn(100, 100, 100, kGuardPlayerX, 100) + Order("guard 100 100"))) return;
  enum Stage { kAsked, kGuarding, kLeaving, kFollowing } stage = kAsked;
  mer_testing::ActionAnswers answers(100, 100);
  AnswerUntil(server, log, 25000, &answers, [&](const SentFrame& frame, std::string* reply) {
    const std::string& m = frame.message;
    if (stage < kFollowing && mer_testing::ActionAnswers::IsMove(m)) {
      guard->guarding_moves.emplace_back(mer_testing::TestMsgU16(m, 0), mer_testing::TestMsgU16(m, 2));
    }
    const std::string command = FightCommand(m);
    if (!command.empty()) guard->commands.push_back(command);
    if (stage == kAsked && m == Said(std::string("notice ") + kGuardOnText)) {
      *reply += TestFrame(Appears(kGuardedMonster, 105, 104, 100, kWolf)) +
                TestFrame(Appears(kPassingMonster, 112, 100, 100, kDeer));
      stage = kGuarding;
    } else if (stage == kGuarding && command == "3014 " + std::to_string(kGuardedMonster)) {
      *reply = Dies(kGuardedMonster) + Order("unguard") + *reply;
      stage = kLeaving;
    } else if (stage == kLeaving && m == Said(std::string("notice ") + kGuardOffText)) {
      stage = kFollowing;
    }
    return stage == kFollowing && std::abs(answers.x() - kGuardPlayerX) <= 1 && std::abs(answers.y() - 100) <= 1;
  });
}

TEST(RetinueEndToEnd, AGuardedSquareIsPatrolledAndItsMonsterFoughtUntilTheHostEndsTheGuard) {
  GameFolders folders(/*with_mirror=*/false);
  GuardLog guard;
  const GameRun run = RunOrders(folders, [&](mer_testing::FakeGameServer* server, ServerLog* log) {
    RunGuardServer(server, log, &guard);
  });
  EXPECT_EQ(0u, run.capture.exit_code);
  EXPECT_TRUE(run.server.complete) << "the guard ended and the companion went back to the player";
  // The texts the host showed, in order, once each.
  EXPECT_EQ((std::vector<std::string>{std::string("host:notice ") + kGuardOnText, std::string("host:notice ") + kGuardOffText}),
            run.Lines("host:notice"));
  // The monster in the square was fought without striking first; the one outside was left alone.
  ASSERT_FALSE(guard.commands.empty());
  EXPECT_EQ(std::vector<std::string>(guard.commands.size(), "3014 " + std::to_string(kGuardedMonster)), guard.commands);
  // While guarding the companion never left its leash of 17 cells around the centre.
  for (const auto& [x, y] : guard.guarding_moves) {
    EXPECT_LE(std::abs(x - 100), 17) << x << "," << y;
    EXPECT_LE(std::abs(y - 100), 17) << x << "," << y;
  }
  EXPECT_FALSE(folders.root.Exists("clientexception.log"));
}

struct EscapeCase {
  const char* name;
  uint16_t hp;         // of 100; the host's escape is on below 50
  int32_t player_x;    // on row 100, the companion at (100, 100)
  uint16_t expected;   // 3017 the warrior's movement spell, 3079 the server's recall, 0 none: it walks
};

struct EscapeLog {
  std::vector<std::string> escapes;  // every 3017 ("3017 <magic> <x>,<y>") and 3079, in order
  int32_t moves_before = 0;          // the moves that came before the first of them
};

// The server's side of an escape: the companion, who knows the warrior's movement spell (77), logs on at
// its HP with the player on row 100; every action is answered. The run ends at the first spell or recall,
// or once the companion stands beside the player.
void RunEscapeServer(const EscapeCase& c, mer_testing::FakeGameServer* server, ServerLog* log, EscapeLog* escape) {
  log->accepted = server->Accept(10000);
  if (!log->accepted || !server->ReadFrames(1, 10000, &log->frames)) return;  // the login line
  if (!server->Send(OrderedLogOn(c.hp, 100, 100, c.player_x, 100, TestFrame(TestMessage(0, 211, 0, 0, 0, MagicRecord(77)))))) {
    return;
  }
  mer_testing::ActionAnswers answers(100, 100);
  AnswerUntil(server, log, 25000, &answers, [&](const SentFrame& frame, std::string*) {
    const std::string& m = frame.message;
    if (m.size() < 12) return false;
    const uint16_t id = mer_testing::TestMsgId(m);
    if (id == 3017) {
      escape->escapes.push_back("3017 " + std::to_string(mer_testing::TestMsgU16(m, 8)) + " " +
                                std::to_string(mer_testing::TestMsgU16(m, 0)) + "," +
                                std::to_string(mer_testing::TestMsgU16(m, 2)));
    } else if (id == 3079) {
      escape->escapes.push_back("3079");
    } else if (escape->escapes.empty() && mer_testing::ActionAnswers::IsMove(m)) {
      ++escape->moves_before;
    }
    if (c.expected != 0) return !escape->escapes.empty();
    return std::abs(answers.x() - c.player_x) <= 1 && std::abs(answers.y() - 100) <= 1;
  });
}

TEST(RetinueEndToEnd, AHurtCompanionEscapesToThePlayerBySpellWhenNearAndByRecallWhenFar) {
  const EscapeCase cases[] = {
      {"hurt, the player eight cells off", 40, 108, 3017},
      {"hurt, the player thirty cells off", 40, 130, 3079},
      {"healthy, the player eight cells off", 100, 108, 0},
  };
  for (const EscapeCase& c : cases) {
    SCOPED_TRACE(c.name);
    GameFolders folders(/*with_mirror=*/false);
    EscapeLog escape;
    const GameRun run = RunOrders(folders, [&](mer_testing::FakeGameServer* server, ServerLog* log) {
      RunEscapeServer(c, server, log, &escape);
    });
    EXPECT_EQ(0u, run.capture.exit_code);
    EXPECT_TRUE(run.server.complete);
    if (c.expected == 3079) {
      EXPECT_EQ(0, escape.moves_before) << "the recall comes before any step";
    }
    switch (c.expected) {
      case 3017:
        // At the free cell beside the player on the companion's side.
        EXPECT_EQ(std::vector<std::string>{"3017 77 107,100"}, escape.escapes);
        break;
      case 3079:
        EXPECT_EQ(std::vector<std::string>{"3079"}, escape.escapes);
        break;
      default:
        EXPECT_TRUE(escape.escapes.empty()) << "a healthy companion walks";
    }
    EXPECT_FALSE(folders.root.Exists("clientexception.log"));
  }
}

struct DismissLog {
  int32_t dismissals = 0;            // 24246 received
  std::vector<std::string> told;     // what the host told the server, in order
};

// The server's side of a dismissal: the companion logs on beside the player; then either a monster beside
// it strikes it down to 20 of its 100 HP, or the host is told to dismiss it. Once the host tells the server
// it heard the logout (over the connection the dismissal keeps), the server closes.
void RunDismissServer(bool struck, mer_testing::FakeGameServer* server, ServerLog* log, DismissLog* dismiss) {
  log->accepted = server->Accept(10000);
  if (!log->accepted || !server->ReadFrames(1, 10000, &log->frames)) return;  // the login line
  std::string script = OrderedLogOn(100, 100, 100, 101, 100);
  script += struck ? TestFrame(Appears(kMonsterId, 100, 101, 100, kWolf)) + CompanionStruck(100, 80, kMonsterId)
                   : Order("dismiss");
  if (!server->Send(script)) return;
  mer_testing::ActionAnswers answers(100, 100);
  AnswerUntil(server, log, 20000, &answers, [&](const SentFrame& frame, std::string*) {
    const std::string& m = frame.message;
    if (m.size() < 12) return false;
    if (mer_testing::TestMsgId(m) == 24246) ++dismiss->dismissals;
    if (mer_testing::TestMsgId(m) == 3030 && m.compare(12, 7, "target ") != 0) dismiss->told.push_back(m.substr(12));
    return m == Said("logout 0 0");
  });
}

TEST(RetinueEndToEnd, ADismissedCompanionLeavesTheGameAndTheHostHearsIt) {
  const std::string chat = std::string("chat ") + kDeathChat;
  const struct {
    const char* name;
    bool struck;
    std::vector<std::string> told;
  } cases[] = {
      {"struck down below 30 %", true, {chat, "logout 0 0"}},
      {"dismissed by the host", false, {"logout 0 0"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GameFolders folders(/*with_mirror=*/false);
    DismissLog dismiss;
    const GameRun run = RunOrders(folders, [&](mer_testing::FakeGameServer* server, ServerLog* log) {
      RunDismissServer(c.struck, server, log, &dismiss);
    });
    EXPECT_EQ(0u, run.capture.exit_code);
    EXPECT_TRUE(run.server.complete) << "the host told the server it heard the logout";
    EXPECT_EQ(1, dismiss.dismissals);
    EXPECT_EQ(c.told, dismiss.told);
    // The host heard the logout of the dismissal (0, 0), the one of the lost connection (0, 1) later.
    const std::vector<std::string> logouts = run.Lines("host:logout");
    ASSERT_FALSE(logouts.empty());
    EXPECT_EQ("host:logout 0 0", logouts.front());
    EXPECT_EQ(c.struck ? 1u : 0u, run.Lines("host:chat").size());
    EXPECT_FALSE(folders.root.Exists("clientexception.log"));
  }
}

void RunLeaveServer(mer_testing::FakeGameServer* server, ServerLog* log) {
  log->accepted = server->Accept(10000);
  std::string rest;
  log->complete = log->accepted && server->ReadUntilClosed(10000, &rest);
}

TEST(RetinueEndToEnd, ProcessExitWithLiveManagersIsClean) {
  GameFolders folders(/*with_mirror=*/true);
  const GameRun run = RunScenario(folders, "leave", &RunLeaveServer);
  EXPECT_FALSE(run.capture.timed_out);
  EXPECT_EQ(0u, run.capture.exit_code);
  EXPECT_TRUE(run.Has("host:leaving"));
  EXPECT_TRUE(run.server.complete) << "the system closes the socket the plug-in left open";
  // Other threads may have died holding the heap's lock: at process exit the plug-in frees nothing.
  EXPECT_FALSE(run.Has("host:plug-in memory freed at exit"));
  EXPECT_FALSE(run.Has("host:plug-in object freed"));
}

}  // namespace
