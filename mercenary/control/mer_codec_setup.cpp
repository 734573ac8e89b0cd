// Message 808: the server asks for the host's codec blob or announces a staged download. The host's blob is
// installed the same way when the host asks for it itself (IMSys::InstallHostCodec).
#include "mercenary/control/mer_control.h"
#include "mercenary/host/mer_host.h"
#include "mercenary/host/mer_process.h"
#include "mercenary/net/le_bytes.h"
#include "mercenary/net/mer_net.h"

void CMerControl::OnCodecSetup(const uint8_t* message, int32_t length) {
  if (length < 12) return;
  CMerNet* net = Mer().net;
  if (!net) return;
  switch (message[0]) {
    case 0:
      InstallHostCodec();
      return;
    case 1:
      net->SetExpectedStagedLength((message[1] & 1) ? MerLoadI32(message + 8) : 0);
      SendCodecAck(0);
      return;
    default:
      return;
  }
}

void CMerControl::InstallHostCodec() {
  CMerNet* net = Mer().net;
  IMerHost* host = Mer().host;
  if (!net || !host) return;
  int32_t blob_length = 0;
  const char* blob = host->GetCodecBlob(&blob_length);
  if (blob_length <= 0 || !blob) return;
  net->SetExpectedStagedLength(blob_length);
  // The answer follows the outcome, so the server switches only when the plug-in did.
  if (net->SetDynEnDe(2, blob_length, reinterpret_cast<const uint8_t*>(blob), MerCodecSource::kHost)) {
    SendCodecAck(-1);
  } else {
    SendCodecFail();
  }
}
