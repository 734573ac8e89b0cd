// WQSDKDLL.dll's log files as a host finds them: with the log section of the library's configuration file
// available, the client's typed records and the lines of its named files, and the runtime library's own
// error records, are in the day folder (UTF-16LE, the mark once) once the last client is freed, and the
// library still unloads without leaving a thread behind.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "common/windows_lean.h"
#include "runtime/testing/log_service_fixture_win.h"
#include "runtime/testing/loopback_http_server_win.h"
#include "runtime/testing/loopback_sockets_win.h"
#include "runtime/testing/thread_ids_win.h"
#include "sdk/sdk_settings.h"
#include "sdk/testing/cipher_texts.h"
#include "sdk/testing/notify_recorder.h"
#include "sdk/testing/udp_service_peer_win.h"
#include "sdk/testing/wqsdk_host_win.h"
#include "testing/temp_dir.h"

namespace {

using runtime_testing::CountOf;
using runtime_testing::LogFileText;
using runtime_testing::ReadLogFile;
using sdk_testing::Arg;
using sdk_testing::CallMemberSlot;
using sdk_testing::CallStringSlot;
using sdk_testing::NotifyRecorder;

enum Slot : int { kEncryptExString = 21, kInit = 17, kGetUrl = 18, kInitEx = 25, kGetUrlEx = 26 };

constexpr char kUser[] = "player01";
constexpr char kKeyPhrase[] = "logged key";

std::string Hex(const char* phrase, const std::string& plain) { return sdk_testing::HexUnder(phrase, plain); }

class WqsdkLogTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(0, peer_.port());
    ASSERT_NE(0, http_.port());
    NotifyRecorder::Instance().Reset();
  }
  void TearDown() override { NotifyRecorder::Instance().Reset(); }

  // Loads the library with its log section available and `lines` added to its configuration file.
  void Load(const std::string& lines) {
    sdk_ = std::make_unique<sdk_testing::LoadedSdk>(
        dir_, "[Service.DebugConfig]\r\nAvailable=1\r\nPath=" + LogFolder() + "\r\n" + lines);
    ASSERT_NE(nullptr, sdk_->module());
  }
  std::string ServerLines() const {
    return "[Service.Server]\r\nHost=127.0.0.1\r\nPort=" + std::to_string(peer_.port()) + "\r\n";
  }
  // initZRWQSDKEx reading the key address from the file, the service answering with its message page.
  void InitEx(void* client) {
    peer_.AnswerOnce(5000, [=](const sdk_testing::ServiceRequest& r) {
      std::string payload = "g";
      for (const char* page : {"/h", "/q", "/f", "/c", "/m"}) payload += '\0' + http_.Url(page);
      return std::vector<std::string>{sdk_testing::ReplyDatagram(0xF010, r.sequence, payload)};
    });
    EXPECT_EQ(0u, CallMemberSlot(client, kInitEx, {Arg(3), Arg(4), Arg(kUser), Arg(&NotifyRecorder::Function), Arg(1)}));
    ASSERT_TRUE(peer_.Join());
  }

  std::string LogFolder() const { return (dir_.path() / "logs").string() + "\\"; }
  std::string DayFolder() const { return LogFolder() + runtime_testing::Today() + "\\"; }
  // A file of the day folder, checked to be UTF-16LE with its mark once.
  std::string DayFile(const std::string& name) const {
    const LogFileText file = ReadLogFile(DayFolder() + name);
    EXPECT_TRUE(file.exists) << name;
    EXPECT_TRUE(file.starts_with_mark) << name;
    EXPECT_EQ(1u, file.marks) << name;
    return file.text;
  }
  // The count of records in `text` that are exactly `record`.
  static size_t Records(const std::string& text, const std::string& record) {
    return CountOf(text, "]\t" + record + "\r\n");
  }

  sdk_testing::UdpServicePeer peer_;
  runtime_testing::LoopbackHttpServer http_;
  testing_support::TempDir dir_;
  std::unique_ptr<sdk_testing::LoadedSdk> sdk_;
};

TEST_F(WqsdkLogTest, TheClientsRecordsAreInTheDayFolderAndTheLibraryStillUnloads) {
  ASSERT_NO_FATAL_FAILURE(Load(""));
  const std::set<DWORD> before = runtime_testing::ThreadIdsOfThisProcess();
  void* c = sdk_->Create();
  ASSERT_NE(nullptr, c);
  EXPECT_EQ(0u, CallMemberSlot(c, kInit, {Arg(3), Arg(4), Arg(kUser), Arg(&NotifyRecorder::Function)}));
  char out[1024];
  uint32_t length = sizeof(out);
  ASSERT_GT(CallMemberSlot(c, kGetUrl, {1, 1, 2, 3, 4, Arg(kUser), Arg("r l"), Arg(out), Arg(&length)}), 0u);
  const std::string id = Hex(nullptr, kUser);
  const std::string address = std::string(out, length);
  EXPECT_EQ(std::string(sdk_settings::kBasicHelpPage) + "?co=1&tp=2&ut=4&id=" + id + "&gd=&gm=1&ar=2&sv=3&rl=r+l&ranid=0",
            address);
  sdk_->Free(c);  // the last client: the log service ends and closes its files
  sdk_->Unload();
  EXPECT_EQ(nullptr, GetModuleHandleA(sdk_->path().c_str()));
  EXPECT_EQ(0u, runtime_testing::NewThreads(before, runtime_testing::ThreadIdsOfThisProcess()))
      << "threads of the unloaded library";

  EXPECT_EQ(1u, Records(DayFile("GetUrl.txt"), "GetUrl User[" + id + "] Url[" + address + "]"));
  const std::string typed = DayFile("Debug.txt");
  EXPECT_EQ(1u, CountOf(typed, "]\tinitZRWQSDK(3, 4, " + id + ", 0x")) << typed;
  const std::string closes = DayFile("Meta\\Debug.txt");
  EXPECT_EQ(1u, CountOf(closes, "文件[" + DayFolder() + "GetUrl.txt],关闭成功"));
  EXPECT_EQ(1u, CountOf(closes, "文件[" + DayFolder() + "Debug.txt],关闭成功"));
}

