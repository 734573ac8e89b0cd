// The channel configuration: the partner channels of "Oauth.xml" by name.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "login/config/channel_cfg.h"
#include "login/config/xml_object.h"

namespace Veldra {

// The module object embeds one as its nested CServiceCfg and fills it once at start-up (Load, then read only):
// any thread may call GetChannel afterwards.
//
// Form of the document: the root element's name is free; its children named "channel" (any case) are the
// channels. Ahead of the first channel only elements may stand, and a channel's children must all be
// elements: a comment or text there fails the load at that point, keeping the channels stored before it.
// Between and after channels anything else is passed over. A channel needs the children client_id, login_url
// and redirect_url (else it is skipped); plt and client_id_secret are optional; the first child of each name
// counts. A later channel of the same name replaces an earlier one; a channel without "name" is stored as "".
class CServiceCfg : public util::CXMLObject {
 public:
  bool Parse(const util::XmlNode& root) override;

  // The stored channel of exactly this name (bytewise), or none.
  std::optional<ChannelCfg> GetChannel(const std::string& name) const;
  const std::map<std::string, ChannelCfg>& Channels() const { return channels_; }

 private:
  std::map<std::string, ChannelCfg> channels_;
};

}  // namespace Veldra
