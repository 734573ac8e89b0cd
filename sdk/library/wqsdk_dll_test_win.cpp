// WQSDKDLL.dll loaded the way a host loads it, every export and every one of the client's 28 slots called
// through raw indices from the slot list below (never from the library's header), each with a stack-balance
// check; the version resource; and a client freed from inside its own notification while the host then
// unloads the library at once.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/windows_lean.h"
#include "runtime/testing/loopback_http_server_win.h"
#include "sdk/sdk_settings.h"
#include "sdk/testing/cipher_texts.h"
#include "sdk/testing/notify_recorder.h"
#include "sdk/testing/udp_service_peer_win.h"
#include "sdk/testing/wqsdk_host_win.h"
#include "testing/temp_dir.h"

namespace {

using sdk_testing::Arg;
using sdk_testing::Bool;
using sdk_testing::CallMemberSlot;
using sdk_testing::CallStdSlot;
using sdk_testing::CallStringSlot;
using sdk_testing::NotifyRecorder;

// IWQSDK, slot by slot: 0 to 9 standard call with the object on the stack, 10 to 27 member calls.
enum Slot : int {
  // The values are positions in the client's function table, so an entry may never be renumbered
  // for tidiness. The loop over the query slots also relies on kQuery1A00 being the last
  // standard-call slot when it picks the calling form.
  kQuery1000 = 0, kQuery1100 = 1, kSetNetParam = 2, kQuery1300 = 3, kQuery1400 = 4, kQuery1500 = 5,
  kQuery1600 = 6, kQuery1700 = 7, kQuery1900 = 8, kQuery1A00 = 9, kQuery1B00 = 10, kQuery1C00 = 11,
  kQuery1D00 = 12, kEncryptString = 13, kEncryptBuffer = 14, kDecryptString = 15, kDecryptBuffer = 16,
  kInit = 17, kGetUrl = 18, kEditMeta = 19, kQueryMeta = 20, kEncryptExString = 21, kEncryptExBuffer = 22,
  kDecryptExString = 23, kDecryptExBuffer = 24, kInitEx = 25, kGetUrlEx = 26, kQueryServiceConfig = 27,
};

constexpr char kUser[] = "player01";
// Plays two parts: the key text given to SetNetParam for the query server, and the dynamic key
// that the loopback HTTP server hands out at /key.
constexpr char kKeyPhrase[] = "host key";
// Compared byte for byte with the library's output, so the wording, the punctuation and the
// encoding of this literal must all match what the library writes.
constexpr char kNotConfigured[] = "网络配置尚未初始化，请调用SetNetParam函数设置服务器IP和端口。";

// With a null phrase this yields what the plain cipher slots produce; with kKeyPhrase it yields
// what the Ex slots produce once the dynamic key has been fetched.
std::string Hex(const char* phrase, const std::string& plain) { return sdk_testing::HexUnder(phrase, plain); }

// One query's output: status, text and result.
struct Output {
  // Starts as a value that none of the tests expects, so a status that compares equal was really
  // written by the call.
  uint32_t status = 0xDEADBEEF;
  char out[1024] = {};
  // Goes in as the capacity of `out` and comes back as the length of the text, which is what
  // text() cuts by. Use a fresh Output for each call, since the capacity is overwritten.
  uint32_t length = sizeof(out);
  bool result = true;
  std::string text() const { return std::string(out, length); }
};

class WqsdkDllTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(0, peer_.port());
    ASSERT_NE(0, http_.port());
    runtime_testing::CannedReply key;
    key.headers = {{"Cache-Control", "no-cache"}};
    // The key page carries the phrase enciphered under the null phrase, not in plain; the library
    // deciphers it before using it as the dynamic key.
    key.body = Hex(nullptr, kKeyPhrase);
    http_.SetReply("/key", key);
    // Both servers must already be listening here, because their ports are only known at run time
    // and go into the file. Host and Port serve the service-configuration query alone: the other
    // queries still need SetNetParam, as the not-configured test shows.
    const std::string ini = "[Service.Server]\r\nHost=127.0.0.1\r\nPort=" + std::to_string(peer_.port()) +
                            "\r\nTraceFile=" + (dir_.path() / "wqsdk.log").string() + "\r\n[Encrypt]\r\nDynamicKeyUrl=" +
                            http_.Url("/key") + "\r\n";
    sdk_ = std::make_unique<sdk_testing::LoadedSdk>(dir_, ini);
    ASSERT_NE(nullptr, sdk_->module());
    ASSERT_NE(nullptr, sdk_->create());
    NotifyRecorder::Instance().Reset();
  }
  // The recorder is shared by the whole process, so an action or calls left by one test would
  // otherwise carry over into the next.
  void TearDown() override { NotifyRecorder::Instance().Reset(); }

  // The service answers the next datagram with `command` and `payload`.
  void Answer(uint16_t command, const std::string& payload) {
    // Arm this before calling the slot, whose result already depends on the reply, and Join before
    // reading served(). The lambda captures by value because it runs after Answer has returned,
    // and it echoes the request's sequence number in the reply.
    peer_.AnswerOnce(5000, [=](const sdk_testing::ServiceRequest& r) {
      return std::vector<std::string>{sdk_testing::ReplyDatagram(command, r.sequence, payload)};
    });
  }

  // Members are destroyed in reverse order, so the loaded library goes before the folder holding
  // its files and before the servers it talks to. Keep sdk_ last.
  sdk_testing::UdpServicePeer peer_;
  runtime_testing::LoopbackHttpServer http_;
  testing_support::TempDir dir_;
  std::unique_ptr<sdk_testing::LoadedSdk> sdk_;
};

