/*
 * Checks that a builder writes JSON values into UI parts through a tree of typed nodes, and that
 * the tree survives being stored as flat records. Parts creates the engine, the objects and the
 * tree; Set parses a text and applies it, and the tests read the parts directly without running a
 * frame. When a key is absent, a node writes its default only if it is flagged. Storing goes
 * through OnBeforeSerialize and rebuilding through OnAfterDeserialize. The record indexes expected
 * below follow the order in which Parts adds its nodes, so adding or moving one shifts them.
 */
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/core/JsonNode.h"
#include "ui/script/CanvasBuilder.h"

namespace {

using namespace engine;
using foundation::JsonNode;
using ui::CanvasBuilder;
using ui::NodeType;

// One object with every kind of part and a builder over it: text and label nodes, an on/off switch, a
// value, an image with three sprites, colours, geometry, a button and a branch of two presets.
struct Parts {
  // Members are initialised in the order they are declared, so the engine must stay first: the
  // objects below are created while it exists and it is destroyed last.
  Engine eng;
  // Must come before every member made with Child, which hangs the new object under this one.
  GameObject* root = GameObject::Create<RectTransform>("Entry");
  Text* label = Child("Label")->AddComponent<Text>();
  GameObject* mark = Child("Mark");
  Text* number = Child("Number")->AddComponent<Text>();
  Image* icon = Child("Icon")->AddComponent<Image>();
  RectTransform* box = static_cast<RectTransform*>(Child("Box")->transform());
  Button* button = root->AddComponent<Button>();
  GameObject* on = Child("On");
  GameObject* off = Child("Off");
  CanvasBuilder* builder = root->AddComponent<CanvasBuilder>();

  GameObject* Child(const std::string& name) { return GameObject::Create<RectTransform>(name, root->transform()); }

  // Ownership of the node passes to the tree, and the returned pointer is valid only while that
  // tree lives. The flag decides whether the default is written when the key is absent.
  template <class N>
  N* Add(ui::RootNode& to, std::string key, bool flagged = false) {
    auto node = std::make_unique<N>();
    node->m_jsonKey = std::move(key);
    node->m_hasDefault = flagged;
    return static_cast<N*>(to.Add(std::move(node)));
  }
  // The cast relies on the top node being a RootNode. A reference taken here ends when m_root is
  // replaced, as the storing test does.
  ui::RootNode& Root() { return static_cast<ui::RootNode&>(*builder->m_root); }