TEST_F(WqsdkLogTest, TheDynamicKeysFetchRotationAndDynamicFormsHaveTheirFiles) {
  runtime_testing::CannedReply key;
  key.headers = {{"Cache-Control", "no-cache"}};
  key.body = Hex(nullptr, kKeyPhrase);
  http_.SetReply("/key", key);
  const std::string keyUrl = http_.Url("/key");
  ASSERT_NO_FATAL_FAILURE(Load(ServerLines() + "[Encrypt]\r\nDynamicKeyUrl=" + keyUrl + "\r\n"));
  void* c = sdk_->Create();
  ASSERT_NE(nullptr, c);
  ASSERT_NO_FATAL_FAILURE(InitEx(c));
  const std::string dynamic = Hex(kKeyPhrase, "plain");
  EXPECT_EQ(dynamic, CallStringSlot(c, kEncryptExString, "plain"));
  char out[1024] = {};
  EXPECT_EQ(0u, CallMemberSlot(c, kGetUrlEx, {2, 1, 2, 3, 4, Arg(kUser), Arg(""), Arg(out)}));
  const std::string address = out;
  EXPECT_EQ(http_.Url("/q") + "?co=1&tp=2&ut=4&id=" + Hex(kKeyPhrase, kUser) + "&gd=g&gm=1&ar=2&sv=3&rl=&ranid=0",
            address);
  sdk_->Free(c);
  // A client after the last one was freed has the log service built anew.
  c = sdk_->Create();
  ASSERT_NE(nullptr, c);
  uint32_t length = sizeof(out);
  ASSERT_GT(CallMemberSlot(c, kGetUrl, {1, 1, 2, 3, 4, Arg(kUser), Arg("again"), Arg(out), Arg(&length)}), 0u);
  const std::string again = std::string(out, length);
  sdk_->Free(c);

  // The key texts never reach a file: their places stay empty.
  const std::string keys = DayFile("DynamicKey.txt");
  EXPECT_EQ(1u, Records(keys, "QueryDynamicKey Url[" + keyUrl + "] KeyRet[] DecryptKey[] ")) << keys;
  EXPECT_EQ(1u, Records(keys, "ChangeKey Old[], New[]")) << keys;
  EXPECT_EQ(std::string::npos, keys.find(kKeyPhrase));
  EXPECT_EQ(1u, Records(DayFile("DynamicKeyEnDn.txt"), "EncryptEx1 Src[] Ret[" + dynamic + "] Key[]"));
  const std::string urls = DayFile("GetUrl.txt");
  EXPECT_EQ(1u, Records(urls, "GetUrlEx User[" + Hex(kKeyPhrase, kUser) + "] Url[" + address + "]"));
  EXPECT_EQ(1u, Records(urls, "GetUrl User[" + Hex(nullptr, kUser) + "] Url[" + again + "]"));
  EXPECT_EQ(1u, CountOf(DayFile("Debug.txt"), "]\tinitZRWQSDKEx(3, 4, " + Hex(nullptr, kUser) + ", "));
}

TEST_F(WqsdkLogTest, TheLibrarysOwnErrorsReachTheMetaErrorFile) {
  // A key address nobody answers: the HTTP client's failure is the runtime library's own error record.
  const runtime_testing::RefusedTcpPort refused;
  ASSERT_NE(0, refused.port());
  const std::string keyUrl = "http://127.0.0.1:" + std::to_string(refused.port()) + "/key";
  ASSERT_NO_FATAL_FAILURE(Load(ServerLines() + "[Encrypt]\r\nDynamicKeyUrl=" + keyUrl + "\r\n"));
  void* c = sdk_->Create();
  ASSERT_NE(nullptr, c);
  ASSERT_NO_FATAL_FAILURE(InitEx(c));
  EXPECT_EQ("", CallStringSlot(c, kEncryptExString, "plain")) << "no key fetched";
  sdk_->Free(c);

  EXPECT_EQ(1u, Records(DayFile("DynamicKey.txt"), "QueryDynamicKey Url[" + keyUrl + "] KeyRet[] DecryptKey[] "));
  const std::string errors = DayFile("Meta\\Error.txt");
  EXPECT_EQ(1u, CountOf(errors, "NULL == hURL] [FUNCTIONS: runtime_library::ns_net::ns_http::CHttpWinInetAPI::VisitUrl]"))
      << errors;
}

}  // namespace