TEST_F(WqsdkDllTest, ExportsItsThreeFunctionsByOrdinalWithPlainNames) {
  EXPECT_EQ(sdk_->create(), reinterpret_cast<const void*>(GetProcAddress(sdk_->module(), "CreateWQClient")));
  EXPECT_EQ(sdk_->free(), reinterpret_cast<const void*>(GetProcAddress(sdk_->module(), "FreeWQClient")));
  EXPECT_EQ(sdk_->version(), reinterpret_cast<const void*>(GetProcAddress(sdk_->module(), "GetDllVersion")));
  // The "@4" form is the usual 32-bit decoration of a standard call taking four bytes of
  // arguments. Hosts look up the plain name, so the decorated one must not be exported.
  EXPECT_EQ(nullptr, GetProcAddress(sdk_->module(), "FreeWQClient@4"));
  // Ordinal 4 must be vacant: the library exports nothing after its third function.
  EXPECT_EQ(nullptr, GetProcAddress(sdk_->module(), MAKEINTRESOURCEA(4)));

  uint16_t v[4] = {9, 9, 9, 9};
  sdk_->Version(&v[0], &v[1], &v[2], &v[3]);
  EXPECT_EQ(1, v[0]);
  EXPECT_EQ(3, v[1]);
  EXPECT_EQ(3, v[2]);
  EXPECT_EQ(0, v[3]);
  sdk_->Version(nullptr, &v[1], nullptr, nullptr);  // null pointers are passed over

  sdk_->Free(nullptr);
  void* a = sdk_->Create();
  void* b = sdk_->Create();
  ASSERT_NE(nullptr, a);
  ASSERT_NE(nullptr, b);
  EXPECT_NE(a, b);
  // Each has its own settings: only the first is configured.
  EXPECT_EQ(0u, CallStdSlot(a, kSetNetParam, {Arg("127.0.0.1"), Arg(std::to_string(peer_.port()).c_str()),
                                              Arg("k"), 1}));
  Output o;
  // Client b was never configured, so it reports 0x100 although a, in the same process, already
  // has a server.
  EXPECT_FALSE(Bool(CallStdSlot(b, kQuery1600, {1, 2, Arg("0"), Arg(Hex(nullptr, kUser).c_str()), Arg(&o.status),
                                                Arg(o.out), Arg(&o.length)})));
  EXPECT_EQ(0x100u, o.status);
  Answer(0x1610, "ok");
  Output p;
  EXPECT_TRUE(Bool(CallStdSlot(a, kQuery1600, {1, 2, Arg("0"), Arg(Hex(nullptr, kUser).c_str()), Arg(&p.status),
                                               Arg(p.out), Arg(&p.length)})));
  EXPECT_TRUE(peer_.Join());
  EXPECT_EQ(0x1610u, p.status);
  EXPECT_EQ("ok", p.text());
  sdk_->Free(a);
  sdk_->Free(b);
}

