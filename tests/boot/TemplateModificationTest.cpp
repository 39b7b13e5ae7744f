/*
 * Applies modifications that are addressed by text to live objects and checks what they write and
 * what they log. A modification names a target, a member path and a referenced object; member
 * tables turn the names in the path into fields or properties and lead on into nested objects and
 * list elements. The fixture builds a small scene with a Holder whose members cover the supported
 * shapes. Errors are read from the engine's recent log lines, so leftovers have to be cleared
 * before a case counts them. The last test reads such modifications from stage JSON.
 */
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "boot/StageSetting.h"
#include "boot/TemplateMembers.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Transform.h"

namespace {

using engine::GameObject;
using engine::Handle;
using engine::Transform;

struct Inner {
  Handle<GameObject> m_target;
  // Inner is no component and has no virtual GetMembers(), so its table comes from a static
  // function. The table is built on first use, and the returned reference stays valid afterwards.
  static const boot::MemberClass& Members() {
    static const boot::MemberClass members =
        boot::MemberClassBuilder<Inner>("Inner").Field("m_target", &Inner::m_target).Build();
    return members;
  }
};

class HolderBase : public engine::Component, public boot::IMemberTable {
 public:
  Handle<GameObject> m_baseRef;
  // Static, so that Holder can pass it to Base<> while building its own table, without needing an
  // object.
  static const boot::MemberClass& Table() {
    static const boot::MemberClass members =
        boot::MemberClassBuilder<HolderBase>("HolderBase").Field("m_baseRef", &HolderBase::m_baseRef).Build();
    return members;
  }
  const boot::MemberClass& GetMembers() const override { return Table(); }
};

// A component of one template that modifications connect to objects of another.
class Holder : public HolderBase {
 public:
  Handle<Transform> m_parent;
  // Three elements make index 2 the last valid one and index 7 out of range.
  std::vector<Handle<GameObject>> m_list = std::vector<Handle<GameObject>>(3);
  std::array<Handle<Transform>, 3> m_array;
  Inner m_inner;
  // The nested objects are reached in different ways: m_inner as a field, m_settings through a
  // property without a setter, m_shared through a property with one.
  Inner m_settings;
  Inner m_shared;
  Handle<Transform> m_writable;

  const boot::MemberClass& GetMembers() const override {
    // "Settings" has no setter, and paths through it are reported as not found. "Shared" has a
    // setter that refuses whatever it gets, but its presence lets a path pass through the getter,
    // whose reference then takes the write to m_target. "Writable" returns a copy of its handle,
    // so a write has to go through the setter.
    static const boot::MemberClass members =
        boot::MemberClassBuilder<Holder>("Holder")
            .Base<HolderBase>(HolderBase::Table())
            .Field("m_parent", &Holder::m_parent)
            .Field("m_list", &Holder::m_list)
            .Field("m_array", &Holder::m_array)
            .Field("m_inner", &Holder::m_inner)
            .Property<Inner&>("Settings", [](Holder& h) -> Inner& { return h.m_settings; })
            .Property<Inner&>("Shared", [](Holder& h) -> Inner& { return h.m_shared; },
                              [](Holder&, const foundation::ScriptRef&) { return boot::WriteResult::WrongType; })
            .Property<Handle<Transform>>("Writable", [](Holder& h) { return h.m_writable; },
                                         [](Holder& h, const foundation::ScriptRef& v) {
                                           return boot::members::WriteHandle(h.m_writable, v);
                                         })
            .Build();
    return members;
  }
};

class TemplateModificationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetConsoleOutput(false);
    // Two roots named "Field": the first lacks the child the paths name, the second has it.
    GameObject::Create("Field");
    field = GameObject::Create("Field");
    iso = GameObject::Create("IsoPath", field->transform());
    holder = GameObject::Create("Home")->AddComponent<Holder>();
    // Drops lines logged while the scene was being built, so they are not counted as errors of a
    // test.
    engine::Log::ClearRecent();
  }
  void TearDown() override { engine.DestroyAll(); }

  static void Apply(const std::string& target, const std::string& member, const std::string& reference) {
    // The third text, the value, stays empty: these tests set object references, not plain values.
    boot::PrefabModification(target, member, "", reference).ApplyModification();
  }
  static std::vector<std::string> Errors() {
    std::vector<std::string> lines;
    // Keeps error lines alone, so warnings and notes do not disturb the comparisons.
    for (const auto& l : engine::Log::RecentLines())
      if (l.level == engine::LogLevel::Error) lines.push_back(l.text);
    return lines;
  }

  engine::Engine engine;
  GameObject* field = nullptr;
  GameObject* iso = nullptr;
  Holder* holder = nullptr;
};

