// The scripted connection platform and the recording sink.
#include "mercenary/testing/fake_net_platform.h"

#include <cstring>
#include <stdexcept>

namespace mer_testing {
namespace {

// Plays the sockets, code areas and mirror of a connection, answering from a shared FakeNetState
// and recording into it. The bytes of a placed block are never executed: PlaceCode copies them,
// CodeEntry makes that area the current one, and FakeEntry chooses native coders by the text the
// block begins with. The entry must therefore be called after CodeEntry for the same area and
// before the area is released. The sink keeps messages, acknowledgements and failures apart, and
// also in one `events` list that preserves their order across kinds.
struct FakeArea {
  std::string block;
};

// The area being entered: the entry has no context argument of its own.
const FakeArea* g_entering = nullptr;

// XOR undoes itself, so one function serves both directions: 0x41 becomes 0x1B, and 0x1B becomes
// 0x41 again.
void MER_STDCALL XorCoder(uint8_t* buffer, int32_t length) {
  for (int32_t i = 0; i < length; ++i) buffer[i] ^= 0x5A;
}
// Bytes wrap, 255 becoming 0, and SubtractOne turns 0 back into 255, so the pair restores any
// data.
void MER_STDCALL AddOne(uint8_t* buffer, int32_t length) {
  for (int32_t i = 0; i < length; ++i) ++buffer[i];
}
void MER_STDCALL SubtractOne(uint8_t* buffer, int32_t length) {
  for (int32_t i = 0; i < length; ++i) --buffer[i];
}
void MER_STDCALL ThrowingCoder(uint8_t* buffer, int32_t length) {
  if (length > 0) buffer[0] = '!';
  throw std::runtime_error("coder");
}

// Selector 1 asks for the encoder and any other value for the decoder. An unknown block, or no
// current area, yields null.
void* MER_STDCALL FakeEntry(int32_t selector, void*, void*, void*) {
  const std::string block = g_entering ? g_entering->block : std::string();
  // Compares only the beginning, so a block may carry further bytes after its name; a block
  // shorter than the name doesn't match.
  const auto is = [&](const char* name) { return block.compare(0, std::strlen(name), name) == 0; };
  if (is("xor")) return reinterpret_cast<void*>(&XorCoder);
  if (is("shift")) return reinterpret_cast<void*>(selector == 1 ? &AddOne : &SubtractOne);
  if (is("no-decoder")) return selector == 1 ? reinterpret_cast<void*>(&XorCoder) : nullptr;
  if (is("entry-throws")) throw std::runtime_error("entry");
  if (is("coders-throw")) return reinterpret_cast<void*>(&ThrowingCoder);
  return nullptr;
}

}  // namespace

std::string FakeCodecBlock(const char* behaviour) { return behaviour; }

FakeNetPlatform::~FakeNetPlatform() = default;

// The call is recorded before the failure check, so refused attempts show up in `calls` too.
uint32_t FakeNetPlatform::OpenSocket(void* window, uint32_t message, int32_t event_mask) {
  state_->calls.push_back("open " + std::to_string(reinterpret_cast<uintptr_t>(window)) + " " +
                          std::to_string(message) + " " + std::to_string(event_mask));
  if (state_->open_fails) return kNoSocket;
  return state_->next_socket;
}

int32_t FakeNetPlatform::Connect(uint32_t, const char* address, int32_t port) {
  state_->calls.push_back(std::string("connect ") + address + ":" + std::to_string(port));
  return state_->connect_result;
}

// Each call uses up one script entry, failing ones included. With {0, 3} at the front, a write of
// 10 bytes stores 3 and reports 3; an entry with an error stores nothing and reports 0.
int32_t FakeNetPlatform::Send(uint32_t, const uint8_t* data, size_t size, size_t* sent) {
  *sent = 0;
  FakeWrite write{0, size};
  if (!state_->write_script.empty()) {
    write = state_->write_script.front();
    state_->write_script.pop_front();
  }
  if (write.error != 0) return write.error;
  *sent = write.accept < size ? write.accept : size;
  state_->written.append(reinterpret_cast<const char*>(data), *sent);
  return 0;
}

int32_t FakeNetPlatform::Receive(uint32_t, uint8_t* buffer, size_t capacity, size_t* received) {
  *received = 0;
  if (state_->reads.empty()) return state_->receive_error;
  std::string chunk = state_->reads.front();
  state_->reads.pop_front();
  if (chunk.size() > capacity) {
    // The rest goes back to the front so that the stream keeps its order: 10 bytes read with a
    // capacity of 4 arrive as 4, 4 and 2.
    state_->reads.push_front(chunk.substr(capacity));
    chunk.resize(capacity);
  }
  std::memcpy(buffer, chunk.data(), chunk.size());
  *received = chunk.size();
  return 0;
}

void FakeNetPlatform::CloseSocket(uint32_t socket) { state_->calls.push_back("close " + std::to_string(socket)); }

// The caller owns the area and gives it back through ReleaseCode. `placed_areas` only grows, while
// `live_areas` drops on release, so a leak shows as a count above 0.
void* FakeNetPlatform::PlaceCode(const uint8_t* blob, size_t size) {
  if (state_->place_fails) return nullptr;
  ++state_->live_areas;
  ++state_->placed_areas;
  return new FakeArea{std::string(reinterpret_cast<const char*>(blob), size)};
}

MerCodecEntry FakeNetPlatform::CodeEntry(void* area) {
  g_entering = static_cast<FakeArea*>(area);
  return &FakeEntry;
}

void FakeNetPlatform::ReleaseCode(void* area) {
  --state_->live_areas;
  delete static_cast<FakeArea*>(area);
}

// Nulls are enough here because FakeEntry ignores its three pointer arguments.
void FakeNetPlatform::CodecProcs(void** get_module_handle, void** load_library, void** get_proc_address) {
  *get_module_handle = *load_library = *get_proc_address = nullptr;
}

// Here the whole block must match, length included, unlike the prefix match in FakeEntry. Refused
// blocks are counted as well.
bool FakeNetPlatform::IsTrustedServerCodec(const uint8_t* blob, size_t size) {
  ++state_->trust_checks;
  const std::string text(reinterpret_cast<const char*>(blob), size);
  for (const std::string& trusted : state_->trusted_server_blobs) {
    if (trusted == text) return true;
  }
  return false;
}

bool FakeNetPlatform::LoadMirror() {
  ++state_->mirror_loads;
  return state_->mirror_present;
}

void FakeNetPlatform::MirrorSend(const char* frame, int32_t length) {
  state_->mirror_sent.emplace_back(frame, static_cast<size_t>(length));
}

void FakeNetPlatform::MirrorRecv(const char* frame, int32_t length) {
  state_->mirror_received.emplace_back(frame, static_cast<size_t>(length));
}

void RecordingNetSink::PushMsg(const uint8_t* message, size_t length) {
  messages.emplace_back(reinterpret_cast<const char*>(message), length);
  // The id is in bytes 4 and 5, low byte first: 0x33 0x00 reads as 51. A message too short to hold
  // it is noted as id 0.
  const uint16_t id = length >= 6 ? static_cast<uint16_t>(message[4] | message[5] << 8) : 0;
  events.push_back("msg " + std::to_string(id));
}

void RecordingNetSink::PushLostMsg() {
  ++lost;
  events.push_back("lost");
}

void RecordingNetSink::SendCodecAck(int32_t stage) {
  acks.push_back(stage);
  events.push_back("ack " + std::to_string(stage));
}

void RecordingNetSink::SendCodecFail() {
  ++fails;
  events.push_back("fail");
}

}  // namespace mer_testing