TEST_F(WqsdkDllTest, StatesVersion135InItsVersionResource) {
  DWORD handle = 0;
  const DWORD size = GetFileVersionInfoSizeA(sdk_->path().c_str(), &handle);
  ASSERT_GT(size, 0u);
  std::vector<char> data(size);
  ASSERT_TRUE(GetFileVersionInfoA(sdk_->path().c_str(), 0, size, data.data()));
  VS_FIXEDFILEINFO* info = nullptr;
  UINT length = 0;
  // The returned pointer points into `data`, so that buffer has to outlive every use of `info`.
  ASSERT_TRUE(VerQueryValueA(data.data(), "\\", reinterpret_cast<void**>(&info), &length));
  EXPECT_EQ(0x00010003u, info->dwFileVersionMS);
  EXPECT_EQ(0x00050000u, info->dwFileVersionLS);
  EXPECT_EQ(0x00010003u, info->dwProductVersionMS);
  EXPECT_EQ(0x00050000u, info->dwProductVersionLS);
}

TEST_F(WqsdkDllTest, EveryQuerySlotBeforeSetNetParamReportsNotConfigured) {
  void* c = sdk_->Create();
  ASSERT_NE(nullptr, c);
  const std::string account = Hex(nullptr, kUser);
  const char* a = account.c_str();
  struct QueryCase {
    int slot;
    std::vector<uint32_t> texts;  // the arguments between the caller words and the output
  };
  // Each text is stored as a bare 32-bit address, which keeps nothing alive: the literals are
  // static, and `account` must outlive the table.
  const QueryCase kCases[] = {
      {kQuery1000, {Arg("0"), Arg(a), Arg("q")}},
      {kQuery1100, {Arg("1"), Arg("1")}},
      {kQuery1300, {Arg("0"), Arg(a), Arg("q")}},
      {kQuery1400, {Arg("0"), Arg(a), Arg("q"), Arg("1")}},
      {kQuery1500, {Arg("1"), Arg("2")}},
      {kQuery1600, {Arg("0"), Arg(a)}},
      {kQuery1700, {Arg("0"), Arg(a), Arg("q"), Arg("1"), Arg("1.2.3.4")}},
      {kQuery1900, {Arg("0"), Arg(a), Arg("q"), Arg("1"), Arg("1.2.3.4")}},
      {kQuery1A00, {Arg("0"), Arg(a)}},
      {kQuery1B00, {Arg("1"), Arg("1"), Arg("x"), Arg("y")}},
      {kQuery1C00, {Arg("x"), Arg("y")}},
      {kQuery1D00, {Arg("0"), Arg(a), Arg("q"), Arg("x"), Arg("y")}},
  };
  for (const QueryCase& q : kCases) {
    SCOPED_TRACE(q.slot);
    Output o;
    // Every query takes two caller words, its own texts, then status, buffer and length.
    // kQuery1000 thus gets 2 + 3 + 3 = 8 words and kQuery1100 gets 7; a wrong count would upset
    // the stack balance, as the called slot removes its own arguments.
    std::vector<uint32_t> args{7, 8};
    args.insert(args.end(), q.texts.begin(), q.texts.end());
    args.insert(args.end(), {Arg(&o.status), Arg(o.out), Arg(&o.length)});
    // Slots up to 9 are standard calls, the others member calls.
    const uint32_t eax = q.slot <= kQuery1A00 ? CallStdSlot(c, q.slot, args) : CallMemberSlot(c, q.slot, args);
    EXPECT_FALSE(Bool(eax));
    EXPECT_EQ(0x100u, o.status);
    EXPECT_EQ(kNotConfigured, o.text());
  }
  sdk_->Free(c);
}

