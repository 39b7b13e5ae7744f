/*
 * Checks which owner receives a press of the back key, and what is shown when nobody may take it.
 * The key tests build a DialogScene, register owners with UIUtil on canvases of chosen sorting
 * order and inject Escape. Where delivery matters, a Poller asks for the key on behalf of its
 * owners in each frame and counts the presses they were given; elsewhere the top owner or the
 * notice is read directly. The last test needs no scene, since it checks only the scaling for a
 * screen size.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "DialogTestSupport.h"
#include "engine/ui/Selectable.h"
#include "ui/dialogs/AndroidWidgetToast.h"

namespace {

using namespace engine;
using ui::UIUtil;

// Polls every owner each frame, as screens do; records who took presses.
struct Poller {
  // Owners are plain addresses, compared for identity and never dereferenced here.
  std::vector<const void*> owners;
  std::vector<int> taken;
  Subscription hook;
  // `taken` takes its size from the member `owners`, not from the moved-from parameter, so
  // `owners` must stay declared first. The hook captures `this`, so a Poller must not be copied or
  // moved once built.
  explicit Poller(std::vector<const void*> o) : owners(std::move(o)), taken(owners.size(), 0) {
    hook = Engine::Current().AddFrameHook(FramePhase::PreLateUpdate, [this] {
      for (std::size_t i = 0; i < owners.size(); ++i)
        if (UIUtil::BackKeyIsDown(owners[i])) ++taken[i];
    });
  }
};

GameObject* OwnerOn(Canvas* c, const std::string& name) {
  return GameObject::Create<RectTransform>(name, c->transform());
}

TEST(BackKey, TheHighestSortingOrderWinsEvenWhenRegisteredEarlier) {
  uitest::DialogScene s;
  auto* high = OwnerOn(s.MakeCanvas("High", 20), "OnHigh");
  auto* low = OwnerOn(s.MakeCanvas("Low", 10), "OnLow");
  UIUtil::BackKeyAddOwner(high);
  // The lower canvas registers last, so a rule based on registration order alone would pick the
  // wrong owner.
  UIUtil::BackKeyAddOwner(low);
  Poller p({high, low});
  s.PressBack();
  // PressBack runs two frames and both owners are polled in each, so a count of exactly 1 also
  // shows that a press is handed out once.
  EXPECT_EQ(p.taken, (std::vector<int>{1, 0}));
}

TEST(BackKey, TwoOwnersOnOneCanvasGoLatestFirstThenBack) {
  uitest::DialogScene s;
  auto* c = s.MakeCanvas("Menu", 5);
  auto* earlier = OwnerOn(c, "Earlier");
  auto* later = OwnerOn(c, "Later");
  UIUtil::BackKeyAddOwner(earlier);
  UIUtil::BackKeyAddOwner(later);
  Poller p({earlier, later});
  s.PressBack();
  EXPECT_EQ(p.taken, (std::vector<int>{0, 1}));
  UIUtil::BackKeyRemoveOwner(later);
  s.PressBack();
  EXPECT_EQ(p.taken, (std::vector<int>{1, 1}));
}

TEST(BackKey, AnOwnerAddedTwiceAndRemovedOnceStaysAnOwner) {
  uitest::DialogScene s;
  auto* c = s.MakeCanvas("Menu", 5);
  auto* a = OwnerOn(c, "A");
  auto* b = OwnerOn(c, "B");
  UIUtil::BackKeyAddOwner(b);
  // `a` is registered twice above `b`. The first removal takes back one registration and leaves
  // `a` on top; the second uncovers `b`.
  UIUtil::BackKeyAddOwner(a);
  UIUtil::BackKeyAddOwner(a);
  UIUtil::BackKeyRemoveOwner(a);
  EXPECT_EQ(UIUtil::BackKeyTopOwner(), a);
  UIUtil::BackKeyRemoveOwner(a);
  EXPECT_EQ(UIUtil::BackKeyTopOwner(), b);
}

TEST(BackKey, AnIgnoredTopOwnerShowsTheNoticeAndNobodyGetsThePress) {
  uitest::DialogScene s;
  auto* c = s.MakeCanvas("Menu", 5);
  auto* below = OwnerOn(c, "Below");
  auto* top = OwnerOn(c, "Top");
  UIUtil::BackKeyAddOwner(below);
  UIUtil::BackKeyAddOwner(top);
  UIUtil::BackKeyAddIgnore(top);
  Poller p({below, top});
  s.PressBack();
  EXPECT_EQ(p.taken, (std::vector<int>{0, 0}));
  EXPECT_EQ(ui::AndroidWidgetToast::CurrentText(), UIUtil::BackKeyNotice);

  // Clears the first notice, so that the empty text checked at the end proves the second press
  // raised none.
  ui::AndroidWidgetToast::Cancel();
  UIUtil::BackKeyRemoveIgnore(top);
  s.PressBack();
  EXPECT_EQ(p.taken, (std::vector<int>{0, 1}));
  EXPECT_EQ(ui::AndroidWidgetToast::CurrentText(), "");
}

TEST(BackKey, OnlyTheRootOwnerMeansEveryPressShowsTheNotice) {
  uitest::DialogScene s;
  s.PressBack();
  EXPECT_EQ(ui::AndroidWidgetToast::CurrentText(), UIUtil::BackKeyNotice);
  s.Seconds(2.5);
  EXPECT_EQ(ui::AndroidWidgetToast::CurrentText(), "") << "a short toast goes after 2 s";
}

TEST(BackKey, APollByAnOwnerNotOnTopLeavesThePressForTheTop) {
  uitest::DialogScene s;
  auto* c = s.MakeCanvas("Menu", 5);
  auto* below = OwnerOn(c, "Below");
  auto* top = OwnerOn(c, "Top");
  UIUtil::BackKeyAddOwner(below);
  UIUtil::BackKeyAddOwner(top);
  Poller p({below, top});  // `below` polls first every frame
  s.PressBack();
  EXPECT_EQ(p.taken, (std::vector<int>{0, 1}));
}

TEST(BackKey, ADestroyedOwnerIsDroppedAndAddingBeforeInitialisationFails) {
  uitest::DialogScene s;
  auto* c = s.MakeCanvas("Menu", 5);
  auto* below = OwnerOn(c, "Below");
  auto* top = OwnerOn(c, "Top");
  UIUtil::BackKeyAddOwner(below);
  UIUtil::BackKeyAddOwner(top);
  Destroy(top);
  s.Frames(1);
  EXPECT_EQ(UIUtil::BackKeyTopOwner(), below);

  // Initialisation belongs to an engine: this new one has had no BackKeyInitialize, so adding an
  // owner throws, while removing one does nothing harmful.
  Engine other;
  EXPECT_THROW(UIUtil::BackKeyAddOwner(below), std::logic_error);
  EXPECT_NO_THROW(UIUtil::BackKeyRemoveOwner(below));
}

TEST(BackKey, OnClickAsyncRefusesWhileTheButtonIsUnusableAndEndsCancelledDuringTheDelay) {
  uitest::DialogScene s;
  auto* c = s.MakeCanvas("Menu", 5);
  auto* closeGo = GameObject::Create<RectTransform>("Close", c->transform());
  auto* close = closeGo->AddComponent<Button>();
  close->SetInteractable(false);
  CancellationTokenSource cts;
  std::vector<Button*> buttons{close};
  auto wait = UIUtil::OnClickAsync(cts.Token(), true, buttons);
  s.PressBack();
  EXPECT_EQ(ui::AndroidWidgetToast::CurrentText(), UIUtil::BackKeyNotice);
  EXPECT_FALSE(wait.IsCompleted());

  close->SetInteractable(true);
  s.Frames(3);  // now inside the 0.5 s delay
  cts.Cancel();
  s.Frames(2);
  ASSERT_TRUE(wait.IsCompleted());
  EXPECT_TRUE(wait.IsCanceled());
  // Owners are compared as raw addresses, and a Button's address may differ from that of its
  // Component base, so the cast picks the base before the comparison.
  EXPECT_NE(UIUtil::BackKeyTopOwner(), static_cast<const Component*>(close)) << "the owner is removed";
}

TEST(BackKey, PositionMagnificationStretchesTheLongerAxis) {
  struct Case {
    int w, h;
    Vector2 expected;
  };
  // The reference shape is 1280x720, or 16:9. 2400/1080 is 2.222, which is 1.25 times 1.778, so x
  // grows; 1024/768 is 1.333, so y grows by 1.778/1.333 = 4/3.
  for (const Case& c : {Case{2400, 1080, {1.25f, 1}}, Case{1024, 768, {1, 4.0f / 3.0f}}, Case{1280, 720, {1, 1}}}) {
    const Vector2 m = UIUtil::MagnificationFor(c.w, c.h);
    EXPECT_NEAR(m.x, c.expected.x, 1e-5) << c.w << "x" << c.h;
    EXPECT_NEAR(m.y, c.expected.y, 1e-5) << c.w << "x" << c.h;
  }
}

}  // namespace
