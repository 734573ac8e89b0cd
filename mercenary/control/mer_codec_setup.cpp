// Message 808: the server asks for the host's codec blob or announces a staged download.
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
    case 0: {
      IMerHost* host = Mer().host;
      if (!host) return;
      int32_t blob_length = 0;
      const char* blob = host->GetCodecBlob(&blob_length);
      if (blob_length <= 0 || !blob) return;
      net->SetExpectedStagedLength(blob_length);
      if (net->SetDynEnDe(2, blob_length, reinterpret_cast<const uint8_t*>(blob), MerCodecSource::kHost)) {
        SendCodecAck(-1);
      } else {
        SendCodecFail();
      }
      return;
    }
    case 1:
      net->SetExpectedStagedLength((message[1] & 1) ? MerLoadI32(message + 8) : 0);
      SendCodecAck(0);
      return;
    default:
      return;
  }
}