TEST_F(WqsdkDllTest, QueriesOfBothConventionsReachTheServer) {
  void* c = sdk_->Create();
  ASSERT_NE(nullptr, c);
  const std::string port = std::to_string(peer_.port());
  // The .invalid domain is reserved and never resolves, and the trailing dot keeps the resolver
  // from appending a search suffix. The refused call returns 1 and does not stop the next one from
  // configuring the client.
  EXPECT_EQ(1u, CallStdSlot(c, kSetNetParam, {Arg("unresolvable.invalid."), Arg(port.c_str()), Arg("k"), 1}));
  EXPECT_EQ(0u, CallStdSlot(c, kSetNetParam, {Arg("127.0.0.1"), Arg(port.c_str()), Arg(kKeyPhrase), 2}));
  const std::string account = Hex(nullptr, kUser);

  Answer(0x1010, "answer");
  Output o;
  EXPECT_TRUE(Bool(CallStdSlot(c, kQuery1000, {11, 12, Arg("1"), Arg(account.c_str()), Arg("question"),
                                               Arg(&o.status), Arg(o.out), Arg(&o.length)})));
  ASSERT_TRUE(peer_.Join());
  EXPECT_EQ(0x1010u, o.status);
  EXPECT_EQ("answer", o.text());
  EXPECT_EQ(11, peer_.served().word1);
  EXPECT_EQ(12, peer_.served().word2);
  // The account was passed in enciphered but the service reads the plain name, so the library
  // deciphers it on the way.
  EXPECT_EQ((std::vector<std::string>{"1", kUser, "question"}), peer_.served().Fields());

  // For this reply the slot returns false and the text comes from the library itself, since the
  // payload is empty.
  Answer(0x1C14, "");
  Output p;
  EXPECT_FALSE(Bool(CallMemberSlot(c, kQuery1C00, {13, 14, Arg("a"), Arg("b"), Arg(&p.status), Arg(p.out),
                                                   Arg(&p.length)})));
  ASSERT_TRUE(peer_.Join());
  EXPECT_EQ(0x1C14u, p.status);
  EXPECT_EQ("结果超过数据包长度", p.text());

  // The service-configuration query asks the server the configuration file names.
  Answer(0xF010, "config");
  Output s;
  EXPECT_TRUE(Bool(CallMemberSlot(c, kQueryServiceConfig, {Arg(42), Arg("text"), Arg(&s.status), Arg(s.out),
                                                           Arg(&s.length)})));
  ASSERT_TRUE(peer_.Join());
  EXPECT_EQ(0xF000, peer_.served().command);
  // This slot takes no caller words; the library supplies 999 itself, and the number 42 travels as
  // the text "42".
  EXPECT_EQ(999, peer_.served().word1);
  EXPECT_EQ((std::vector<std::string>{"42", "text"}), peer_.served().Fields());
  EXPECT_EQ("config", s.text());
  // The trace went to the file the configuration names.
  EXPECT_EQ(0u, dir_.Read("wqsdk.log").find("[Send]\t\tszremoteIP=127.0.0.1^$^port=" + port));
  sdk_->Free(c);
}

