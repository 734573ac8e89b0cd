// The walk over the channel file's root element.
#include "login/config/service_cfg.h"

#include <utility>

namespace Veldra {
namespace {

using util::XmlNode;
using util::XmlNodeKind;

// Walks the root's children in order, turns the channel elements into ChannelCfg values and stores
// them by name. Parse finds the first channel, hands it and the later ones to ReadChannel and acts
// on the result: a broken channel ends the walk with false, an incomplete one is dropped, a
// complete one goes into channels_. Nothing is cleared or rolled back, so a failed or repeated
// Parse leaves earlier entries in place.
const char kChannel[] = "channel";

enum class ChannelRead { kComplete, kIncomplete, kBroken };

bool IsChannel(const XmlNode& node) {
  return node.Kind() == XmlNodeKind::kElement && util::NameEqualsIgnoringCase(node.Name(), kChannel);
}

// The value of a child element: its first child's text when that is character data, else empty.
std::string ValueOf(const XmlNode& element) {
  const std::unique_ptr<XmlNode> first = element.FirstChild();
  return first && first->Kind() == XmlNodeKind::kText ? first->Value() : std::string();
}

ChannelRead ReadChannel(const XmlNode& element, ChannelCfg* out) {
  struct Field {
    const char* name;
    std::string* value;
    bool required;
    bool seen;
  };
  Field fields[] = {
      {"client_id", &out->client_id, true, false},
      {"login_url", &out->login_url, true, false},
      {"redirect_url", &out->redirect_url, true, false},
      {"plt", &out->plt, false, false},
      {"client_id_secret", &out->client_id_secret, false, false},
  };
  element.GetAttribute("name", &out->name);
  for (std::unique_ptr<XmlNode> child = element.FirstChild(); child; child = child->NextSibling()) {
    if (child->Kind() != XmlNodeKind::kElement) return ChannelRead::kBroken;
    const std::string name = child->Name();
    for (Field& field : fields) {
      // A repeated child finds its field already seen and matches no other, so of two plt children
      // p1 and p2 only p1 is kept.
      if (!field.seen && util::NameEqualsIgnoringCase(name, field.name)) {
        *field.value = ValueOf(*child);
        field.seen = true;
        break;
      }
    }
  }
  // Required means present, not filled: an empty redirect_url element still counts as seen.
  for (const Field& field : fields) {
    if (field.required && !field.seen) return ChannelRead::kIncomplete;
  }
  return ChannelRead::kComplete;
}

}  // namespace

bool CServiceCfg::Parse(const XmlNode& root) {
  std::unique_ptr<XmlNode> node = root.FirstChild();
  for (; node && !IsChannel(*node); node = node->NextSibling()) {
    if (node->Kind() != XmlNodeKind::kElement) return false;
  }
  while (node) {
    ChannelCfg channel;
    switch (ReadChannel(*node, &channel)) {
      case ChannelRead::kBroken:
        return false;
      case ChannelRead::kIncomplete:
        break;
      case ChannelRead::kComplete: {
        // The key is a copy, because channel itself is moved into the map and must still carry its
        // name.
        std::string name = channel.name;
        channels_[std::move(name)] = std::move(channel);
        break;
      }
    }
    do {
      node = node->NextSibling();
    } while (node && !IsChannel(*node));
  }
  return true;
}

std::optional<ChannelCfg> CServiceCfg::GetChannel(const std::string& name) const {
  const auto it = channels_.find(name);
  if (it == channels_.end()) return std::nullopt;
  return it->second;
}

}  // namespace Veldra
