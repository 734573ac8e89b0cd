// The connection's Win32 platform under Wine: codec blocks of real x86 code in execute-read areas, the
// settings' allow-list beside the module, a faulting block, the mirror's call in either convention, and
// output that really blocks on a loopback socket and resumes in order.
#include "mercenary/net/mer_net_win.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "mercenary/diag/exception_log.h"
#include "mercenary/net/mer_config.h"
#include "mercenary/net/mer_net.h"
#include "mercenary/testing/digest_hex.h"
#include "mercenary/testing/fake_game_server_win.h"
#include "mercenary/testing/fake_net_platform.h"
#include "mercenary/testing/message_pump_win.h"
#include "mercenary/testing/mer_test_codec.h"
#include "mercenary/testing/test_codec_blobs.h"
#include "testing/debug_capture_win.h"
#include "testing/temp_dir.h"

namespace {

using mer_testing::FaultBlob;
using mer_testing::NoDecoderBlob;
using mer_testing::Shifted;
using mer_testing::ShiftBlob;
using mer_testing::TestFrame;
using mer_testing::TestMessage;

// Runs CMerNet on its real Win32 platform: machine-code codec blocks are placed in memory and run,
// and a window pumps socket events. Most tests build a net through the fixture, which wires it to
// a recording sink; the memory, loader and mirror tests use the platform directly. Codec tests
// install a block with SetDynEnDe, then push a frame in through ProcessBuffer or a message out
// through SendBuf. The socket test adds a peer thread and has to pump window messages for the
// connection to progress.
std::string HexDigest(const std::string& blob) { return mer_testing::Sha256Hex(blob, /*upper=*/true); }

// The pointer refers to the string's own buffer, so the string must outlive its use; a temporary
// passed in a call lasts until that full expression ends.
const uint8_t* Bytes(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }
int32_t Length(const std::string& s) { return static_cast<int32_t>(s.size()); }

class NetWinTest : public ::testing::Test {
 protected:
  NetWinTest() : cwd_(dir_.MakeDir("client")) { ResetExceptionLogForTest(); }
  ~NetWinTest() override { ResetExceptionLogForTest(); }

  // The net owns its platform but only points at sink_. Tests hold the net in a local, so it is
  // destroyed before the fixture's sink.
  std::unique_ptr<CMerNet> MakeNet(const std::string& settings = std::string(), const std::string& mirror = std::string()) {
    auto net = std::make_unique<CMerNet>(std::make_unique<MerWin32NetPlatform>(settings, mirror));
    net->SetSink(&sink_);
    return net;
  }
  std::string Settings(const std::string& text) { return dir_.Write("Retinue.ini", text).string(); }

