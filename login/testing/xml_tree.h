// A plain in-memory XML tree behind the node view, for driving the channel walk without COM: built by hand in
// tests or from bytes by the fuzz target.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "login/config/xml_node.h"

namespace login_testing {

struct TreeNode {
  util::XmlNodeKind kind = util::XmlNodeKind::kElement;
  std::string name;   // elements
  std::string value;  // text
  std::vector<std::pair<std::string, std::string>> attributes;
  std::vector<TreeNode> children;
};

TreeNode Element(std::string name, std::vector<TreeNode> children = {},
                 std::vector<std::pair<std::string, std::string>> attributes = {});
TreeNode Text(std::string value);
TreeNode Comment();
// <tag>value</tag>
TreeNode Leaf(std::string tag, std::string value);

// A view of `node`; the tree must outlive every view taken from it.
std::unique_ptr<util::XmlNode> ViewOf(const TreeNode& node);

}  // namespace login_testing
