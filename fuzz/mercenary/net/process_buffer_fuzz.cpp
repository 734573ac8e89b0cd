// Feeds the connection's receive state machine random text in random chunkings. The first eight bytes seed
// the chunk sizes; the rest is the stream. Codec blocks named "xor", "shift" and "no-decoder" are trusted,
// so setup packets and staged downloads can switch coders in. Every message handed on must be whole.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "mercenary/net/mer_net.h"
#include "mercenary/testing/fake_net_platform.h"

namespace {

struct CheckingSink : mer_testing::RecordingNetSink {
  void PushMsg(const uint8_t* message, size_t length) override {
    if (length < 12) std::abort();
    messages_seen += 1;
    (void)message;
  }
  size_t messages_seen = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 8) return 0;
  uint64_t seed = 0;
  std::memcpy(&seed, data, 8);
  data += 8;
  size -= 8;

  ResetMerNetProcessStateForTest();
  auto state = std::make_shared<mer_testing::FakeNetState>();
  state->trusted_server_blobs = {"xor", "shift", "no-decoder"};
  CheckingSink sink;
  CMerNet net(std::make_unique<mer_testing::FakeNetPlatform>(state));
  net.SetSink(&sink);
  net.Setup(nullptr, 1, 51);
  net.Connect("127.0.0.1", 1);
  net.OnSocketEvent(state->next_socket, 16);
  net.SetExpectedStagedLength(static_cast<int32_t>(seed >> 48) & 0xFF);

  size_t at = 0;
  while (at < size) {
    seed = seed * 6364136223846793005ull + 1442695040888963407ull;
    const size_t chunk = 1 + static_cast<size_t>((seed >> 33) % 8192);
    const size_t take = chunk < size - at ? chunk : size - at;
    net.ProcessBuffer(data + at, take);
    at += take;
  }
  // Whatever codec the stream left, sending still works.
  uint8_t message[12] = {1, 2, 3, 4, 0xB7, 0x5E};
  net.SendBuf(message, sizeof(message));
  return 0;
}