TEST_F(TemplateModificationTest, MemberPathsWriteTheReferencedObject) {
  struct Case {
    const char* member;
    const char* reference;
    // Reads the member back as an untyped pointer, so that members holding objects and members
    // holding transforms fit one table.
    std::function<const void*(Holder&)> written;
  };
  const std::vector<Case> cases = {
      {"m_parent", "/Field/IsoPath:Transform", [](Holder& h) -> const void* { return h.m_parent.Get(); }},
      {"m_parent", "/Field/IsoPath:engine::Transform", [](Holder& h) -> const void* { return h.m_parent.Get(); }},
      {"m_list.Array.data[2]", "/Field/IsoPath", [](Holder& h) -> const void* { return h.m_list[2].Get(); }},
      {"m_array.Array.data[1]", "/Field/IsoPath:Transform", [](Holder& h) -> const void* { return h.m_array[1].Get(); }},
      {"m_inner.m_target", "/Field/IsoPath", [](Holder& h) -> const void* { return h.m_inner.m_target.Get(); }},
      {"m_baseRef", "/Field/IsoPath", [](Holder& h) -> const void* { return h.m_baseRef.Get(); }},
      {"Writable", "/Field/IsoPath:Transform", [](Holder& h) -> const void* { return h.m_writable.Get(); }},
      {"Shared.m_target", "/Field/IsoPath", [](Holder& h) -> const void* { return h.m_shared.m_target.Get(); }},
  };
  for (const auto& c : cases) {
    Apply("/Home:Holder", c.member, c.reference);
    // A reference with a colon names a component and has to yield the transform; without one it
    // yields the object itself.
    const bool component = std::string(c.reference).find(':') != std::string::npos;
    const void* expected = component ? static_cast<const void*>(iso->transform()) : static_cast<const void*>(iso);
    EXPECT_EQ(c.written(*holder), expected) << c.member << " <- " << c.reference;
  }
  EXPECT_EQ(holder->m_list[0].Get(), nullptr) << "only the indexed element";
  EXPECT_EQ(holder->m_list[1].Get(), nullptr);
  // The message is built only when the check fails, so front() is not called on an empty list.
  EXPECT_TRUE(Errors().empty()) << Errors().front();
}

TEST_F(TemplateModificationTest, AFailedStepLogsAndWritesNothing) {
  struct Case {
    const char* target;
    const char* member;
    const char* error;
  };
  // Covers the target first, then the member name, then the index. "data[7]" exceeds the three
  // elements and "data[x]" is no number, and both give the same kind of message. In
  // "m_inner.data[0]" the step before the index is no list.
  const std::vector<Case> cases = {
      {"/Nowhere:Holder", "m_parent", "ApplyModification:cannot find target [/Nowhere:Holder]"},
      {"/Home:Camera", "m_parent", "ApplyModification:cannot find target [/Home:Camera]"},
      {"/Field/Missing", "m_parent", "ApplyModification:cannot find target [/Field/Missing]"},
      {"/Home:Holder", "Settings.m_target", " cannot found property  type=[Holder],name=[Settings]"},
      {"/Home:Holder", "m_nothing", " cannot found property  type=[Holder],name=[m_nothing]"},
      // The object before a failed step is not written instead.
      {"/Home:Holder", "m_nothing.m_parent", " cannot found property  type=[Holder],name=[m_nothing]"},
      {"/Home:Holder", "m_inner.data[0]", "object (Inner) isnot array?"},
      {"/Home:Holder", "data[0].x", "object (Home (Holder)) isnot array?"},
      {"/Home:Holder", "m_list.Array.data[7]", "ApplyModification: no element [data[7]] in List<GameObject>"},
      {"/Home:Holder", "m_list.Array.data[x]", "ApplyModification: no element [data[x]] in List<GameObject>"},
  };
  for (const auto& c : cases) {
    // Without this, the errors of earlier cases would add up and break the count of one.
    engine::Log::ClearRecent();
    // The reference is valid in every case, so the error has to come from the target or the member
    // path.
    Apply(c.target, c.member, "/Field/IsoPath:Transform");
    const auto errors = Errors();
    // Exactly one line also means that a failed step sets off no follow-up errors. The assertion
    // guards the access to errors[0].
    ASSERT_EQ(errors.size(), 1u) << c.target << " " << c.member;
    EXPECT_EQ(errors[0], c.error) << c.member;
  }
  EXPECT_EQ(holder->m_parent.Get(), nullptr);
  EXPECT_EQ(holder->m_settings.m_target.Get(), nullptr);
  for (auto& e : holder->m_list) EXPECT_EQ(e.Get(), nullptr);
}

