// Every built-in value of the game connection in one place: the codec constant it shares with the game
// server, the optional mirror library, the settings of the codec allow-list, and the caps on what the
// server can make the plug-in hold.
#pragma once

#include <cstddef>
#include <cstdint>

namespace mer_config {

// The six-bit text codec's exclusive-or constant; it must equal the game server's.
constexpr uint8_t kCodecXor = 0xAA;

// The optional traffic mirror, loaded from the plug-in's own folder, and its two entry points.
constexpr char kMirrorLibrary[] = "clientzub.dll";
constexpr char kMirrorSend[] = "ZubSend";
constexpr char kMirrorRecv[] = "ZubRecv";

// Codec blobs from the server run only when their SHA-256 digest (64 hex digits) is listed in this
// section of the plug-in's settings file (its module path with the extension ".ini"), one per line,
// as "name=digest" or the digest alone.
constexpr char kSettingsExtension[] = ".ini";
constexpr char kTrustedCodecSection[] = "TrustedCodecs";

// Socket notifications: FD_READ, FD_WRITE, FD_CONNECT and FD_CLOSE.
constexpr int32_t kEventMask = 51;

// Sizes of the connection.
constexpr size_t kReceiveBuffer = 8192;
constexpr size_t kDecodeBuffer = 131072;  // a "$" message longer than this is dropped
constexpr size_t kCodeArea = 20480;       // a codec block must be 1 to kCodeArea - 1 bytes

// Caps on what grows with the server's input: a frame whose text would exceed the accumulator cap (the
// encoding of a decode-buffer-sized message) is dropped; a staged blob beyond the code area is refused.
constexpr size_t kMaxFrameText = (kDecodeBuffer / 3) * 4 + 4;
constexpr size_t kMaxStagedBlob = kCodeArea;
// Output waiting for a socket that does not take it: 16 MiB holds about 190 frames of the longest text
// command (65,536 bytes, 87,384 characters framed) or a million small commands. Beyond it the connection
// ends rather than send a stream with a hole in it.
constexpr size_t kMaxPendingOutput = 16u << 20;

}  // namespace mer_config