TEST_F(WqsdkDllTest, CipherSlotsOfBothForms) {
  void* c = sdk_->Create();
  ASSERT_NE(nullptr, c);
  const std::string hex = Hex(nullptr, "plain");
  EXPECT_EQ(hex, CallStringSlot(c, kEncryptString, "plain"));
  EXPECT_EQ("plain", CallStringSlot(c, kDecryptString, hex.c_str()));
  char out[256] = {};
  EXPECT_EQ(hex.size(), CallMemberSlot(c, kEncryptBuffer, {Arg("plain"), Arg(out)}));
  EXPECT_EQ(hex, out);
  EXPECT_EQ(5u, CallMemberSlot(c, kDecryptBuffer, {Arg(hex.c_str()), Arg(out)}));
  EXPECT_STREQ("plain", out);
  // No dynamic key before initZRWQSDKEx: the dynamic forms give nothing.
  EXPECT_EQ("", CallStringSlot(c, kEncryptExString, "plain"));
  EXPECT_EQ(0u, CallMemberSlot(c, kEncryptExBuffer, {Arg("plain"), Arg(out)}));
  EXPECT_EQ("", CallStringSlot(c, kDecryptExString, hex.c_str()));
  EXPECT_EQ(0u, CallMemberSlot(c, kDecryptExBuffer, {Arg(hex.c_str()), Arg(out)}));
  // A plain text of 97 bytes does not fit the string form's area.
  EXPECT_EQ("", CallStringSlot(c, kEncryptString, std::string(97, 'p').c_str()));
  sdk_->Free(c);
}

TEST_F(WqsdkDllTest, InitialisationAddressAndMetaSlots) {
  void* c = sdk_->Create();
  ASSERT_NE(nullptr, c);
  EXPECT_EQ(0u, CallMemberSlot(c, kInit, {Arg(3), Arg(4), Arg(kUser), Arg(&NotifyRecorder::Function)}));
  char out[1100];
  // The filler shows how far a call writes. The meta query stores the single character '0' and no
  // terminator, so the byte after it is still 'x'.
  std::memset(out, 'x', sizeof(out));
  EXPECT_EQ(1u, CallMemberSlot(c, kQueryMeta, {Arg("VirtualNotify"), Arg(out)}));
  EXPECT_EQ('0', out[0]);
  EXPECT_EQ('x', out[1]);
  EXPECT_EQ(0u, CallMemberSlot(c, kEditMeta, {Arg("MinTimeEx"), Arg("1")}));
  // The capacity must be at least 512 however short the address is: 511 gives 0, 512 succeeds. On
  // success `length` becomes the number of bytes written.
  uint32_t length = 511;
  EXPECT_EQ(0u, CallMemberSlot(c, kGetUrl, {1, 1, 2, 3, 4, Arg(kUser), Arg("r l"), Arg(out), Arg(&length)}));
  length = 512;
  const uint32_t written = CallMemberSlot(c, kGetUrl, {1, 1, 2, 3, 4, Arg(kUser), Arg("r l"), Arg(out), Arg(&length)});
  ASSERT_GT(written, 0u);
  EXPECT_EQ(written, length);
  EXPECT_EQ(std::string(sdk_settings::kBasicHelpPage) + "?co=1&tp=2&ut=4&id=" + Hex(nullptr, kUser) +
                "&gd=&gm=1&ar=2&sv=3&rl=r+l&ranid=0",
            std::string(out, written));

  // The extended initialisation with the service's configuration and the dynamic key from the file.
  const std::string msg = http_.Url("/msg");
  // Six fields parted by null bytes: "g", which returns as gd=g in the address, then five pages.
  // Page number 2 in the kGetUrlEx call below picks /q, the second of them.
  std::string payload = "g";
  for (const std::string& text : {http_.Url("/h"), http_.Url("/q"), http_.Url("/f"), http_.Url("/c"), msg}) {
    payload.push_back('\0');
    payload += text;
  }
  Answer(0xF010, payload);
  EXPECT_EQ(0u, CallMemberSlot(c, kInitEx, {Arg(3), Arg(4), Arg(kUser), Arg(&NotifyRecorder::Function), Arg(1)}));
  ASSERT_TRUE(peer_.Join());
  EXPECT_EQ(1u, CallMemberSlot(c, kEditMeta, {Arg("VirtualNotify"), Arg("0")}));
  // kGetUrlEx has no length argument, so the string built from `out` depends on the terminator the
  // slot writes; the filler exposes a missing one.
  std::memset(out, 'x', sizeof(out));
  EXPECT_EQ(0u, CallMemberSlot(c, kGetUrlEx, {2, 1, 2, 3, 4, Arg(kUser), Arg(""), Arg(out)}));
  EXPECT_EQ(http_.Url("/q") + "?co=1&tp=2&ut=4&id=" + Hex(kKeyPhrase, kUser) + "&gd=g&gm=1&ar=2&sv=3&rl=&ranid=0",
            std::string(out));
  const std::string dynamic = Hex(kKeyPhrase, "plain");
  EXPECT_EQ(dynamic, CallStringSlot(c, kEncryptExString, "plain"));
  EXPECT_EQ("plain", CallStringSlot(c, kDecryptExString, dynamic.c_str()));
  EXPECT_EQ(dynamic.size(), CallMemberSlot(c, kEncryptExBuffer, {Arg("plain"), Arg(out)}));
  EXPECT_EQ(5u, CallMemberSlot(c, kDecryptExBuffer, {Arg(dynamic.c_str()), Arg(out)}));
  // Six bytes are compared to include the terminator, because `out` still holds the longer
  // enciphered text from the call before.
  EXPECT_EQ(0, std::memcmp("plain", out, 6));
  sdk_->Free(c);
}

