/*
 * Drives the text input overlay from a story page and checks which of two answers comes back: an
 * object holding the entered text, or a cancel. Text reaches the edit line as an initial string,
 * through simulated typing, or through a command that sets and submits it in one go, and the
 * filter for refused characters applies to typing. Game time advances as the tests step frames, so
 * they let the opening pass before relying on the field or the close button.
 */
#include "StoryDialogFixture.h"

#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace storytest {
namespace {

using namespace engine;

class InputDialogTest : public StoryDialogTest {
 protected:
  InputField* Field() { return dialogs.input->inputField(); }
  // The extra frame lets the field take in the injected text, so its content can be read as soon
  // as this returns.
  void Type(const std::string& utf8) {
    Input::InjectText(utf8);
    scene.Frames(1);
  }
};

// Straight quotes, angle brackets, the yen sign and the backslash are swapped for curly or
// full-width forms at submission, so the result needs no escaping for them. A submission makes no
// sound, while a cancel plays "maru".
TEST_F(InputDialogTest, TheSubmissionReplacesTheSixMarksByteForByte) {
  const int n = Call("input", "Input");
  scene.Seconds(0.3);
  EXPECT_TRUE(dialogs.input->gameObject()->activeSelf());
  EXPECT_TRUE(dialogs.input->m_closeButton->gameObject()->activeSelf()) << "the close button by default";
  EXPECT_EQ(dialogs.input->characterLimit(), 16);
  EXPECT_EQ(Field()->text(), "");
  Call("input", "InputTextAndSubmit", R"({text:"It's \"<b>\" ¥5"})");
  ASSERT_TRUE(RunUntilReplied(n));
  EXPECT_EQ(Eval("replies.find(r => r.id === 1).value.input"), "It’s ”＜b＞” ￥5");
  EXPECT_FALSE(Played("maru"));
  scene.Seconds(0.3);
  EXPECT_FALSE(dialogs.input->gameObject()->activeSelf());
  EXPECT_EQ(ui::InputDialog::ResultText(ui::InputDialog::Replace("It's \"<b>\" ¥5")),
            "{ \"input\": \"It’s ”＜b＞” ￥5\" }");
  EXPECT_EQ(ui::InputDialog::ResultText(ui::InputDialog::Replace("a\\b")), "{ \"input\": \"a＼b\" }");
}

TEST_F(InputDialogTest, TextThatSkipsTheTypingFilterStillGivesValidJson) {
  // An initial string and InputTextAndSubmit are not filtered; the result escapes what JSON must.
  const int n = Call("input", "Input", R"({initialString:"tab\tline\nend",charaLimit:40})");
  scene.Seconds(0.3);
  EXPECT_EQ(Field()->text(), "tab\tline\nend");
  // Ending the edit from code counts as a submission, so the answer arrives without any further
  // command.
  Field()->DeactivateInputField();
  ASSERT_TRUE(RunUntilReplied(n));
  EXPECT_EQ(Eval("typeof replies[0].value"), "object");
  EXPECT_EQ(Eval("JSON.stringify(replies[0].value.input)"), R"("tab\tline\nend")");
  EXPECT_EQ(ui::InputDialog::ResultText(std::string("a\x01z")), "{ \"input\": \"a\\u0001z\" }");
}

TEST_F(InputDialogTest, AnEmptyLineIsAnInputAndTheCloseButtonACancel) {
  const int empty = Call("input", "Input", R"({initialString:"gone"})");
  scene.Seconds(0.3);
  // The submitted text replaces the initial "gone", and the answer still has its input key, which
  // tells an empty line apart from a cancel.
  Call("input", "InputTextAndSubmit", R"({text:""})");
  ASSERT_TRUE(RunUntilReplied(empty));
  EXPECT_EQ(Reply(empty), R"({"input":""})");

  const int cancel = Call("input", "Input");
  scene.Seconds(0.2);
  scene.PressBack();
  EXPECT_EQ(Reply(cancel), "-") << "the back key is not taken in the first half second";
  // 0.2 s and 0.5 s make 0.7 s, past the half second in which the key is ignored.
  scene.Seconds(0.5);
  scene.PressBack();
  ASSERT_TRUE(RunUntilReplied(cancel));
  EXPECT_EQ(Reply(cancel), R"({"cancel":true})");
  EXPECT_TRUE(Played("maru"));
}

TEST_F(InputDialogTest, WithoutTheCloseButtonOnlyASubmissionEndsIt) {
  const int n = Call("input", "Input", R"({closeButton:false,charaLimit:4})");
  // Waiting beyond the half second shows that the back key is ignored below because the button is
  // off, not because it came too early.
  scene.Seconds(0.8);
  EXPECT_FALSE(dialogs.input->m_closeButton->gameObject()->activeSelf());
  scene.PressBack();
  scene.Frames(2);
  EXPECT_EQ(Reply(n), "-");
  Type("abcdef");
  EXPECT_EQ(Field()->text(), "abcd") << "the length limit";
  Input::InjectKey(KeyCode::Return, true);
  scene.Frames(1);
  Input::InjectKey(KeyCode::Return, false);
  ASSERT_TRUE(RunUntilReplied(n));
  EXPECT_EQ(Reply(n), R"({"input":"abcd"})");
}

TEST_F(InputDialogTest, TypingRefusesTheFilteredCharacters) {
  struct Case {
    std::u16string unit;
    bool refused;
  };
  // Each case is a single UTF-16 unit, so the two halves of a surrogate pair are judged
  // separately, and each half is refused.
  const Case cases[] = {
      {u"a", false},      {u"あ", false},     {u"é", false},      {u"\u0900", false}, {u"\u0590", true},
      {u"\u05D0", true},  {u"\u05FF", true},  {u"\u0710", true},  {u"\u074F", true},  {u"\u0780", true},
      {u"\u07BF", true},  {u"\u07C0", true},  {u"\u08FF", true},  {u"\u0007", true},  {u"\u007F", true},
      {u"\uE000", true},  {u"\u0378", true},  {std::u16string(1, char16_t(0xD83D)), true}, {std::u16string(1, char16_t(0xDE00)), true},  {u"\u0600", false},
  };
  // A result of 0 means the character is dropped. Both sides are reduced to a bool, so the value
  // returned for an accepted character is not compared.
  for (const auto& c : cases)
    EXPECT_EQ(dialogs.input->OnValidateInput("", 0, c.unit[0]) == 0, c.refused) << std::hex << int(c.unit[0]);

  const int n = Call("input", "Input", R"({charaLimit:20})");
  scene.Seconds(0.3);
  ASSERT_TRUE(Field()->isFocused());
  // The emoji arrives as two refused halves; the Hebrew letter, the bell and U+0780 are dropped as
  // well, which leaves a, b, c and あ.
  Type("a😀\u05D0b\u0007\u0780cあ");
  EXPECT_EQ(Field()->text(), "abcあ");
  Call("input", "InputTextAndSubmit", R"({text:"done"})");
  ASSERT_TRUE(RunUntilReplied(n));
}

}  // namespace
}  // namespace storytest

namespace storytest {
namespace {

// A pointer press on the close button also takes the focus from the edit line, which ends the edit:
// the press is still a cancel, not a submission.
TEST_F(InputDialogTest, APointerPressOnTheCloseButtonCancelsThoughItEndsTheEdit) {
  const int n = Call("input", "Input", R"({initialString:"typed"})");
  scene.Seconds(0.8);
  ASSERT_TRUE(Field()->isFocused());
  engine::Canvas::UpdateAllLayouts();  // as a drawn frame does: the input's canvas is laid out only then
  const auto corners = static_cast<engine::RectTransform*>(dialogs.input->m_closeButton->transform())->GetWorldCorners();
  // Corners 0 and 2 lie diagonally opposite, so their average is the middle of the button.
  const engine::Vector2 centre{(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
  engine::Input::InjectMouseButton(0, true, centre);
  scene.Frames(1);
  engine::Input::InjectMouseButton(0, false, centre);
  // Losing the focus would by itself submit "typed", so a cancel here proves that the press on the
  // button wins.
  ASSERT_TRUE(RunUntilReplied(n));
  EXPECT_FALSE(Field()->isFocused());
  EXPECT_EQ(Reply(n), R"({"cancel":true})");
}

}  // namespace
}  // namespace storytest
