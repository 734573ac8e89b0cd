// Node views over a TreeNode: a node is its sibling list and its index in it.
#include "login/testing/xml_tree.h"

namespace login_testing {
namespace {

// Walks a tree of plain nodes through the XML node interface. A view holds either a sibling list
// and an index, or one lone node, and copies nothing from the tree. FirstChild opens a view at
// index 0 of the node's children, and NextSibling steps the index along the same list, so a walk
// makes a new small view per step. The root view is a lone one and therefore has no siblings.
class TreeView : public util::XmlNode {
 public:
  TreeView(const std::vector<TreeNode>* siblings, size_t index, const TreeNode* lone)
      : siblings_(siblings), index_(index), lone_(lone) {}

  util::XmlNodeKind Kind() const override { return node().kind; }
  std::string Name() const override {
    return node().kind == util::XmlNodeKind::kElement ? node().name : std::string();
  }
  std::string Value() const override {
    return node().kind == util::XmlNodeKind::kText ? node().value : std::string();
  }
  std::unique_ptr<util::XmlNode> FirstChild() const override {
    if (node().children.empty()) return nullptr;
    return std::make_unique<TreeView>(&node().children, 0, nullptr);
  }
  std::unique_ptr<util::XmlNode> NextSibling() const override {
    // The index is compared after adding one, so the last sibling gives null; a lone view has no
    // list and stops at the first test.
    if (!siblings_ || index_ + 1 >= siblings_->size()) return nullptr;
    return std::make_unique<TreeView>(siblings_, index_ + 1, nullptr);
  }
  bool GetAttribute(const std::string& name, std::string* value) const override {
    if (node().kind != util::XmlNodeKind::kElement) return false;
    // The first attribute of that name wins when there are duplicates, and the match is
    // case-sensitive. On a miss the output string is left untouched.
    for (const auto& attribute : node().attributes) {
      if (attribute.first == name) {
        *value = attribute.second;
        return true;
      }
    }
    return false;
  }

 private:
  const TreeNode& node() const { return lone_ ? *lone_ : (*siblings_)[index_]; }

  const std::vector<TreeNode>* siblings_;
  size_t index_;
  const TreeNode* lone_;  // a node viewed on its own, without siblings
};

}  // namespace

TreeNode Element(std::string name, std::vector<TreeNode> children,
                 std::vector<std::pair<std::string, std::string>> attributes) {
  TreeNode node;
  node.kind = util::XmlNodeKind::kElement;
  node.name = std::move(name);
  node.children = std::move(children);
  node.attributes = std::move(attributes);
  return node;
}

TreeNode Text(std::string value) {
  TreeNode node;
  node.kind = util::XmlNodeKind::kText;
  node.value = std::move(value);
  return node;
}

// Stands for any node that is neither element nor text: views of it give an empty name and value
// and have no attributes.
TreeNode Comment() {
  TreeNode node;
  node.kind = util::XmlNodeKind::kOther;
  return node;
}

// Leaf("id", "7") is an element "id" whose only child is the text "7"; the element's own value
// stays empty.
TreeNode Leaf(std::string tag, std::string value) { return Element(std::move(tag), {Text(std::move(value))}); }

// Keeps the address of the node given, so passing a temporary would leave the view pointing at a
// dead object.
std::unique_ptr<util::XmlNode> ViewOf(const TreeNode& node) {
  return std::make_unique<TreeView>(nullptr, 0, &node);
}

}  // namespace login_testing
