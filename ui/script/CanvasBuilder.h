#pragma once
// Writes a JSON value onto the parts of the interface object it sits on (texts, numbers, images, colours,
// visibility, button state, rectangles, positions, sizes). What each key does is not coded per screen:
// it is a small tree of nodes authored on the object template, each node answering one key and writing
// one part. Nodes may carry defaults, so one Set also resets the parts the JSON leaves out.
//
// The template stores the tree as a flat pre-order list of plain records (m_serializedNodes); every load
// of the template, copies included, rebuilds the tree from that list, so each copy's tree is bound to the
// copy's own parts. A record names its target by the path of the target's scene object below the
// builder's object ("" for the object itself), which is how a reference of the template survives a copy.
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/render/Sprite.h"
#include "foundation/core/JsonNode.h"

namespace engine {
class Button;
class GameObject;
class Image;
class RectTransform;
class Text;
}  // namespace engine

namespace ui {

class CanvasBuilder;

enum class NodeType { Root = 0, OnOff, Text, Value, Image, TextColor, ImageColor, Branch, Rect, Position, Size, Button };

class Node {
 public:
  virtual ~Node() = default;
  virtual NodeType Type() const = 0;
  // Restores the default (leaves: always; a root: its flagged children, all of them with bForce).
  virtual void SetDefault(bool /*bForce*/) {}
  virtual void Exec(CanvasBuilder& /*builder*/, const foundation::JsonNode& /*json*/) {}

  std::string m_jsonKey;
  bool m_hasDefault = false;
};

class RootNode : public Node {
 public:
  explicit RootNode(std::string key = "*Root*") { m_jsonKey = std::move(key); }
  NodeType Type() const override { return NodeType::Root; }
  void SetDefault(bool bForce) override;
  void Exec(CanvasBuilder& builder, const foundation::JsonNode& json) override;
  Node* Add(std::unique_ptr<Node> child);

  std::vector<std::unique_ptr<Node>> m_nodes;
};

class BranchNode : public Node {
 public:
  BranchNode();
  NodeType Type() const override { return NodeType::Branch; }
  void Exec(CanvasBuilder& builder, const foundation::JsonNode& json) override;

  std::unique_ptr<Node> m_trueNode;
  std::unique_ptr<Node> m_falseNode;
};

// A node that writes one part. `TargetT` is the part's type; a node whose target is gone does nothing.
template <class TargetT, class ValueT>
class LeafNode : public Node {
 public:
  using Target = TargetT;
  using Value = ValueT;
  void SetDefault(bool) override { setValue(m_defaultValue); }
  TargetT* target() const { return m_target.Get(); }
  void SetTarget(TargetT* t) { m_target = t; }

  engine::Handle<TargetT> m_target;
  ValueT m_defaultValue{};

