// Builds an XML tree from the input and runs the channel walk on it: any shape, kind order and value size the
// DOM could hand over. Input: a stream of one-byte operations, each possibly followed by its operands.
//   0 n      open element named kNames[n % count]     1        close the open element
//   2 n ...  text node of the next n bytes             3        comment (any non-element, non-text node)
//   4 n ...  attribute "name" of the next n bytes      5 n b    text node of n * 1024 copies of byte b
//   6 n ...  attribute of another name                 7        processing instruction (as 3)
#include <cstddef>
#include <cstdint>
#include <string>

#include "login/config/service_cfg.h"
#include "login/testing/xml_tree.h"

namespace {

using login_testing::TreeNode;

const char* const kNames[] = {"channel", "CHANNEL", "client_id", "login_url", "redirect_url",
                              "plt",     "client_id_secret", "Client_Id", "other", "channelx", ""};
constexpr int kMaxDepth = 64;

class Input {
 public:
  Input(const uint8_t* data, size_t size) : p_(data), left_(size) {}
  bool empty() const { return left_ == 0; }
  uint8_t Byte() {
    if (left_ == 0) return 0;
    --left_;
    return *p_++;
  }
  std::string Bytes(size_t n) {
    if (n > left_) n = left_;
    std::string out(reinterpret_cast<const char*>(p_), n);
    p_ += n;
    left_ -= n;
    return out;
  }

 private:
  const uint8_t* p_;
  size_t left_;
};

// Appends children to `parent` until a close operation or the end of the input.
void ReadChildren(Input& in, TreeNode& parent, int depth) {
  while (!in.empty()) {
    const uint8_t op = in.Byte() % 8;
    switch (op) {
      case 0: {
        TreeNode element = login_testing::Element(kNames[in.Byte() % (sizeof(kNames) / sizeof(kNames[0]))]);
        if (depth < kMaxDepth) ReadChildren(in, element, depth + 1);
        parent.children.push_back(std::move(element));
        break;
      }
      case 1:
        return;
      case 2:
        parent.children.push_back(login_testing::Text(in.Bytes(in.Byte())));
        break;
      case 5: {
        const size_t count = static_cast<size_t>(in.Byte()) * 1024;
        parent.children.push_back(login_testing::Text(std::string(count, static_cast<char>(in.Byte()))));
        break;
      }
      case 4:
        parent.attributes.emplace_back("name", in.Bytes(in.Byte()));
        break;
      case 6:
        parent.attributes.emplace_back("id", in.Bytes(in.Byte()));
        break;
      default:
        parent.children.push_back(login_testing::Comment());
        break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in(data, size);
  TreeNode root = login_testing::Element("root");
  ReadChildren(in, root, 0);
  Veldra::CServiceCfg cfg;
  cfg.Parse(*login_testing::ViewOf(root));
  for (const auto& entry : cfg.Channels()) {
    if (entry.first != entry.second.name) __builtin_trap();
    if (!cfg.GetChannel(entry.first)) __builtin_trap();
  }
  return 0;
}
