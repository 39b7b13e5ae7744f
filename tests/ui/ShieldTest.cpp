/*
 * Checks the single shield that lies under stacked dialogs: when it appears, which dialog it sits
 * under, and when it fades, is parked or is released. Each test builds its own scene, acts on its
 * dialogs, steps frames or seconds, and then reads the shield and the owner stack through
 * ShieldScreen's static functions. The stepping between act and check matters, because the shield
 * arrives and fades on later frames.
 */
#include <gtest/gtest.h>

#include "DialogTestSupport.h"
#include "engine/ui/Selectable.h"
#include "ui/dialogs/ScriptTargets.h"

namespace {

using namespace engine;
using ui::ShieldScreen;

int SiblingIndex(GameObject* go) { return go->transform()->GetSiblingIndex(); }

// The shield sits directly below `owner`, under the same parent.
void ExpectShieldUnder(GameObject* owner) {
  GameObject* shield = ShieldScreen::shieldObject();
  // A missing shield ends this helper before the dereferences below, but the calling test carries
  // on after it.
  ASSERT_NE(shield, nullptr);
  EXPECT_TRUE(shield->activeSelf());
  EXPECT_EQ(shield->transform()->parent(), owner->transform()->parent());
  // Directly below means one sibling index less: with the owner at index 3 the shield has to be at
  // 2.
  EXPECT_EQ(SiblingIndex(shield) + 1, SiblingIndex(owner));
  EXPECT_EQ(ShieldScreen::TopOwner(), owner);
}

TEST(Shield, FirstRunRegistersAndHidesTheDialog) {
  uitest::DialogScene s;
  auto* d = s.MakeDialog("Hello");
  EXPECT_FALSE(d->gameObject()->activeSelf());
  EXPECT_EQ(ui::ScriptTargets::GetTarget<ui::GenericDialog>(), d);
  EXPECT_EQ(ui::ScriptTargets::GetTarget<ui::GenericDialog>("Hello"), d);
}

TEST(Shield, ThreeStackedDialogsShareOneShieldThatFollowsTheTopOwner) {
  uitest::DialogScene s;
  auto* a = s.MakeDialog("A");
  auto* b = s.MakeDialog("B");
  auto* c = s.MakeDialog("C");
  a->InOut()->onIn();
  s.Frames(2);
  GameObject* shield = ShieldScreen::shieldObject();
  ASSERT_NE(shield, nullptr);
  auto* shieldFade = shield->GetComponent<ui::InOutHelper>();
  ExpectShieldUnder(a->gameObject());
  EXPECT_TRUE(shieldFade->IsFading()) << "the shield fades in with the first dialog";
  // Half a second is enough for the fade-in to end, so a fade seen later would have to be a new
  // one.
  s.Seconds(0.5);
  EXPECT_FALSE(shieldFade->IsFading());

  b->InOut()->onIn();
  c->InOut()->onIn();
  s.Frames(1);
  ExpectShieldUnder(c->gameObject());
  EXPECT_FALSE(shieldFade->IsFading()) << "stacking moves the shield without a new transition";
  // Owners are listed bottom to top in the order they opened, so the last entry is the one the
  // shield sits under.
  EXPECT_EQ(ShieldScreen::ShieldOwners(), (std::vector<GameObject*>{a->gameObject(), b->gameObject(), c->gameObject()}));

  // Closing a dialog that is not on top only takes it off the stack.
  b->InOut()->onOut(false);
  s.Seconds(0.3);
  EXPECT_FALSE(b->gameObject()->activeSelf());
  ExpectShieldUnder(c->gameObject());
  EXPECT_EQ(ShieldScreen::ShieldOwners(), (std::vector<GameObject*>{a->gameObject(), c->gameObject()}));

  c->InOut()->onOut(false);
  s.Seconds(0.3);
  ExpectShieldUnder(a->gameObject());

  a->InOut()->onOut(false);
  s.Seconds(0.5);
  EXPECT_FALSE(shield->activeSelf());
  EXPECT_EQ(shield->transform()->parent(), nullptr) << "parked at the scene root";
}

TEST(Shield, ReopeningDuringTheFadeOutKeepsTheShieldUp) {
  uitest::DialogScene s;
  auto* a = s.MakeDialog("A");
  a->InOut()->onIn();
  s.Seconds(0.5);
  a->InOut()->onOut(false);
  s.engine.StepUntil([&] { return !a->gameObject()->activeSelf(); }, 60);
  s.Frames(3);  // the shield's fade-out runs
  GameObject* shield = ShieldScreen::shieldObject();
  // Confirms that the fade-out is really under way; otherwise the reopening below would not test
  // an interrupted fade.
  ASSERT_TRUE(shield->GetComponent<ui::InOutHelper>()->IsFading());
  auto* b = s.MakeDialog("B");
  b->InOut()->onIn();
  s.Seconds(0.6);
  ExpectShieldUnder(b->gameObject());
  // The interrupted fade-out must not leave the shield half transparent under the new dialog.
  EXPECT_NEAR(shield->GetComponent<CanvasGroup>()->alpha(), 1.0f, 1e-4);
}

TEST(Shield, OpenedAndClosedBeforeTheShieldArrivesRaisesAndLowersIt) {
  uitest::DialogScene s;
  auto* go = GameObject::Create<RectTransform>("Plain", s.canvas->transform());
  // The components are added while the object is inactive, so the activation below is one opening
  // with the whole set in place.
  go->SetActive(false);
  go->AddComponent<CanvasGroup>();
  go->AddComponent<ui::InOutHelper>();
  go->AddComponent<ShieldScreen>();
  go->SetActive(true);
  // No frame runs between opening and closing, so the owner is already gone when the shield is
  // made.
  go->SetActive(false);
  EXPECT_EQ(ShieldScreen::shieldObject(), nullptr) << "the shield arrives on a later frame";
  s.Frames(2);
  GameObject* shield = ShieldScreen::shieldObject();
  ASSERT_NE(shield, nullptr);
  EXPECT_TRUE(ShieldScreen::ShieldOwners().empty());
  EXPECT_TRUE(shield->GetComponent<ui::InOutHelper>()->IsFading()) << "raised, then lowered at once";
  s.Seconds(0.5);
  EXPECT_FALSE(shield->activeSelf());
  EXPECT_EQ(shield->transform()->parent(), nullptr);
}

TEST(Shield, DestroyingTheLastShieldOwnerReleasesTheShield) {
  uitest::DialogScene s;
  auto* a = s.MakeDialog("A");
  a->InOut()->onIn();
  s.Frames(2);
  // A handle turns false once its object is destroyed, which a raw pointer could not show.
  Handle<GameObject> first = ShieldScreen::shieldObject();
  ASSERT_TRUE(first);
  // The dialog is destroyed while open, without onOut, so the release cannot depend on a normal
  // close.
  Destroy(a->gameObject());
  s.Frames(1);
  EXPECT_FALSE(first) << "released with the last dialog";
  auto* b = s.MakeDialog("B");
  b->InOut()->onIn();
  s.Frames(2);
  EXPECT_NE(ShieldScreen::shieldObject(), nullptr) << "the next dialog makes a new one";
}

TEST(Shield, ATapOnTheShieldClosesOnlyTheTopDialogAndCanBeSwitchedOff) {
  uitest::DialogScene s;
  auto* a = s.MakeDialog("A");
  auto* b = s.MakeDialog("B");
  auto ta = a->OpenTask("first", {"OK"});
  s.Seconds(0.7);
  auto tb = b->OpenTask("second", {"OK"});
  s.Seconds(0.7);
  Button* shieldButton = ShieldScreen::shieldObject()->GetComponent<Button>();
  // Both tasks are pending here and share this one button, so the press has to reach just the top
  // dialog.
  shieldButton->Press();
  ASSERT_TRUE(s.Finish(tb));
  EXPECT_EQ(tb.GetResult(), -1);
  EXPECT_FALSE(ta.IsCompleted()) << "the dialog below is not closed by the same tap";

  // The flag is set before a fresh wait starts, and that wait is cancelled again, leaving the
  // first task of this dialog still open.
  a->Shield()->m_disableSheldButton = true;
  auto again = a->SelectTask();  // a new wait that now refuses the shield
  s.Frames(2);
  a->CancelSelectTask();
  s.Finish(again);
  shieldButton->Press();
  s.Frames(3);
  EXPECT_FALSE(ta.IsCompleted());
  // The dialog's own close button still works with the shield switched off, and gives the same -1
  // as a tap on the shield.
  a->m_closeButton->Press();
  ASSERT_TRUE(s.Finish(ta));
  EXPECT_EQ(ta.GetResult(), -1);
}

}  // namespace
