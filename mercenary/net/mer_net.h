// CMerNet: the plug-in's own TCP connection to the game server. Every outgoing message becomes a text
// frame "#" + counter digit + six-bit text + "!"; the server's text stream is cut into frames, decoded and
// queued for the message hub; "+" frames are the server's text commands; "%" frames carry a dynamic codec
// block in stages. The host drives it: socket notifications arrive through IMSys::OnSocketMessage.
// Threads: the host's user-interface thread only; nothing blocks.
// Ownership: owns its platform; the sink (the message hub) is borrowed and may be null (messages are then
// dropped and no acknowledgement is sent).
// Caps: a frame whose text grows beyond mer_config::kMaxFrameText is dropped whole, a staged blob beyond
// kMaxStagedBlob is refused. Output waiting for the socket beyond kMaxPendingOutput ends the connection (the
// stream would have a hole otherwise). While the hub is full nothing is read: the bytes wait in the socket
// and TCP slows the server until ResumeReceive finds room again.
// Edge: one lost connection queues one lost-connection message; notifications of a socket that is no longer
// the connection's (closed or replaced) are ignored.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "mercenary/net/mer_net_platform.h"

class CMerNet {
 public:
  // Constructed as Setup(no window, 0, 51) and ResetCodec() would leave it.
  explicit CMerNet(std::unique_ptr<MerNetPlatform> platform);
  ~CMerNet();
  CMerNet(const CMerNet&) = delete;
  CMerNet& operator=(const CMerNet&) = delete;

  void SetSink(MerNetSink* sink) { sink_ = sink; }

  // Stores where notifications go and clears the codec state (code area released, coders and mode
  // cleared, frame kind 0, no staged download, not connected). The first call of a connection loads the
  // mirror library.
  void Setup(void* window, uint32_t message, int32_t event_mask);
  // Codec mode 0, no encoder, no decoder (the code area stays).
  void ResetCodec();

  // Clears the connected flag and the pending output, starts the receive state afresh (no frame, no staged
  // download, no expected length) and the codec too (mode 0, no coders, code area released), then opens a
  // socket registered for notifications and connects it. True only when the connection was made at once
  // (normally the outcome arrives later as FD_CONNECT).
  bool Connect(const char* address, int32_t port);
  // Not connected; the socket is shut down and closed.
  void Close();
  // One socket notification: the event in the low 16 bits of `event`, an error code in the high 16 bits.
  // FD_READ while the hub is full reads nothing (reading resumes in ResumeReceive); FD_CLOSE first reads
  // what the socket still holds, so the lost-connection message follows the last message.
  void OnSocketEvent(uint32_t socket, uint32_t event);
  // After the hub's Tick: when reading stopped for a full hub and there is room again, reads what the socket
  // holds until it has no more, the hub is full again or the peer's end is reached.
  void ResumeReceive();

  // Frames and sends one message (header and body). The dynamic encoder, in codec mode 2, transforms the
  // caller's buffer in place first. Frames go out at once when connected and nothing is waiting, else they
  // wait for FD_CONNECT / FD_WRITE. Always 0.
  int32_t SendBuf(uint8_t* message, int32_t length);

  // Installs or switches the dynamic codec: mode 0 only records the mode; modes 1 and 2 take a blob of 1
  // to 20,479 bytes that passes the acceptance check, build it into a fresh code area and enter it for
  // both coders. On any failure nothing changes (the old coders stay valid) and the result is false.
  bool SetDynEnDe(int32_t mode, int32_t length, const uint8_t* blob, MerCodecSource source);

  // The receive state machine over one received chunk (frames may span chunks).
  void ProcessBuffer(const uint8_t* chunk, size_t size);

  bool IsConnected() const { return connected_; }
  bool HasSocket() const { return socket_ != MerNetPlatform::kNoSocket; }
  int32_t GetCodecMode() const { return codec_mode_; }
  bool HasEncoder() const { return encoder_ != nullptr; }
  bool HasDecoder() const { return decoder_ != nullptr; }
  int32_t GetInstalledLength() const { return installed_length_; }
  int32_t GetExpectedStagedLength() const { return expected_staged_length_; }
  void SetExpectedStagedLength(int32_t length) { expected_staged_length_ = length; }
  size_t PendingOutputSize() const { return pending_.size() - pending_offset_; }
  bool IsReceivePaused() const { return read_paused_; }

 private:
  void EndFrame();
  void EndStagedPacket();
  void EndTextCommand();
  void EndMessageFrame();
  void OnSetupPacket(const uint8_t* message, size_t size);
  void AppendToAccumulator(char c);
  // Sends `data` when connected and nothing waits, else queues it; the unsent rest of a partial or
  // blocked write waits at the head of the pending output.
  void Output(const char* data, size_t size);
  void WritePending();
  void QueuePending(const char* data, size_t size);
  void Push(const uint8_t* message, size_t size);
  // The connection is gone: not connected, the receive state reset and, once per socket, the
  // lost-connection message queued.
  void ConnectionLost();
  // No frame, no staged download (the collected blob too), no expected staged length, reading not paused.
  void ResetReceiveState();
  // Reads until the socket has nothing more, the hub is full (reading pauses) or the connection ends.
  void ReadAvailable();
  bool SinkIsFull() const { return sink_ && sink_->IsFull(); }
  void ReleaseCodeArea();

  std::unique_ptr<MerNetPlatform> platform_;
  MerNetSink* sink_ = nullptr;

  int32_t frame_kind_ = 0;  // 0 after "#", 1 after "$"
  int32_t codec_mode_ = 0;  // 0 none, 1 or 2 installed; outgoing frames are encoded in mode 2 only
  void* code_area_ = nullptr;
  int32_t installed_length_ = 0;
  MerCoder encoder_ = nullptr;
  MerCoder decoder_ = nullptr;
  int32_t expected_staged_length_ = 0;  // 0: not checked
  bool connected_ = false;
  uint32_t socket_ = MerNetPlatform::kNoSocket;
  int32_t event_mask_ = 51;
  void* window_ = nullptr;
  uint32_t window_message_ = 0;
  bool staged_ = false;
  // Frames waiting for the socket; written from pending_offset_ on, never erased from the front per write.
  std::string pending_;
  size_t pending_offset_ = 0;
  std::string accumulator_;
  bool accumulator_overflow_ = false;  // the current frame outgrew the cap: dropped at its end
  bool awaiting_stage_ = false;        // "%" seen; the next character is the stage character
  std::string send_buffer_;
  std::vector<uint8_t> decode_buffer_;
  std::vector<uint8_t> receive_buffer_;
  bool mirror_tried_ = false;
  bool mirror_ = false;
  bool lost_reported_ = false;  // this socket's loss is queued: nothing more comes from it
  bool read_paused_ = false;    // an FD_READ found the hub full; ResumeReceive reads on
  bool close_pending_ = false;  // FD_CLOSE came: once the socket is read empty, the connection is lost
};

// The process-wide state beside the connections (frame and mirror counters at "1", no staged blob), as a
// fresh process has it; for tests.
void ResetMerNetProcessStateForTest();
// Frees the process-wide staged blob (the library is being unloaded; nothing else frees it).
void ReleaseMerNetProcessState();