  // dir_ must stay declared before cwd_, because the constructor calls dir_.MakeDir to initialise
  // cwd_. Destruction runs in reverse, so cwd_ goes first.
  testing_support::TempDir dir_;
  testing_support::ScopedCurrentDir cwd_;
  mer_testing::RecordingNetSink sink_;
};

TEST_F(NetWinTest, CodeAreasAreWrittenThenOnlyExecuteRead) {
  MerWin32NetPlatform platform("", "");
  const std::string blob = ShiftBlob();
  void* area = platform.PlaceCode(Bytes(blob), blob.size());
  ASSERT_NE(nullptr, area);
  MEMORY_BASIC_INFORMATION info = {};
  ASSERT_NE(0u, VirtualQuery(area, &info, sizeof(info)));
  EXPECT_EQ(static_cast<DWORD>(PAGE_EXECUTE_READ), info.Protect);
  EXPECT_EQ(static_cast<DWORD>(MEM_COMMIT), info.State);
  EXPECT_GE(info.RegionSize, mer_config::kCodeArea);
  // Reads the whole area, not just the block: the tail after the block must be zero.
  const std::string placed(static_cast<const char*>(area), mer_config::kCodeArea);
  EXPECT_EQ(blob, placed.substr(0, blob.size()));
  EXPECT_EQ(std::string(mer_config::kCodeArea - blob.size(), '\0'), placed.substr(blob.size()));
  EXPECT_EQ(reinterpret_cast<void*>(platform.CodeEntry(area)), area);
  platform.ReleaseCode(area);
  // VirtualQuery still succeeds on a released address. MEM_FREE, rather than MEM_RESERVE, shows
  // that the address range itself was given back and not merely decommitted.
  ASSERT_NE(0u, VirtualQuery(area, &info, sizeof(info)));
  EXPECT_EQ(static_cast<DWORD>(MEM_FREE), info.State);
  // A block as large as the whole area is refused. The blob holds fewer bytes than the size given
  // here, so the refusal has to come before any copying.
  EXPECT_EQ(nullptr, platform.PlaceCode(Bytes(blob), mer_config::kCodeArea));
}

TEST_F(NetWinTest, RealBlockCodesBothDirections) {
  auto net = MakeNet();
  const std::string blob = ShiftBlob();
  ASSERT_TRUE(net->SetDynEnDe(2, Length(blob), Bytes(blob), MerCodecSource::kHost));
  // The frame carries the text shifted by 3 and the sink must receive it unshifted, which
  // exercises the block's decoder. Sending must shift it by 3 again, which exercises the encoder.
  const std::string message = TestMessage(3, 3030, 0, 0, 0, "words");
  net->ProcessBuffer(Bytes(TestFrame(Shifted(message, 3), '$')), TestFrame(message, '$').size());
  ASSERT_EQ(1u, sink_.messages.size());
  EXPECT_EQ(message, sink_.messages[0]);
  // SendBuf encodes in the caller's buffer, so a copy is sent and message stays plain for the
  // comparison.
  std::string outgoing = message;
  net->SendBuf(reinterpret_cast<uint8_t*>(&outgoing[0]), Length(outgoing));
  EXPECT_EQ(Shifted(message, 3), outgoing);
}

TEST_F(NetWinTest, ServerBlocksNeedTheirDigestInTheSettings) {
  const std::string blob = ShiftBlob();
  struct Case {
    const char* name;
    bool with_file;
    std::string text;
    bool accepted;
  };
  // Each refused case breaks one condition: no file, the right digest under the wrong section, or
  // the digest of a blob one byte longer. In the accepted case the digest is the second entry, so
  // the search must go past the first, and the key names vary because only the values matter.
  const Case cases[] = {
      {"no settings file", false, "", false},
      {"no section", true, "[Other]\nx=" + HexDigest(blob) + "\n", false},
      {"another digest", true, "[TrustedCodecs]\nx=" + HexDigest(blob + "x") + "\n", false},
      {"listed digest", true, "[TrustedCodecs]\nold=" + HexDigest("old") + "\nserver-2024=" + HexDigest(blob) + "\n",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = c.with_file ? Settings(c.text) : (dir_.path() / "missing.ini").string();
    auto net = MakeNet(path);
    EXPECT_EQ(c.accepted, net->SetDynEnDe(2, Length(blob), Bytes(blob), MerCodecSource::kServer));
    // A refused block must leave the new net in mode 0, not half switched to mode 2.
    EXPECT_EQ(c.accepted ? 2 : 0, net->GetCodecMode());
  }
  // The host's own block needs no listing.
  EXPECT_TRUE(MakeNet()->SetDynEnDe(1, Length(blob), Bytes(blob), MerCodecSource::kHost));
}

TEST_F(NetWinTest, FaultingBlockIsLoggedAndTheCodersInUseStay) {
  auto net = MakeNet();
  const std::string shift = ShiftBlob();
  ASSERT_TRUE(net->SetDynEnDe(2, Length(shift), Bytes(shift), MerCodecSource::kHost));
  // Both bad blocks ask for mode 1 while mode 2 is active, so a partial installation would show in
  // the mode or the installed length.
  for (const std::string& bad : {FaultBlob(), NoDecoderBlob()}) {
    EXPECT_FALSE(net->SetDynEnDe(1, Length(bad), Bytes(bad), MerCodecSource::kHost));
    EXPECT_EQ(2, net->GetCodecMode());
    EXPECT_EQ(Length(shift), net->GetInstalledLength());
  }
  const std::string message = TestMessage(4, 4000);
  // Empties the sink so that the count of one below covers this frame alone.
  sink_.messages.clear();
  const std::string frame = TestFrame(Shifted(message, 3), '$');
  net->ProcessBuffer(Bytes(frame), frame.size());
  ASSERT_EQ(1u, sink_.messages.size());
  EXPECT_EQ(message, sink_.messages[0]);
  const std::string log = dir_.Read("clientexception.log");
  // The match stops at "0x" because the fault address varies from run to run.
  EXPECT_NE(std::string::npos, log.find(",File:.\\MerNet,Function:CMerNet::SetDynEnDe,Line:622,Address:0x"));
  EXPECT_NE(std::string::npos, log.find(",Exception:EXCEPTION_ACCESS_VIOLATION,Msg:\r\n"));
}

TEST_F(NetWinTest, BlockGetsTheLoadersFunctions) {
  MerWin32NetPlatform platform("", "");
  void* procs[3] = {};
  platform.CodecProcs(&procs[0], &procs[1], &procs[2]);
  HMODULE kernel = GetModuleHandleA("kernel32.dll");
  EXPECT_EQ(reinterpret_cast<void*>(GetProcAddress(kernel, "GetModuleHandleA")), procs[0]);
  EXPECT_EQ(reinterpret_cast<void*>(GetProcAddress(kernel, "LoadLibraryA")), procs[1]);
  EXPECT_EQ(reinterpret_cast<void*>(GetProcAddress(kernel, "GetProcAddress")), procs[2]);
  // Two failed lookups would compare equal as null, so this rules that out for GetProcAddress.
  EXPECT_NE(nullptr, procs[2]);
}

TEST_F(NetWinTest, MirrorIsCalledCorrectlyInEitherConvention) {
  const std::string path = testing_support::BesideTestBinary("mer_test_mirror.dll");
  {
    MerWin32NetPlatform platform("", path);
    ASSERT_TRUE(platform.LoadMirror());
    EXPECT_TRUE(platform.LoadMirror());
    // Calling with the wrong convention can leave the stack pointer off by the argument bytes each
    // time; a hundred rounds let such an error add up until it shows.
    for (int i = 0; i < 100; ++i) {
      platform.MirrorSend("#1abc!", 6);  // a standard-call entry
      platform.MirrorRecv("#xyz!", 5);   // a C-call entry
    }
    // GetModuleHandleA takes no reference, so this lookup does not keep the DLL loaded past the
    // inner scope.
    HMODULE mirror = GetModuleHandleA(path.c_str());
    ASSERT_NE(nullptr, mirror);
    using Record = const char* (*)();
    const std::string record =
        reinterpret_cast<Record>(reinterpret_cast<void*>(GetProcAddress(mirror, "ZubRecord")))();
    EXPECT_EQ(0u, record.find("zub bin send #1abc!\nzub bin recv #xyz!\n"));
    EXPECT_EQ(std::string::npos, record.find("bad arguments"));
  }
  // The platform's destructor ran at the brace above. A null handle also shows that the second
  // LoadMirror left no extra reference behind.
  EXPECT_EQ(nullptr, GetModuleHandleA(path.c_str())) << "freed with its connection";
  MerWin32NetPlatform absent("", (dir_.path() / "clientzub.dll").string());
  EXPECT_FALSE(absent.LoadMirror());
  MerWin32NetPlatform none("", "");
  EXPECT_FALSE(none.LoadMirror());
}

TEST_F(NetWinTest, PathsBesideTheModule) {
  HMODULE self = GetModuleHandleA(nullptr);
  // The settings path keeps the module's base name and swaps the extension, while the mirror path
  // keeps only the module's directory and takes a new file name.
  const std::string ini = MerModulePathWithExtension(self, ".ini");
  EXPECT_EQ("mer_net_win_test.ini", ini.substr(ini.find_last_of("\\/") + 1));
  const std::string mirror = MerPathBesideModule(self, "clientzub.dll");
  EXPECT_EQ(testing_support::BesideTestBinary("clientzub.dll"), mirror);
}

// --- a real socket ---

constexpr UINT kSocketMessage = WM_APP + 7;

TEST_F(NetWinTest, OutputThatBlocksResumesInOrderOnFdWrite) {
  mer_testing::FakeGameServer server(4096);
  ASSERT_NE(0, server.port());
  ResetMerNetProcessStateForTest();
  auto net = MakeNet();
  // The callback holds net by reference. The window is declared after net and so is destroyed
  // before it.
  mer_testing::MessageWindow window(kSocketMessage,
                                    [&](uint32_t socket, uint32_t event) { net->OnSocketEvent(socket, event); });
  ASSERT_NE(nullptr, window.handle());
  net->Setup(window.handle(), kSocketMessage, 51);

  std::atomic<bool> accepted{false}, start_reading{false}, finished{false};
  // Filled by the peer thread without a lock; the test reads it only after join.
  std::vector<mer_testing::SentFrame> frames;
  constexpr size_t kFrames = 60;
  std::thread peer([&] {
    accepted = server.Accept(10000);
    // The wait is bounded, so the peer ends and join returns even if start_reading is never set.
    // The unsigned subtraction stays right when the tick count wraps.
    const DWORD start = GetTickCount();
    while (!start_reading && GetTickCount() - start < 10000) Sleep(5);  // the test fills the socket meanwhile
    server.ReadFrames(kFrames, 20000, &frames);
    finished = true;
  });
  // The connection completes later, through socket messages, so Connect returns false here and
  // IsConnected turns true while pumping. From here to join the checks are EXPECT: an ASSERT would
  // return with the thread still joinable, and its destructor would end the process.
  EXPECT_FALSE(net->Connect("127.0.0.1", server.port()));
  EXPECT_TRUE(mer_testing::PumpUntil([&] { return net->IsConnected(); }, 10000));

  // 60 bodies of 40,000 characters make 2,400,000 bytes, meant to exceed what the socket takes
  // while the peer is not reading.
  const std::string body(40000, 'p');
  for (size_t i = 0; i < kFrames; ++i) {
    std::string message = TestMessage(static_cast<int32_t>(i), 3030, 0, 0, 0, body);
    net->SendBuf(reinterpret_cast<uint8_t*>(&message[0]), Length(message));
  }
  EXPECT_GT(net->PendingOutputSize(), 0u) << "the peer does not read yet, so the socket must have blocked";
  start_reading = true;
  // This thread must keep pumping, since the held-back output leaves only when OnSocketEvent is
  // called from the window. Joining straight away would stall the transfer.
  EXPECT_TRUE(mer_testing::PumpUntil([&] { return finished.load(); }, 30000));
  peer.join();

  EXPECT_TRUE(accepted);
  ASSERT_EQ(kFrames, frames.size());
  for (size_t i = 0; i < kFrames; ++i) {
    // The frame counter runs from '1' to '9' and starts over: frame 9 carries '1' again and frame
    // 59 carries '6'. A lost or reordered frame breaks the sequence.
    ASSERT_EQ("123456789"[i % 9], frames[i].counter) << i;
    ASSERT_EQ(TestMessage(static_cast<int32_t>(i), 3030, 0, 0, 0, body), frames[i].message) << i;
  }
  EXPECT_EQ(0u, net->PendingOutputSize());
}

}  // namespace
