// Doubles for the game connection's seams in tests that run everywhere: a scripted platform (sockets that
// record what was written and follow a script of partial or failing writes, code areas whose "blocks" are
// named behaviours of native coders, a settable allow-list, a recording mirror) and a recording sink.
// The connection owns its platform, so the test keeps a FakeNetState that the platform shares.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "mercenary/net/mer_net_platform.h"

namespace mer_testing {

struct FakeWrite {
  int32_t error;  // 0, MerNetPlatform::kWouldBlock or another error code
  size_t accept;  // bytes taken when error is 0
};

struct FakeNetState {
  // Sockets.
  bool open_fails = false;
  int32_t connect_result = MerNetPlatform::kWouldBlock;
  uint32_t next_socket = 100;
  std::vector<std::string> calls;  // "open <window> <message> <mask>", "connect <address>:<port>", "close <socket>"
  std::string written;             // every byte the sockets took, in order
  std::deque<FakeWrite> write_script;  // one entry per Send; when empty, Send takes everything
  std::deque<std::string> reads;       // one entry per Receive; when empty, Receive fails
  int32_t receive_error = 10035;

  // Code areas: a block's text names what its entry hands out (see FakeCodecBlock).
  int32_t live_areas = 0;
  int32_t placed_areas = 0;
  bool place_fails = false;
  std::vector<std::string> trusted_server_blobs;
  int32_t trust_checks = 0;

  // Mirror.
  bool mirror_present = false;
  int32_t mirror_loads = 0;
  std::vector<std::string> mirror_sent, mirror_received;
};

// Blocks for the fake code areas, named by how they begin: "xor" gives coders that flip every byte with 0x5A (encoder and decoder
// alike); "shift" an encoder adding 1 and a decoder subtracting 1; "no-decoder" a decoder of null;
// "entry-throws" throws from the entry; "coders-throw" coders that change the first byte, then throw.
std::string FakeCodecBlock(const char* behaviour);

class FakeNetPlatform : public MerNetPlatform {
 public:
  explicit FakeNetPlatform(std::shared_ptr<FakeNetState> state) : state_(std::move(state)) {}
  ~FakeNetPlatform() override;

  uint32_t OpenSocket(void* window, uint32_t message, int32_t event_mask) override;
  int32_t Connect(uint32_t socket, const char* address, int32_t port) override;
  int32_t Send(uint32_t socket, const uint8_t* data, size_t size, size_t* sent) override;
  int32_t Receive(uint32_t socket, uint8_t* buffer, size_t capacity, size_t* received) override;
  void CloseSocket(uint32_t socket) override;
  void* PlaceCode(const uint8_t* blob, size_t size) override;
  MerCodecEntry CodeEntry(void* area) override;
  void ReleaseCode(void* area) override;
  void CodecProcs(void** get_module_handle, void** load_library, void** get_proc_address) override;
  bool IsTrustedServerCodec(const uint8_t* blob, size_t size) override;
  bool LoadMirror() override;
  void MirrorSend(const char* frame, int32_t length) override;
  void MirrorRecv(const char* frame, int32_t length) override;

 private:
  std::shared_ptr<FakeNetState> state_;
};

// The message hub as the connection sees it.
struct RecordingNetSink : MerNetSink {
  std::vector<std::string> messages;
  int32_t lost = 0;
  std::vector<int32_t> acks;
  int32_t fails = 0;
  std::vector<std::string> events;  // "msg <id>", "lost", "ack <stage>", "fail", in order
  bool full = false;                 // what IsFull reports

  void PushMsg(const uint8_t* message, size_t length) override;
  void PushLostMsg() override;
  void SendCodecAck(int32_t stage) override;
  void SendCodecFail() override;
  bool IsFull() const override { return full; }
};

}  // namespace mer_testing