// The host's function that frees its client from inside the notification, through the export.
sdk_testing::LoadedSdk* g_sdk = nullptr;
void* g_client = nullptr;
HANDLE g_poll_thread = nullptr;

// The freeing happens on the library's own polling thread, inside the host's callback, while the
// test's thread unloads the module. The duplicated thread handle is how the test then learns that
// the thread ended normally.
TEST_F(WqsdkDllTest, AClientFreedFromItsNotificationEndsWhileTheHostUnloadsTheLibrary) {
  runtime_testing::CannedReply notice;
  notice.headers = {{"Cache-Control", "no-cache"}};
  notice.body = "<RetCode>0</RetCode>";
  http_.SetReply("/msg", notice);
  g_sdk = sdk_.get();
  g_client = sdk_->Create();
  ASSERT_NE(nullptr, g_client);
  NotifyRecorder::Instance().SetAction([] {
    if (g_client == nullptr) return;
    // GetCurrentThread gives a pseudo handle that means whichever thread uses it, so a real one is
    // made here for the test's thread. SYNCHRONIZE permits the wait and THREAD_QUERY_INFORMATION
    // the reading of the exit code.
    DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &g_poll_thread,
                    SYNCHRONIZE | THREAD_QUERY_INFORMATION, FALSE, 0);
    void* client = g_client;
    // Cleared before the call to Free, so that a further notification stops at the null test
    // instead of freeing the client twice.
    g_client = nullptr;
    g_sdk->Free(client);  // from the poll's own thread
  });
  std::string payload = "g";
  // The explicit length 2 keeps the leading null byte, where a plain C string would end at once.
  // Four "x" fillers stand in for the other pages, so that /msg lands in the sixth field.
  for (int i = 0; i < 4; ++i) payload += std::string("\0x", 2);
  payload += '\0' + http_.Url("/msg");
  Answer(0xF010, payload);
  EXPECT_EQ(0u, CallMemberSlot(g_client, kInitEx, {Arg(3), Arg(4), Arg(kUser), Arg(&NotifyRecorder::Function), Arg(0)}));
  ASSERT_TRUE(peer_.Join());
  ASSERT_TRUE(NotifyRecorder::Instance().WaitForCalls(1, 5000));
  EXPECT_EQ(1, NotifyRecorder::Instance().Calls()[0].kind);
  // The host unloads the library at once; the poll's thread, which holds the library, still finishes its
  // work inside it. (Once a digest has been made the library stays anyway: the static libcrypto pins the
  // module that contains it.)
  sdk_->Unload();
  ASSERT_NE(nullptr, g_poll_thread);
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(g_poll_thread, 5000));
  DWORD code = 0;
  // Read only after the wait, as a running thread would report STILL_ACTIVE. The call's own
  // success is checked because `code` already starts at the expected 0.
  EXPECT_TRUE(GetExitCodeThread(g_poll_thread, &code));
  EXPECT_EQ(0u, code);
  CloseHandle(g_poll_thread);
  g_poll_thread = nullptr;
}

}  // namespace