  Parts() {
    // The indexes are 0 for a, 1 for b and 2 for c; an image value picks by number or by name.
    for (const char* n : {"a", "b", "c"}) builder->m_spriteSet.push_back(Sprite::Create(n));
    auto& r = Root();
    Add<ui::TextNode>(r, "text")->SetTarget(label);
    auto* active = Add<ui::OnOffNode>(r, "active", true);
    active->SetTarget(mark);
    // This node is flagged, so any Set without the "active" key switches the mark off.
    active->m_defaultValue = false;
    auto* value = Add<ui::ValueNode>(r, "value");
    value->SetTarget(number);
    // Shares its target with the node above and differs only in the format: 2.5 gives "2.5" there
    // and "2.50" here.
    auto* fixed = Add<ui::ValueNode>(r, "fixed");
    fixed->SetTarget(number);
    fixed->m_format = "{0:F2}";
    auto* image = Add<ui::ImageNode>(r, "image");
    image->SetTarget(icon);
    // The node is not flagged, so a missing key leaves the icon alone. This sprite is used when
    // the value is a boolean, be it true or false.
    image->m_defaultValue = Sprite::Create("default");
    Add<ui::TextColorNode>(r, "textColor")->SetTarget(label);
    Add<ui::ImageColorNode>(r, "imageColor")->SetTarget(icon);
    Add<ui::RectNode>(r, "rect")->SetTarget(box);
    Add<ui::PositionNode>(r, "position")->SetTarget(box);
    Add<ui::SizeNode>(r, "size")->SetTarget(box);
    Add<ui::ButtonNode>(r, "button")->SetTarget(button);
    auto* branch = Add<ui::BranchNode>(r, "branch");
    // The two subtrees are flagged in opposite ways. Here the root carries the flag and its
    // children do not, so a restore reaches both children.
    auto& t = static_cast<ui::RootNode&>(*branch->m_trueNode);
    t.m_hasDefault = true;
    auto* tOn = Add<ui::OnOffNode>(t, "on");
    tOn->SetTarget(on);
    tOn->m_defaultValue = true;
    auto* tOff = Add<ui::OnOffNode>(t, "off");
    tOff->SetTarget(off);
    tOff->m_defaultValue = false;
    auto& f = static_cast<ui::RootNode&>(*branch->m_falseNode);
    // In the false subtree only this child is flagged, so a restore switches "on" off and leaves
    // "off" as it was, although that node has a default too.
    auto* fOn = Add<ui::OnOffNode>(f, "on", true);
    fOn->SetTarget(on);
    fOn->m_defaultValue = false;
    auto* fOff = Add<ui::OnOffNode>(f, "off");
    fOff->SetTarget(off);
    fOff->m_defaultValue = true;
  }
  void Set(const std::string& json) { builder->Set(JsonNode::Parse(json)); }
};

TEST(CanvasBuilder, EachNodeWritesItsPartAsTheTableSays) {
  struct Case {
    std::string json;
    std::function<void(Parts&)> check;
  };
  // Some rows fix less obvious results. Index 5 is past the three sprites and gives none, yet the
  // icon is shown. Three colour numbers leave alpha at 0, and a text instead of a list gives all
  // zeros. A size of one number sets y to 0.
  const std::vector<Case> cases = {
      {R"({"text":"A"})", [](Parts& p) { EXPECT_EQ(p.label->text(), "A"); EXPECT_FALSE(p.mark->activeSelf()); }},
      {R"({"text":"B","active":true})", [](Parts& p) { EXPECT_EQ(p.label->text(), "B"); EXPECT_TRUE(p.mark->activeSelf()); }},
      {R"({"text":12.5})", [](Parts& p) { EXPECT_EQ(p.label->text(), "12.5"); }},
      {R"({"active":"TRUE"})", [](Parts& p) { EXPECT_TRUE(p.mark->activeSelf()); }},
      {R"({"active":"yes"})", [](Parts& p) { EXPECT_FALSE(p.mark->activeSelf()); }},
      {R"({"value":2.5})", [](Parts& p) { EXPECT_EQ(p.number->text(), "2.5"); }},
      {R"({"fixed":2.5})", [](Parts& p) { EXPECT_EQ(p.number->text(), "2.50"); }},
      {R"({"value":"3"})", [](Parts& p) { EXPECT_EQ(p.number->text(), "3"); }},
      {R"({"image":1})", [](Parts& p) { EXPECT_EQ(p.icon->sprite()->name, "b"); }},
      {R"({"image":"c"})", [](Parts& p) { EXPECT_EQ(p.icon->sprite()->name, "c"); }},
      {R"({"image":5})", [](Parts& p) { EXPECT_EQ(p.icon->sprite(), nullptr); EXPECT_TRUE(p.icon->gameObject()->activeSelf()); }},
      {R"({"image":"d"})", [](Parts& p) { EXPECT_EQ(p.icon->sprite(), nullptr); }},
      {R"({"image":true})", [](Parts& p) { EXPECT_EQ(p.icon->sprite()->name, "default"); }},
      {R"({"image":false})", [](Parts& p) { EXPECT_EQ(p.icon->sprite()->name, "default"); }},
      {R"({"image":0.5})", [](Parts& p) { EXPECT_EQ(p.icon->sprite()->name, "a"); }},  // half to even
      {R"({"image":1.5})", [](Parts& p) { EXPECT_EQ(p.icon->sprite()->name, "c"); }},
      {R"({"textColor":[1,0,0]})", [](Parts& p) { EXPECT_EQ(p.label->color(), Color(1, 0, 0, 0)); }},
      {R"({"textColor":[1,0,0,1]})", [](Parts& p) { EXPECT_EQ(p.label->color(), Color(1, 0, 0, 1)); }},
      {R"({"imageColor":"red"})", [](Parts& p) { EXPECT_EQ(p.icon->color(), Color(0, 0, 0, 0)); }},
      {R"({"rect":[10,20,30,40,99]})", [](Parts& p) {
         // The first two numbers are the position and the next two the size; the fifth, 99, is
         // ignored.
         EXPECT_EQ(p.box->anchoredPosition(), Vector2(10, 20));
         EXPECT_EQ(p.box->sizeDelta(), Vector2(30, 40));
       }},
      {R"({"position":[5,6]})", [](Parts& p) { EXPECT_EQ(p.box->anchoredPosition(), Vector2(5, 6)); }},
      {R"({"size":[7]})", [](Parts& p) { EXPECT_EQ(p.box->sizeDelta(), Vector2(7, 0)); }},
      {R"({"button":false})", [](Parts& p) { EXPECT_FALSE(p.button->interactable()); }},
      {R"({"unknown":1,"text":"kept"})", [](Parts& p) { EXPECT_EQ(p.label->text(), "kept"); }},
      {R"("not an object")", [](Parts& p) { EXPECT_EQ(p.label->text(), ""); EXPECT_FALSE(p.mark->activeSelf()); }},
  };
  for (const auto& c : cases) {
    Parts p;
    // The mark starts on and the icon off, the opposite of what a write should leave, so a check
    // cannot pass on the starting state.
    p.mark->SetActive(true);
    p.icon->gameObject()->SetActive(false);
    p.Set(c.json);
    c.check(p);
    // The checks run inside lambdas and do not name their case, so the loop stops at the first
    // failure and prints its JSON.
    if (::testing::Test::HasFailure()) FAIL() << c.json;
  }
}

TEST(CanvasBuilder, SettingNothingRestoresOnlyTheFlaggedDefaults) {
  Parts p;
  p.label->SetText("stays");
  p.mark->SetActive(true);
  // An empty node has no keys, so only the flagged "active" default is written and the text
  // remains.
  p.builder->Set(JsonNode());
  EXPECT_EQ(p.label->text(), "stays");
  EXPECT_FALSE(p.mark->activeSelf());
}

TEST(CanvasBuilder, ABranchRunsAPresetOrItsFlaggedChildren) {
  Parts p;
  // Both objects start opposite to the true preset, so each check below proves a write.
  p.on->SetActive(false);
  p.off->SetActive(true);
  p.Set(R"({"branch":true})");
  EXPECT_TRUE(p.on->activeSelf());
  EXPECT_FALSE(p.off->activeSelf()) << "the marked true root restores every child";
  // Reset to what the true preset left, so that an untouched "off" is visible as still being off.
  p.on->SetActive(true);
  p.off->SetActive(false);
  p.Set(R"({"branch":false})");
  EXPECT_FALSE(p.on->activeSelf());
  EXPECT_FALSE(p.off->activeSelf()) << "the unmarked false root restores only its flagged child";
  // An object reads as false and its keys go to the false subtree.
  p.Set(R"({"branch":{"off":true}})");
  EXPECT_TRUE(p.off->activeSelf());
}

TEST(CanvasBuilder, ANullOrMalformedListStopsTheSetWithAnError) {
  // The accepted lengths differ by kind: a rect takes four or five numbers but not three, a colour
  // three or four but not five, and a size one but not three.
  for (const char* json : {R"({"text":"A","value":null})", R"({"text":"A","rect":[1,2,3]})",
                           R"({"text":"A","textColor":[1,1,1,1,1]})", R"({"text":"A","size":[1,2,3]})"}) {
    Parts p;
    EXPECT_ANY_THROW(p.Set(json)) << json;
    // The text comes first both in the JSON and in the tree. Nothing is rolled back, so a caller
    // that catches the error has a partly updated view.
    EXPECT_EQ(p.label->text(), "A") << "keys applied before the failure stay applied: " << json;
  }
}

TEST(CanvasBuilder, StoringAndRebuildingKeepsTheTreeAndBindsTheCopysOwnParts) {
  Parts original;
  original.builder->OnBeforeSerialize();
  // A copy, so that later changes to a builder's own list leave these expected records alone.
  const auto records = original.builder->m_serializedNodes;
  // The root, its 12 children, the branch's two subtree roots and two leaves under each make 1 +
  // 12 + 2 + 4 = 19. Parents precede their children: the branch is 12, the true root 13 with
  // leaves 14 and 15, the false root 16 with leaves 17 and 18.
  ASSERT_EQ(records.size(), 19u);
  EXPECT_EQ(records[0].nodeType, NodeType::Root);
  EXPECT_EQ(records[0].childCount, 12);
  EXPECT_EQ(records[2].m_jsonKey, "active");
  EXPECT_EQ(records[2].m_defaultValue, "False");
  EXPECT_EQ(records[2].m_target, "Mark");
  EXPECT_EQ(records[4].m_format, "{0:F2}");
  EXPECT_EQ(records[5].m_defaultSprite, "default");
  EXPECT_EQ(records[11].m_target, "") << "the button sits on the builder's own object";
  // An empty target path alone would be ambiguous; this flag tells the builder's own object from
  // no target.
  EXPECT_TRUE(records[11].m_hasTarget);
  EXPECT_EQ(records[12].nodeType, NodeType::Branch);
  EXPECT_TRUE(records[13].m_hasDefault);
  EXPECT_EQ(records[13].childCount, 2);
  EXPECT_EQ(records[16].childCount, 2);
  EXPECT_EQ(records[18].m_defaultValue, "True");

  // A copy: the same parts, the records carried over, the tree rebuilt from them.
  Parts copy;
  // Drops the tree made by the constructor, so whatever works below was rebuilt from the records.
  copy.builder->m_root = std::make_unique<ui::RootNode>();
  copy.builder->m_serializedNodes = records;
  copy.builder->OnAfterDeserialize();
  // Storing the rebuilt tree again must give equal records, which shows that no field is lost on
  // the way in or out.
  copy.builder->OnBeforeSerialize();
  EXPECT_EQ(copy.builder->m_serializedNodes, records);
  copy.Set(R"({"text":"copy","active":true,"fixed":1,"image":true})");
  EXPECT_EQ(copy.label->text(), "copy");
  EXPECT_TRUE(copy.mark->activeSelf());
  EXPECT_EQ(copy.number->text(), "1.00");
  EXPECT_EQ(copy.icon->sprite()->name, "default");
  EXPECT_EQ(original.label->text(), "") << "the copy's tree writes the copy's parts only";

  // Defaults of every encoding come back.
  auto& r = copy.builder->m_serializedNodes;
  // Replaces the records of the image colour and the rect with flagged ones whose defaults are
  // JSON text. Both are leaves with a child count of 0, so the shape of the tree stays the same.
  r[7] = {NodeType::ImageColor, "imageColor", true, "Icon", true, R"({"r":0.5,"g":0.25,"b":1,"a":0.75})", 0, "", ""};
  r[8] = {NodeType::Rect, "rect", true, "Box", true, R"({"x":1,"y":2,"width":3,"height":4})", 0, "", ""};
  copy.builder->OnAfterDeserialize();
  copy.builder->Set(JsonNode());
  EXPECT_EQ(copy.icon->color(), Color(0.5f, 0.25f, 1, 0.75f));
  EXPECT_EQ(copy.box->sizeDelta(), Vector2(3, 4));
}

TEST(CanvasBuilder, ARecordOfAnUnknownKindOrAMissingTargetLeavesAUsableTree) {
  Parts p;
  // No root record is present and the kind is not a known one, yet the rebuild must leave
  // something that Set can run on.
  p.builder->m_serializedNodes = {{static_cast<NodeType>(42), "x", false, "", false, "", 0, "", ""}};
  p.builder->OnAfterDeserialize();
  EXPECT_NO_THROW(p.Set(R"({"text":"A"})"));
  // The root announces one child, and that child's target names an object Parts does not create.
  // The node is kept without a target, so its key is accepted and the label stays empty.
  p.builder->m_serializedNodes = {{NodeType::Root, "*Root*", false, "", false, "", 1, "", ""},
                                  {NodeType::Text, "text", false, "Gone", true, "", 0, "", ""}};
  p.builder->OnAfterDeserialize();
  EXPECT_NO_THROW(p.Set(R"({"text":"A"})"));
  EXPECT_EQ(p.label->text(), "");
}

}  // namespace