TEST_F(TemplateModificationTest, AnEmptyReferencePathStoresNone) {
  // Starts from a set handle, so a null afterwards proves that a write took place.
  holder->m_parent = iso->transform();
  // Unlike a failed target or member, an empty reference logs an error and still stores null.
  Apply("/Home:Holder", "m_parent", "");
  EXPECT_EQ(holder->m_parent.Get(), nullptr);
  EXPECT_EQ(Errors(), std::vector<std::string>{"invalid path. (root lacks)"});
}

TEST_F(TemplateModificationTest, AReferenceOfAnotherTypeIsRefused) {
  // Without ":Transform" the path yields the GameObject, which does not fit a Transform handle. It
  // is refused with a message instead of being converted.
  Apply("/Home:Holder", "m_parent", "/Field/IsoPath");
  EXPECT_EQ(holder->m_parent.Get(), nullptr);
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_EQ(Errors()[0], "ApplyModification: IsoPath (GameObject) does not fit [m_parent] of Home (Holder)");
}

TEST_F(TemplateModificationTest, ObjectPathsFindRootsChildrenAndComponents) {
  using boot::PrefabModification;
  EXPECT_EQ(PrefabModification::GetReferencedObject("/Home").GameObject(), holder->gameObject());
  EXPECT_EQ(PrefabModification::GetReferencedObject("/Home:Holder").Component(), holder);
  EXPECT_EQ(PrefabModification::GetReferencedObject("/Home:HolderBase").Component(), holder) << "by a base's name";
  EXPECT_EQ(PrefabModification::GetReferencedObject("/Field/IsoPath").GameObject(), iso)
      << "the second root of the name has the child";
  // A well-formed path that finds nothing gives an empty result without logging, as the check two
  // lines below confirms. The caller has to report it.
  EXPECT_FALSE(PrefabModification::GetReferencedObject("/Field/Missing"));
  EXPECT_FALSE(PrefabModification::GetReferencedObject("/Home:NoSuchType"));
  EXPECT_TRUE(Errors().empty());
  // A path without the leading slash is malformed rather than unmatched, so this lookup logs by
  // itself.
  EXPECT_FALSE(PrefabModification::GetReferencedObject("Home"));
  EXPECT_EQ(Errors(), std::vector<std::string>{"invalid path. (root lacks)"});
}

TEST(StageSettingJson, ModificationsAreReadWithTheirFourTexts) {
  // The second modification leaves out value and referencePath: both are optional, and the missing
  // reference reads as empty text.
  const auto json = nlohmann::json::parse(R"({"prefabs": [{"key": "Stage/Home", "modifications": [
      {"targetPath": "/Home:Holder", "propertyPath": "m_list.Array.data[2]", "value": "{fileID: 1}",
       "referencePath": "/Field/IsoPath"}, {"targetPath": "/Home:Holder", "propertyPath": "m_parent"}]}]})");
  auto stage = boot::StageSetting::FromJson("Home", json);
  ASSERT_EQ(stage->PrefabInformations.size(), 1u);
  const auto& mods = stage->PrefabInformations[0].Modifications();
  ASSERT_EQ(mods.size(), 2u);
  EXPECT_EQ(mods[0].TargetPath(), "/Home:Holder");
  EXPECT_EQ(mods[0].PropertyPath(), "m_list.Array.data[2]");
  EXPECT_EQ(mods[0].Value(), "{fileID: 1}");
  EXPECT_EQ(mods[0].ReferencePath(), "/Field/IsoPath");
  EXPECT_EQ(mods[1].ReferencePath(), "");
  // The broken texts have an object where a list belongs, no targetPath, and a number as
  // propertyPath. They parse as JSON, so FromJson has to throw. The JSON library's own exceptions
  // do not derive from std::runtime_error, so letting one through would fail the check.
  for (const char* broken : {R"({"prefabs": [{"key": "K", "modifications": {}}]})",
                             R"({"prefabs": [{"key": "K", "modifications": [{"propertyPath": "m"}]}]})",
                             R"({"prefabs": [{"key": "K", "modifications": [{"targetPath": "/A", "propertyPath": 3}]}]})"})
    EXPECT_THROW(boot::StageSetting::FromJson("Broken", nlohmann::json::parse(broken)), std::runtime_error) << broken;
}

}  // namespace
