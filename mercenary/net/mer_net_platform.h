// What the game connection needs from the platform and from the message hub, as two narrow seams, so the
// framing, the codec paths and the socket state machine include no Windows header. The Win32 side is
// mer_net_win.h; tests have doubles in mercenary/testing/.
#pragma once

#include <cstddef>
#include <cstdint>

// The ABI of a dynamic codec block (fixed by the plug-in; the blob must follow it). The block is entered at
// its first byte as a standard-call function
//     void* __stdcall entry(int32_t selector, void* GetModuleHandleA, void* LoadLibraryA, void* GetProcAddress);
// selector 1 returns the encoder, selector 2 the decoder (null: none). Each coder is a standard-call
//     void __stdcall coder(uint8_t* buffer, int32_t length);
// that transforms the bytes in place. The block runs from an execute-read area: it keeps no writable state
// inside itself (memory it needs it gets through the three platform functions).
#if defined(__i386__)
#define MER_STDCALL __attribute__((stdcall))
#else
#define MER_STDCALL
#endif
using MerCoder = void(MER_STDCALL*)(uint8_t* buffer, int32_t length);
using MerCodecEntry = void*(MER_STDCALL*)(int32_t selector, void* get_module_handle, void* load_library,
                                          void* get_proc_address);

// Where the connection delivers what it reads, and how it acknowledges codec steps: the message hub.
// Called on the host's thread, inside the connection's calls.
struct MerNetSink {
  // A received or pseudo message, header included (12 bytes or more).
  virtual void PushMsg(const uint8_t* message, size_t length) = 0;
  // The lost-connection pseudo message 65533.
  virtual void PushLostMsg() = 0;
  // Message 1810 with the stage (-1: complete), and message 1813.
  virtual void SendCodecAck(int32_t stage) = 0;
  virtual void SendCodecFail() = 0;
  // True while the queue is at its cap: the connection then stops reading. What one receive brings is
  // still taken whole, so the queue may pass its cap by that much.
  virtual bool IsFull() const = 0;

 protected:
  ~MerNetSink() = default;
};

// Where a codec blob came from: the host's own blobs are trusted (the host runs its own code in this
// process anyway); the server's run only when the plug-in's settings list their digest.
enum class MerCodecSource : uint8_t { kHost, kServer };

// The platform under one connection. Owned by the connection; the socket handles are the platform's.
class MerNetPlatform {
 public:
  static constexpr uint32_t kNoSocket = 0xFFFFFFFFu;
  static constexpr int32_t kWouldBlock = 10035;  // the platform's "would block" error code

  virtual ~MerNetPlatform() = default;

  // Sockets. Open: a TCP socket registered for notifications to the window and message with the event
  // mask, with TCP_NODELAY; kNoSocket on failure. Connect: 0 when connected at once, kWouldBlock when the
  // outcome comes later as FD_CONNECT, any other value an error. Send and Receive: 0 with the count of
  // bytes done, or the error code. Close: shutdown of both directions, then the socket is closed.
  virtual uint32_t OpenSocket(void* window, uint32_t message, int32_t event_mask) = 0;
  virtual int32_t Connect(uint32_t socket, const char* address, int32_t port) = 0;
  virtual int32_t Send(uint32_t socket, const uint8_t* data, size_t size, size_t* sent) = 0;
  virtual int32_t Receive(uint32_t socket, uint8_t* buffer, size_t capacity, size_t* received) = 0;
  virtual void CloseSocket(uint32_t socket) = 0;

  // Code areas for codec blobs. PlaceCode copies the blob into a fresh zeroed area of
  // mer_config::kCodeArea bytes and leaves it execute-read (never writable and executable at once); null
  // when that fails. The entry is the area's first byte.
  virtual void* PlaceCode(const uint8_t* blob, size_t size) = 0;
  virtual MerCodecEntry CodeEntry(void* area) = 0;
  virtual void ReleaseCode(void* area) = 0;
  // GetModuleHandleA, LoadLibraryA and GetProcAddress, for the block's own use.
  virtual void CodecProcs(void** get_module_handle, void** load_library, void** get_proc_address) = 0;
  // Whether the settings trust this server blob.
  virtual bool IsTrustedServerCodec(const uint8_t* blob, size_t size) = 0;

  // The optional mirror library: loaded once per connection (false: absent), then handed copies of the
  // frames. The library stays loaded until the platform object goes.
  virtual bool LoadMirror() = 0;
  virtual void MirrorSend(const char* frame, int32_t length) = 0;
  virtual void MirrorRecv(const char* frame, int32_t length) = 0;
};
