// The outgoing commands: each is built in the scratch buffer and framed through the connection.
#include <cstring>

#include "mercenary/control/mer_control.h"
#include "mercenary/host/mer_process.h"
#include "mercenary/net/mer_msg_header.h"
#include "mercenary/net/mer_net.h"

uint8_t* CMerControl::Scratch(size_t used) {
  if (used > kScratchSize) used = kScratchSize;
  std::memset(scratch_.get(), 0, used);
  return scratch_.get();
}

void CMerControl::SendScratch(size_t length) {
  CMerNet* net = Mer().net;
  if (!net || length > kScratchSize) return;
  net->SendBuf(scratch_.get(), static_cast<int32_t>(length));
}

void CMerControl::SendHeaderOnly(uint16_t id, int32_t first) {
  MerMsgHeader header;
  header.nId = first;
  header.wMsg = id;
  header.Write(Scratch(MerMsgHeader::kSize));
  SendScratch(MerMsgHeader::kSize);
}

void CMerControl::SendCodecAck(int32_t stage) { SendHeaderOnly(1810, stage); }

void CMerControl::SendCodecFail() { SendHeaderOnly(1813); }
