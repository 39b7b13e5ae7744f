/*
 * Applies a JSON value to interface parts through a tree of nodes, and converts that tree to and
 * from a flat list of records. Set hands the JSON to the root, which restores defaults first and
 * then gives each child the value under its key; a branch picks one of two subtrees and a leaf
 * writes its target. OnBeforeSerialize flattens the tree and OnAfterDeserialize rebuilds it, so
 * Write and Read must agree on the record order. Defaults travel as strings, which ties
 * EncodeDefault to DecodeDefault in the same way.
 */
#include "ui/script/CanvasBuilder.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include <fmt/format.h>

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/core/CompositeFormat.h"

namespace ui {

using foundation::JsonNode;

namespace {

// Writing a value to a text, image or rectangle also shows its object, so a key can bring back a
// part that was hidden earlier.
void Activate(engine::Component* c) {
  if (c) c->gameObject()->SetActive(true);
}

// Gives the fewest digits that read back as the same float: 0.1f becomes "0.1" and not
// "0.100000001". The result ignores the locale, so the decimal point is safe to put in JSON. The
// buffer is not null-terminated, hence the string is built from the end pointer.
std::string ShortestFloat(float v) {
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return ec == std::errc() ? std::string(buf, end) : std::string("0");
}

std::string ColorJson(engine::Color c) {
  // The doubled braces are how fmt writes a literal brace. The keys must match the ones ParseColor
  // reads.
  return fmt::format("{{\"r\":{},\"g\":{},\"b\":{},\"a\":{}}}", ShortestFloat(c.r), ShortestFloat(c.g),
                     ShortestFloat(c.b), ShortestFloat(c.a));
}
std::string RectJson(engine::Rect r) {
  return fmt::format("{{\"x\":{},\"y\":{},\"width\":{},\"height\":{}}}", ShortestFloat(r.x), ShortestFloat(r.y),
                     ShortestFloat(r.width), ShortestFloat(r.height));
}
std::string VectorJson(engine::Vector2 v) {
  return fmt::format("{{\"x\":{},\"y\":{}}}", ShortestFloat(v.x), ShortestFloat(v.y));
}
float Field(const JsonNode& o, const char* key) { return o[key].GetNoException<float>(0); }
engine::Color ParseColor(const std::string& s) {
  JsonNode o = JsonNode::Parse(s);
  return {Field(o, "r"), Field(o, "g"), Field(o, "b"), Field(o, "a")};
}
engine::Rect ParseRect(const std::string& s) {
  JsonNode o = JsonNode::Parse(s);
  return {Field(o, "x"), Field(o, "y"), Field(o, "width"), Field(o, "height")};
}
engine::Vector2 ParseVector(const std::string& s) {
  JsonNode o = JsonNode::Parse(s);
  return {Field(o, "x"), Field(o, "y")};
}
// Compares without regard to case because EncodeDefault writes "True" and "False"; an empty or
// unknown string counts as false. The argument is a copy since it is lowered in place.
bool ParseBool(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s == "true";
}

// The path of `target` below `root` ("" for root itself); none when it is not below it.
std::optional<std::string> PathBelow(const engine::GameObject* root, const engine::GameObject* target) {
  // Names are collected from the target upwards and joined in reverse. For a "Text" inside a
  // "Button" below the root the list is Text, Button and the path is "Button/Text"; the root's own
  // name is left out.
  std::vector<std::string> names;
  for (const engine::GameObject* go = target; go; ) {
    if (go == root) {
      std::string path;
      for (auto it = names.rbegin(); it != names.rend(); ++it) path += (path.empty() ? "" : "/") + *it;
      return path;
    }
    names.push_back(go->name());
    engine::Transform* parent = go->transform()->parent();
    go = parent ? parent->gameObject() : nullptr;
  }
  return std::nullopt;
}

// The inverse of PathBelow. At each level it takes the first child with the wanted name and does
// not go back to try another, so among siblings of the same name the first one is found.
engine::GameObject* FindBelow(engine::GameObject* root, const std::string& path) {
  engine::GameObject* go = root;
  std::size_t start = 0;
  // An empty path skips the loop and answers the root itself, matching the "" of PathBelow. A name
  // that is not found makes go null, which ends the loop and is the answer.
  while (go && start < path.size()) {
    const std::size_t slash = path.find('/', start);
    const std::string name = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    engine::GameObject* next = nullptr;
    for (engine::Transform* child : go->transform()->children())
      if (child->gameObject()->name() == name) {
        next = child->gameObject();
        break;
      }
    go = next;
    // For "A/B" start goes from 0 to 2 and then to 3, the length, which ends the walk.
    start = slash == std::string::npos ? path.size() : slash + 1;
  }
  return go;
}

// Turns the object found by path into what a leaf's target type asks for: the object itself, or
// its component of that type. The compile-time test keeps GetComponent from being instantiated for
// GameObject, which is not a component.
template <class T>
T* PartOf(engine::GameObject* go) {
  if (!go) return nullptr;
  if constexpr (std::is_same_v<T, engine::GameObject>) return go;
  else return go->GetComponent<T>();
}

// The two overloads let Write treat an OnOffNode, whose target is an object, like the leaves whose
// target is a component.
engine::GameObject* ObjectOf(engine::GameObject* go) { return go; }
engine::GameObject* ObjectOf(engine::Component* c) { return c ? c->gameObject() : nullptr; }

}  // namespace

// --- tree -----------------------------------------------------------------------------------------------

Node* RootNode::Add(std::unique_ptr<Node> child) {
  // The root owns the child. The returned pointer stays valid when the list grows, because only
  // the unique_ptr moves and not the node.
  m_nodes.push_back(std::move(child));
  return m_nodes.back().get();
}

// Children are called with true, so a nested root that is reached restores all its own children,
// flagged or not. A branch has no SetDefault of its own and is left as it is.
void RootNode::SetDefault(bool bForce) {
  for (auto& child : m_nodes)
    if (bForce || child->m_hasDefault) child->SetDefault(true);
}

void RootNode::Exec(CanvasBuilder& builder, const JsonNode& json) {
  // Runs before the JSON is looked at, so values from the JSON overwrite the defaults. With the
  // flag unset, just the flagged children are restored here.
  SetDefault(m_hasDefault);
  // A flagged root is a preset: running it restores its children and takes nothing from the JSON.
  if (json.IsNone() || m_hasDefault || !json.AsDictionary()) return;
  // Follows the order of the nodes and not of the JSON. Children that share a key all receive the
  // value, and when two write the same property the later one wins.
  for (auto& child : m_nodes)
    if (json.ContainsKey(child->m_jsonKey)) child->Exec(builder, json[child->m_jsonKey]);
}

BranchNode::BranchNode() {
  m_jsonKey = "branch";
  m_trueNode = std::make_unique<RootNode>("true");
  m_falseNode = std::make_unique<RootNode>("false");
}

// The chosen root receives the same JSON that was tested. A plain true or false is no dictionary,
// so it just restores that root's defaults; a subtree may be null after loading, hence the check.
void BranchNode::Exec(CanvasBuilder& builder, const JsonNode& json) {
  Node* chosen = json.Get<bool>() ? m_trueNode.get() : m_falseNode.get();
  if (chosen) chosen->Exec(builder, json);
}

void OnOffNode::Exec(CanvasBuilder&, const JsonNode& json) { setValue(json.Get<bool>()); }
void OnOffNode::setValue(const bool& value) {
  if (auto* t = target()) t->SetActive(value);
}

void TextNode::Exec(CanvasBuilder&, const JsonNode& json) { setValue(json.Get<std::string>()); }
void TextNode::setValue(const std::string& value) {
  auto* t = target();
  if (!t) return;
  Activate(t);
  t->SetText(value);
}

void ValueNode::Exec(CanvasBuilder&, const JsonNode& json) { setValue(json.Get<float>()); }
void ValueNode::setValue(const float& value) {
  auto* t = target();
  if (!t) return;
  Activate(t);
  t->SetText(m_format.empty() ? ShortestFloat(value)
                              : foundation::FormatComposite(m_format, foundation::FormatArg(double(value))));
}

// The type of the JSON value decides how the sprite is found: a boolean takes the default, a
// number is an index into the builder's sprite set, and a string is a sprite name.
void ImageNode::Exec(CanvasBuilder& builder, const JsonNode& json) {
  const foundation::JsonValue* v = json.Obj();
  std::shared_ptr<engine::Sprite> sprite;
  // Tests the type and not the value, so false picks the default sprite just as true does.
  if (v && v->As<bool>()) {
    sprite = m_defaultValue;
  } else if (v && (v->As<std::int64_t>() || v->As<double>())) {
    const long long index = json.Get<long long>();
    // An index outside the set leaves the sprite empty: with three sprites, 0 to 2 are accepted
    // and 3 is not.
    if (index >= 0 && index < static_cast<long long>(builder.m_spriteSet.size()))
      sprite = builder.m_spriteSet[static_cast<std::size_t>(index)];
  } else if (const std::string* name = v ? v->As<std::string>() : nullptr) {
    for (const auto& s : builder.m_spriteSet)
      if (s && s->name == *name) {
        sprite = s;
        break;
      }
  }
  // An empty sprite is passed on too, so an unknown name or a bad index clears the picture instead
  // of keeping the old one.
  setValue(sprite);
}
void ImageNode::setValue(const std::shared_ptr<engine::Sprite>& value) {
  auto* t = target();
  if (!t) return;
  Activate(t);
  t->SetSprite(value);
}

void TextColorNode::Exec(CanvasBuilder&, const JsonNode& json) { setValue(json.Get<engine::Color>()); }
void TextColorNode::setValue(const engine::Color& value) {
  auto* t = target();
  if (!t) return;
  Activate(t);
  t->SetColor(value);
}

void ImageColorNode::Exec(CanvasBuilder&, const JsonNode& json) { setValue(json.Get<engine::Color>()); }
void ImageColorNode::setValue(const engine::Color& value) {
  auto* t = target();
  if (!t) return;
  Activate(t);
  t->SetColor(value);
}

void RectNode::Exec(CanvasBuilder&, const JsonNode& json) { setValue(json.Get<engine::Rect>()); }
// Writes the same two properties that PositionNode and SizeNode write singly, so combining them on
// one target makes the result depend on node order.
void RectNode::setValue(const engine::Rect& value) {
  auto* t = target();
  if (!t) return;
  Activate(t);
  t->SetAnchoredPosition({value.x, value.y});
  t->SetSizeDelta({value.width, value.height});
}

void PositionNode::Exec(CanvasBuilder&, const JsonNode& json) { setValue(json.Get<engine::Vector2>()); }
void PositionNode::setValue(const engine::Vector2& value) {
  auto* t = target();
  if (!t) return;
  Activate(t);
  t->SetAnchoredPosition(value);
}

void SizeNode::Exec(CanvasBuilder&, const JsonNode& json) { setValue(json.Get<engine::Vector2>()); }
void SizeNode::setValue(const engine::Vector2& value) {
  auto* t = target();
  if (!t) return;
  Activate(t);
  t->SetSizeDelta(value);
}

void ButtonNode::Exec(CanvasBuilder&, const JsonNode& json) { setValue(json.Get<bool>()); }
// Does not activate its object, unlike the text, image and rectangle leaves: a hidden button stays
// hidden while its state changes.
void ButtonNode::setValue(const bool& value) {
  if (auto* t = target()) t->SetInteractable(value);
}

// --- builder --------------------------------------------------------------------------------------------

CanvasBuilder::CanvasBuilder() : m_root(std::make_unique<RootNode>()) {}

void CanvasBuilder::Set(const JsonNode& json) {
  if (m_root) m_root->Exec(*this, json);
}

// Answers null for a value outside the enum, which can come from a stored record; Read relies on
// that. A new kind needs a case here and, if it is a leaf, one in VisitLeaf.
std::unique_ptr<Node> CanvasBuilder::Create(NodeType type) {
  switch (type) {
    case NodeType::Root: return std::make_unique<RootNode>();
    case NodeType::OnOff: return std::make_unique<OnOffNode>();
    case NodeType::Text: return std::make_unique<TextNode>();
    case NodeType::Value: return std::make_unique<ValueNode>();
    case NodeType::Image: return std::make_unique<ImageNode>();
    case NodeType::TextColor: return std::make_unique<TextColorNode>();
    case NodeType::ImageColor: return std::make_unique<ImageColorNode>();
    case NodeType::Branch: return std::make_unique<BranchNode>();
    case NodeType::Rect: return std::make_unique<RectNode>();
    case NodeType::Position: return std::make_unique<PositionNode>();
    case NodeType::Size: return std::make_unique<SizeNode>();
    case NodeType::Button: return std::make_unique<ButtonNode>();
  }
  return nullptr;
}

namespace {

// Calls `fn(leaf)` with the node as its concrete leaf class; false for roots and branches.
template <class Fn>
bool VisitLeaf(Node& node, Fn&& fn) {
  // The casts hold only while Type() names the node's real class. The callback is instantiated
  // once for each leaf class, which lets it use that class's Target and default type. Both callers
  // ignore the result, so a leaf kind left out here would lose its target and default without
  // notice.
  switch (node.Type()) {
    case NodeType::OnOff: fn(static_cast<OnOffNode&>(node)); return true;
    case NodeType::Text: fn(static_cast<TextNode&>(node)); return true;
    case NodeType::Value: fn(static_cast<ValueNode&>(node)); return true;
    case NodeType::Image: fn(static_cast<ImageNode&>(node)); return true;
    case NodeType::TextColor: fn(static_cast<TextColorNode&>(node)); return true;
    case NodeType::ImageColor: fn(static_cast<ImageColorNode&>(node)); return true;
    case NodeType::Rect: fn(static_cast<RectNode&>(node)); return true;
    case NodeType::Position: fn(static_cast<PositionNode&>(node)); return true;
    case NodeType::Size: fn(static_cast<SizeNode&>(node)); return true;
    case NodeType::Button: fn(static_cast<ButtonNode&>(node)); return true;
    default: return false;
  }
}

template <class V>
std::string EncodeDefault(const V& v) {
  // The form written here must be one DecodeDefault reads for the same type; a new value type
  // needs a branch in both.
  if constexpr (std::is_same_v<V, bool>) return v ? "True" : "False";
  else if constexpr (std::is_same_v<V, std::string>) return v;
  else if constexpr (std::is_same_v<V, float>) return ShortestFloat(v);
  else if constexpr (std::is_same_v<V, engine::Color>) return ColorJson(v);
  else if constexpr (std::is_same_v<V, engine::Rect>) return RectJson(v);
  else if constexpr (std::is_same_v<V, engine::Vector2>) return VectorJson(v);
  else return {};  // sprites travel in m_defaultSprite
}

template <class V>
void DecodeDefault(const SerializableNode& r, V& out) {
  if constexpr (std::is_same_v<V, bool>) out = ParseBool(r.m_defaultValue);
  else if constexpr (std::is_same_v<V, std::string>) out = r.m_defaultValue;
  else if constexpr (std::is_same_v<V, float>) {
    // Text that is empty or not a number leaves d untouched, so the default becomes 0.
    double d = 0;
    std::from_chars(r.m_defaultValue.data(), r.m_defaultValue.data() + r.m_defaultValue.size(), d);
    out = static_cast<float>(d);
  } else if constexpr (std::is_same_v<V, engine::Color>) out = ParseColor(r.m_defaultValue);
  else if constexpr (std::is_same_v<V, engine::Rect>) out = ParseRect(r.m_defaultValue);
  else if constexpr (std::is_same_v<V, engine::Vector2>) out = ParseVector(r.m_defaultValue);
  else out = r.m_defaultSprite.empty() ? nullptr : engine::Sprite::Create(r.m_defaultSprite);
}

}  // namespace

// The old records are cleared first, so repeated calls replace the list and do not add to it.
// Without a root the list stays as it was.
void CanvasBuilder::OnBeforeSerialize() {
  if (!m_root) return;
  m_serializedNodes.clear();
  Write(*m_root);
}

// Adds the node's own record before those of its children. A root with one leaf and one branch of
// two empty roots gives five records: root with childCount 2, leaf, branch, root, root.
void CanvasBuilder::Write(const Node& node) {
  SerializableNode r;
  r.nodeType = node.Type();
  r.m_jsonKey = node.m_jsonKey;
  r.m_hasDefault = node.m_hasDefault;
  // The position is kept instead of a reference, because the recursive calls push into the same
  // vector and may move its elements.
  const std::size_t at = m_serializedNodes.size();
  m_serializedNodes.push_back(r);
  if (node.Type() == NodeType::Root) {
    const auto& root = static_cast<const RootNode&>(node);
    m_serializedNodes[at].childCount = static_cast<int>(root.m_nodes.size());
    for (const auto& child : root.m_nodes) Write(*child);
    return;
  }
  // childCount stays 0 for a branch: its two subtrees are implied by the kind, and Read expects
  // them in the order true, false.
  if (node.Type() == NodeType::Branch) {
    const auto& branch = static_cast<const BranchNode&>(node);
    // A branch always stores two subtrees: a missing one is stored as an empty root.
    RootNode empty("");
    Write(branch.m_trueNode ? *branch.m_trueNode : empty);
    Write(branch.m_falseNode ? *branch.m_falseNode : empty);
    return;
  }
  // The cast is needed because VisitLeaf takes a mutable node; the callback only reads the leaf.
  VisitLeaf(const_cast<Node&>(node), [&](auto& leaf) {
    SerializableNode& rec = m_serializedNodes[at];
    // m_hasTarget tells a target at the builder's own object, whose path is "", from no target at
    // all. A target outside the builder's object is stored as none.
    if (auto* t = leaf.target()) {
      if (auto path = PathBelow(gameObject(), ObjectOf(t))) {
        rec.m_target = *path;
        rec.m_hasTarget = true;
      }
    }
    rec.m_defaultValue = EncodeDefault(leaf.m_defaultValue);
    using L = std::remove_cvref_t<decltype(leaf)>;
    if constexpr (std::is_same_v<L, ValueNode>) rec.m_format = leaf.m_format;
    if constexpr (std::is_same_v<L, ImageNode>) rec.m_defaultSprite = leaf.m_defaultValue ? leaf.m_defaultValue->name : "";
  });
}

// An empty list keeps the current tree, so a builder without records still has the root its
// constructor made.
void CanvasBuilder::OnAfterDeserialize() {
  if (m_serializedNodes.empty()) return;
  std::unique_ptr<Node> root;
  Read(0, root);
  // A record of an unknown kind rebuilds as an empty root, so the tree stays usable.
  m_root = root ? std::move(root) : std::make_unique<RootNode>();
}

// Since the last position used is returned, the caller goes on at the next one. For the records
// root, leaf, branch, root, root the leaf answers 1, the branch starts at 2 and answers 4, and so
// does the whole tree. An unknown kind uses up its single record and leaves out null.
std::size_t CanvasBuilder::Read(std::size_t p, std::unique_ptr<Node>& out) {
  const SerializableNode& r = m_serializedNodes.at(p);
  out = Create(r.nodeType);
  if (!out) return p;
  out->m_jsonKey = r.m_jsonKey;
  out->m_hasDefault = r.m_hasDefault;
  if (r.nodeType == NodeType::Root) {
    auto& root = static_cast<RootNode&>(*out);
    std::size_t last = p;
    // The second condition ends the loop when the list is shorter than childCount promises.
    for (int i = 0; i < r.childCount && last + 1 < m_serializedNodes.size(); ++i) {
      std::unique_ptr<Node> child;
      last = Read(last + 1, child);
      if (child) root.m_nodes.push_back(std::move(child));
    }
    return last;
  }
  if (r.nodeType == NodeType::Branch) {
    auto& branch = static_cast<BranchNode&>(*out);
    std::size_t last = p;
    // The constructor made two roots already. Dropping them means a list that ends early leaves
    // null subtrees, which Exec and Write both accept.
    branch.m_trueNode.reset();
    branch.m_falseNode.reset();
    if (last + 1 < m_serializedNodes.size()) last = Read(last + 1, branch.m_trueNode);
    if (last + 1 < m_serializedNodes.size()) last = Read(last + 1, branch.m_falseNode);
    return last;
  }
  VisitLeaf(*out, [&](auto& leaf) {
    using L = std::remove_cvref_t<decltype(leaf)>;
    // A path that leads nowhere, or an object without the wanted component, gives a null target,
    // and the leaf then writes nothing.
    if (r.m_hasTarget) leaf.SetTarget(PartOf<typename L::Target>(FindBelow(gameObject(), r.m_target)));
    DecodeDefault(r, leaf.m_defaultValue);
    if constexpr (std::is_same_v<L, ValueNode>) leaf.m_format = r.m_format;
  });
  return p;
}

}  // namespace ui