 protected:
  virtual void setValue(const ValueT& value) = 0;
};

class OnOffNode : public LeafNode<engine::GameObject, bool> {
 public:
  OnOffNode() { m_jsonKey = "active"; }
  NodeType Type() const override { return NodeType::OnOff; }
  void Exec(CanvasBuilder& builder, const foundation::JsonNode& json) override;
  void setValue(const bool& value) override;
};

class TextNode : public LeafNode<engine::Text, std::string> {
 public:
  TextNode() { m_jsonKey = "text"; }
  NodeType Type() const override { return NodeType::Text; }
  void Exec(CanvasBuilder& builder, const foundation::JsonNode& json) override;
  void setValue(const std::string& value) override;
};

class ValueNode : public LeafNode<engine::Text, float> {
 public:
  ValueNode() { m_jsonKey = "value"; }
  NodeType Type() const override { return NodeType::Value; }
  void Exec(CanvasBuilder& builder, const foundation::JsonNode& json) override;
  void setValue(const float& value) override;
  // Composite format with placeholder 0 ("{0:F2}"); empty: the float's shortest decimal form.
  std::string m_format;
};

class ImageNode : public LeafNode<engine::Image, std::shared_ptr<engine::Sprite>> {
 public:
  ImageNode() { m_jsonKey = "image"; }
  NodeType Type() const override { return NodeType::Image; }
  void Exec(CanvasBuilder& builder, const foundation::JsonNode& json) override;
  void setValue(const std::shared_ptr<engine::Sprite>& value) override;
};

class TextColorNode : public LeafNode<engine::Text, engine::Color> {
 public:
  TextColorNode() { m_jsonKey = "textColor"; }
  NodeType Type() const override { return NodeType::TextColor; }
  void Exec(CanvasBuilder& builder, const foundation::JsonNode& json) override;
  void setValue(const engine::Color& value) override;
};

class ImageColorNode : public LeafNode<engine::Image, engine::Color> {
 public:
  ImageColorNode() { m_jsonKey = "imageColor"; }
  NodeType Type() const override { return NodeType::ImageColor; }
  void Exec(CanvasBuilder& builder, const foundation::JsonNode& json) override;
  void setValue(const engine::Color& value) override;
};

class RectNode : public LeafNode<engine::RectTransform, engine::Rect> {
 public:
  RectNode() { m_jsonKey = "rect"; }
  NodeType Type() const override { return NodeType::Rect; }
  void Exec(CanvasBuilder& builder, const foundation::JsonNode& json) override;
  void setValue(const engine::Rect& value) override;
};

class PositionNode : public LeafNode<engine::RectTransform, engine::Vector2> {
 public:
  PositionNode() { m_jsonKey = "position"; }
  NodeType Type() const override { return NodeType::Position; }
  void Exec(CanvasBuilder& builder, const foundation::JsonNode& json) override;
  void setValue(const engine::Vector2& value) override;
};

class SizeNode : public LeafNode<engine::RectTransform, engine::Vector2> {
 public:
  SizeNode() { m_jsonKey = "size"; }
  NodeType Type() const override { return NodeType::Size; }
  void Exec(CanvasBuilder& builder, const foundation::JsonNode& json) override;
  void setValue(const engine::Vector2& value) override;
};

class ButtonNode : public LeafNode<engine::Button, bool> {
 public:
  ButtonNode() { m_jsonKey = "button"; }
  NodeType Type() const override { return NodeType::Button; }
  void Exec(CanvasBuilder& builder, const foundation::JsonNode& json) override;
  void setValue(const bool& value) override;
};

// The stored form of one node.
struct SerializableNode {
  NodeType nodeType = NodeType::Root;
  std::string m_jsonKey;
  bool m_hasDefault = false;
  std::string m_target;  // path of the target's scene object below the builder's object; "" is the object
  bool m_hasTarget = false;
  std::string m_defaultValue;
  int childCount = 0;
  std::string m_format;
  std::string m_defaultSprite;  // sprite name; empty for none

  bool operator==(const SerializableNode&) const = default;
};

class CanvasBuilder : public engine::Component {
 public:
  CanvasBuilder();

  // Applies a JSON value (none: only the defaults) to the tree.
  void Set(const foundation::JsonNode& json);
  // Writes m_serializedNodes from the tree (pre-order).
  void OnBeforeSerialize();
  // Rebuilds the tree from m_serializedNodes, binding targets below this object; nothing when empty.
  // A template's factory calls it once the records are in place: that is the template's load.
  void OnAfterDeserialize();

  // A new node of a kind, keyed by the kind's starting key (a branch with its two roots).
  static std::unique_ptr<Node> Create(NodeType type);

  std::unique_ptr<Node> m_root;
  std::vector<std::shared_ptr<engine::Sprite>> m_spriteSet;
  std::vector<SerializableNode> m_serializedNodes;

 private:
  void Write(const Node& node);
  // Reads the subtree starting at `p`; answers the position of the last record used.
  std::size_t Read(std::size_t p, std::unique_ptr<Node>& out);
};

}  // namespace ui
