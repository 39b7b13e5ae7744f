// The drawn characters: each kind wears its own pictures, and the face animations of the content change
// the expression the face shows, with the mouth opening while the character talks.
#include <gtest/gtest.h>

#include <set>

#include "engine/scene/Renderers.h"
#include "foundation/presentation/AnimatorHelpers.h"
#include "puppet/PuppetFace.h"
#include "puppet/PuppetFigure.h"
#include "tests/puppet/PuppetTestSupport.h"

namespace {

using foundation::AnimatedMaterialID;
using puppet::HabitatType;
using puppet::Kind;
using puppet::test::PuppetScene;

class PuppetFigureTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(scene.StepUntil([&] { return scene.initializer->IsInitialized(); })); }
  static engine::SpriteRenderer* Face(puppet::PuppetCore* core) {
    for (auto* r : core->Model()->GetComponentsInChildren<engine::SpriteRenderer>())
      if (r->gameObject()->name() == puppet::FaceRendererName) return r;
    return nullptr;
  }
  // Steps until the face shows the cell, or gives up after two seconds.
  bool Shows(engine::SpriteRenderer* face, int cell) {
    return scene.StepUntil([&] { return face->mainTextureOffset() == AnimatedMaterialID::CellOffset(cell); }, 100);
  }
  PuppetScene scene;
};

TEST_F(PuppetFigureTest, EachKindAndCostumeHasItsOwnPicturesAndNoShapesAreDrawn) {
  std::set<std::string> pictures;
  for (int k = 0; k < puppet::KindCount; ++k)
    for (const char* body : puppet::PlaceholderBodies) {
      pictures.insert(puppet::FigureSprite(static_cast<Kind>(k), body));
      pictures.insert(puppet::FaceSprite(static_cast<Kind>(k)));
    }
  EXPECT_EQ(pictures.size(), static_cast<std::size_t>(puppet::KindCount) * 3);

  auto* core = scene.Make("Tavi", Kind::Irno, HabitatType::Field, "Pajama");
  ASSERT_NE(core->Model(), nullptr);
  for (auto* shape : core->Model()->GetComponentsInChildren<engine::MeshRenderer>(true))
    EXPECT_FALSE(shape->enabled()) << shape->gameObject()->name();
  std::set<std::string> drawn;
  for (auto* r : core->Model()->GetComponentsInChildren<engine::SpriteRenderer>()) drawn.insert(r->sprite()->name);
  EXPECT_EQ(drawn, (std::set<std::string>{"Puppet/Irno_Pajama", "Puppet/Irno_face"}));
}

TEST_F(PuppetFigureTest, AFaceAnimationChangesTheExpressionAndTalkingOpensItsMouth) {
  auto* core = scene.Make("Nuvo", Kind::Nuvo, HabitatType::Field);
  auto* face = Face(core);
  ASSERT_NE(face, nullptr);
  EXPECT_TRUE(Shows(face, 0));  // the plain face of the standing motion

  // Each expression is the pair of cells from twice its place in the list, the mouth closed first.
  const std::pair<const char*, int> expressions[] = {{"egao", 2}, {"odoroki", 4}, {"ikari", 8}, {"tati", 0}};
  for (const auto& [clip, cell] : expressions) {
    SCOPED_TRACE(clip);
    core->PlayAnim({clip, clip});
    EXPECT_TRUE(Shows(face, cell));
  }

  core->PlayAnim({"kanashimi", "kanashimi"});
  ASSERT_TRUE(Shows(face, 10));
  auto* talking = core->Model()->GetComponent<puppet::PuppetFace>();
  ASSERT_NE(talking, nullptr);
  talking->SetIsTalk(true);
  EXPECT_TRUE(Shows(face, 11));  // the same face, its mouth open
  EXPECT_TRUE(Shows(face, 10));  // and closed again: the mouth moves, the expression stays
  talking->SetIsTalk(false);
}

}  // namespace
