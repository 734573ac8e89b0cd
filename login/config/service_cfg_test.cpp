// The channel walk over plain trees: where a node of the wrong kind ends it, what is skipped, what is kept.
#include "login/config/service_cfg.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "login/testing/channel_cfg_print.h"
#include "login/testing/xml_tree.h"

namespace {

using login_testing::Comment;
using login_testing::Element;
using login_testing::Leaf;
using login_testing::Text;
using login_testing::TreeNode;
using login_testing::ViewOf;
using Veldra::ChannelCfg;
using Veldra::CServiceCfg;

// A complete channel whose client_id tells which one it was.
TreeNode Channel(const std::string& name, const std::string& id, std::vector<TreeNode> extra = {}) {
  std::vector<TreeNode> children = {Leaf("client_id", id), Leaf("login_url", "http://login.test/" + name),
                                    Leaf("redirect_url", "http://back.test/" + name)};
  // The extra nodes follow the three required children, so a comment passed here is met when the
  // channel already has all it needs, and must still break it.
  for (TreeNode& node : extra) children.push_back(std::move(node));
  return Element("channel", std::move(children), {{"name", name}});
}

// Lists the map's keys, which come in bytewise order and not in document order; the expected lists
// in the tables must be sorted the same way.
std::vector<std::string> Names(const CServiceCfg& cfg) {
  std::vector<std::string> names;
  for (const auto& entry : cfg.Channels()) names.push_back(entry.first);
  return names;
}

TEST(ServiceCfgWalk, ReadsEveryFieldWhateverTheCaseOfTheNames) {
  const TreeNode root = Element(
      "AnyRoot", {Element("CHANNEL",
                          {Leaf("Client_Id", "id1"), Leaf("LOGIN_URL", "http://login.test/?a=1&b=2"),
                           Leaf("redirect_URL", "http://back.test/"), Leaf("PLT", "p1"),
                           Leaf("client_id_SECRET", "s1")},
                          {{"name", "sina"}})});
  CServiceCfg cfg;
  ASSERT_TRUE(cfg.Parse(*ViewOf(root)));
  // The initialiser puts client_id_secret before plt, hence "s1" ahead of "p1". With value_or a
  // channel that was not found shows up as a mismatch against an empty ChannelCfg, without
  // touching an empty optional.
  EXPECT_EQ((ChannelCfg{"sina", "id1", "http://login.test/?a=1&b=2", "http://back.test/", "s1", "p1"}),
            cfg.GetChannel("sina").value_or(ChannelCfg{}));
  EXPECT_FALSE(cfg.GetChannel("Sina").has_value()) << "stored names are compared bytewise";
}

// One tree with the result Parse must return and the names that must be stored afterwards, which
// are checked for failing trees too.
struct WalkCase {
  const char* name;
  TreeNode root;
  bool parsed;
  std::vector<std::string> channels;
};

TEST(ServiceCfgWalk, StopsOnlyWhereANodeOfTheWrongKindStands) {
  // The same node gives different results by position. A comment is fatal ahead of the first
  // channel and inside a channel, but harmless after a channel has been read, because the loop
  // that looks for the next channel does not check kinds. The children of a passed-over element
  // such as "header" are never visited, so the comment in it does no harm.
  const WalkCase cases[] = {
      {"root without children", Element("r"), true, {}},
      {"other elements ahead of the first channel are passed over",
       Element("r", {Element("header", {Comment(), Text("x")}), Channel("a", "1")}), true, {"a"}},
      {"comment ahead of the first channel fails", Element("r", {Comment(), Channel("a", "1")}), false, {}},
      {"text ahead of the first channel fails", Element("r", {Text("x"), Channel("a", "1")}), false, {}},
      {"comment, text and other elements between channels are passed over",
       Element("r", {Channel("a", "1"), Comment(), Text("x"), Element("other"), Channel("b", "2")}), true,
       {"a", "b"}},
      {"comment inside a channel fails there and keeps the earlier ones",
       Element("r", {Channel("a", "1"), Channel("b", "2", {Comment()}), Channel("c", "3")}), false, {"a"}},
      {"text inside a channel fails", Element("r", {Channel("a", "1", {Text("x")})}), false, {}},
      {"channel without redirect_url is skipped",
       Element("r", {Element("channel", {Leaf("client_id", "1"), Leaf("login_url", "u")}, {{"name", "a"}}),
                     Channel("b", "2")}),
       true, {"b"}},
      {"channel without a name is stored under the empty name",
       Element("r", {Element("channel", {Leaf("client_id", "1"), Leaf("login_url", "u"), Leaf("redirect_url", "r")})}),
       true, {""}},
  };
  for (const WalkCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs a new object, since Parse adds to the stored channels and would carry names
    // over from the case before.
    CServiceCfg cfg;
    EXPECT_EQ(c.parsed, cfg.Parse(*ViewOf(c.root)));
    EXPECT_EQ(c.channels, Names(cfg));
  }
}

TEST(ServiceCfgWalk, LaterChannelReplacesEarlierAndFirstChildOfANameCounts) {
  // The second channel replaces the whole entry, not single fields: client_id goes from "first" to
  // "second", and plt is "p1" because "p2" finds that field already seen.
  const TreeNode root =
      Element("r", {Channel("sina", "first"), Channel("sina", "second", {Leaf("plt", "p1"), Leaf("plt", "p2")})});
  CServiceCfg cfg;
  ASSERT_TRUE(cfg.Parse(*ViewOf(root)));
  EXPECT_EQ((ChannelCfg{"sina", "second", "http://login.test/sina", "http://back.test/sina", "", "p1"}),
            cfg.GetChannel("sina").value_or(ChannelCfg{}));
}

TEST(ServiceCfgWalk, ValueIsEmptyUnlessTheFirstChildIsText) {
  // All three required children are present, so the channel is complete although their values are
  // empty. Only the first child decides: "after" is not reached behind an element or a comment.
  // The comment in login_url does not break the channel, as only the channel's direct children are
  // checked for their kind.
  const TreeNode root = Element(
      "r", {Element("channel",
                    {Element("client_id", {Element("b", {Text("inner")}), Text("after")}),
                     Element("login_url", {Comment(), Text("after")}), Element("redirect_url"),
                     Element("plt", {Text("p"), Element("b")})},
                    {{"name", "a"}})});
  CServiceCfg cfg;
  ASSERT_TRUE(cfg.Parse(*ViewOf(root)));
  EXPECT_EQ((ChannelCfg{"a", "", "", "", "", "p"}), cfg.GetChannel("a").value_or(ChannelCfg{}));
}

TEST(ServiceCfgWalk, KeepsHugeValuesWhole) {
  // 1 << 20 is 1,048,576 characters, enough to expose a fixed buffer or a cut on the way into the
  // map; the long name also has to work as the lookup key.
  const std::string big_name(1 << 20, 'n');
  const std::string big_url(1 << 20, 'u');
  const TreeNode root = Element("r", {Element("channel",
                                              {Leaf("client_id", "1"), Leaf("login_url", big_url),
                                               Leaf("redirect_url", "r")},
                                              {{"name", big_name}})});
  CServiceCfg cfg;
  ASSERT_TRUE(cfg.Parse(*ViewOf(root)));
  EXPECT_EQ((ChannelCfg{big_name, "1", big_url, "r", "", ""}), cfg.GetChannel(big_name).value_or(ChannelCfg{}));
}

}  // namespace
