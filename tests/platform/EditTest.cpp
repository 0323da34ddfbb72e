/*
 * Tests drive an edit, a memo, a label and a bevel and then check their text, selection, caret,
 * focus and change counts. Keys come from THeadlessDriver, which acts on whichever control has the
 * focus. Each fixture puts its controls on a TControlHost in SetUp. EditTest hooks the edit's
 * OnChange to a TChangeCounter, so a test can count the notifications a run of keys produced. The
 * label and bevel tests check what their canvas recorded or painted, so nothing needs a screen.
 */
#include <gtest/gtest.h>

#include "platform/core/Classes.h"
#include "platform/graphics/Canvas.h"
#include "platform/ui/Bevel.h"
#include "platform/ui/Button.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panels.h"
#include "tests/platform/ControlHost.h"

namespace {

// Counts OnChange calls of whatever it is hooked to. A test can set Count to zero to count only
// what comes after.
struct TChangeCounter {
  int Count = 0;
  void Changed(TObject*) { ++Count; }
};

class EditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Edit = Host.Add<TEdit>();
    Edit->OnChange = TNotifyEvent::Of<&TChangeCounter::Changed>(&Changes);
    // The edit gets the focus here, so each test's typed keys reach it without further setup.
    Edit->SetFocus();
  }

  TControlHost Host;
  TEdit* Edit = nullptr;
  TChangeCounter Changes;
};

// Trace: typing "held" gives four changes with the caret at 4. Left moves the caret to 3, and "l"
// makes "helld", the fifth change. Home and two Shift+Right select "he". The first typed character
// replaces the selection and the second is inserted, giving changes six and seven. SelStart 2
// shows that the caret counts characters, not bytes.
TEST_F(EditTest, TypedCharactersGoInAtTheCaretAndReplaceTheSelection) {
  THeadlessDriver::TypeText("held");
  THeadlessDriver::PressKey(VK_LEFT);
  THeadlessDriver::TypeText("l");
  EXPECT_EQ(Edit->Text(), "helld");
  THeadlessDriver::PressKey(VK_HOME);
  THeadlessDriver::PressKey(VK_RIGHT, {ssShift});
  THeadlessDriver::PressKey(VK_RIGHT, {ssShift});
  EXPECT_EQ(Edit->SelText(), "he");
  THeadlessDriver::TypeText("日本");
  EXPECT_EQ(Edit->Text(), "日本lld");
  EXPECT_EQ(Edit->SelStart(), 2);
  EXPECT_TRUE(Edit->Modified());
  EXPECT_EQ(Changes.Count, 7);
}

// "abcdef" with the caret at 3: Backspace removes 'c' and Delete removes 'd', giving "abef". The
// count of 4 is SetText, Backspace, Delete and deleting all. The last Backspace, on empty text,
// adds no change.
TEST_F(EditTest, BackspaceAndDeleteRemoveOneCharacterOrTheSelection) {
  Edit->SetText("abcdef");
  Edit->SetSelStart(3);
  THeadlessDriver::PressKey(VK_BACK);
  THeadlessDriver::PressKey(VK_DELETE);
  EXPECT_EQ(Edit->Text(), "abef");
  Edit->SelectAll();
  THeadlessDriver::PressKey(VK_DELETE);
  EXPECT_EQ(Edit->Text(), "");
  THeadlessDriver::PressKey(VK_BACK);
  EXPECT_EQ(Changes.Count, 4);
}

// A fourth typed character is refused at a MaxLength of 3. Replacing one selected character keeps
// the length at 3, so it is allowed. SetText is not limited.
TEST_F(EditTest, MaxLengthLimitsTypingButNotTheProgram) {
  Edit->SetMaxLength(3);
  THeadlessDriver::TypeText("abcd");
  EXPECT_EQ(Edit->Text(), "abc");
  Edit->SetSelStart(1);
  Edit->SetSelLength(1);
  THeadlessDriver::TypeText("X");
  EXPECT_EQ(Edit->Text(), "aXc");
  Edit->SetText("longer");
  EXPECT_EQ(Edit->Text(), "longer");
}

TEST_F(EditTest, ReadOnlyRefusesEveryChangeOfTheUser) {
  Edit->SetText("fixed");
  Edit->SetReadOnly(true);
  // Reset after SetText so that only the keys below are counted.
  Changes.Count = 0;
  THeadlessDriver::TypeText("x");
  THeadlessDriver::PressKey(VK_BACK);
  THeadlessDriver::PressKey(VK_DELETE);
  EXPECT_EQ(Edit->Text(), "fixed");
  EXPECT_EQ(Changes.Count, 0);
}

// Typing "a" is change 1 and SetText("b") is change 2. The identical SetText adds none. SetText
// clears Modified and puts the caret at 0. SelStart 99 is clamped to the length, 1, and SetSelText
// inserts there, giving "bcd".
TEST_F(EditTest, TheProgramsTextRunsOnChangeOnlyWhenItDiffersAndClearsModified) {
  THeadlessDriver::TypeText("a");
  Edit->SetText("b");
  Edit->SetText("b");
  EXPECT_EQ(Changes.Count, 2);
  EXPECT_FALSE(Edit->Modified());
  EXPECT_EQ(Edit->SelStart(), 0);
  Edit->SetSelStart(99);
  EXPECT_EQ(Edit->SelStart(), 1);
  Edit->SetSelText("cd");
  EXPECT_EQ(Edit->Text(), "bcd");
}

// An edit disabled or hidden (itself or its container) while it has the
// focus gives it up, leaving through its exit handler, and takes no more keys.
TEST_F(EditTest, DisablingOrHidingTheFocusedEditTakesTheFocusAway) {
  struct TCase {
    const char* Name;
    void (*Act)(TControl* Edit, TControl* Panel);
  };
  const TCase Cases[] = {
      {"edit disabled", [](TControl* E, TControl*) { E->SetEnabled(false); }},
      {"edit hidden", [](TControl* E, TControl*) { E->SetVisible(false); }},
      {"panel disabled", [](TControl*, TControl* P) { P->SetEnabled(false); }},
      {"panel hidden", [](TControl*, TControl* P) { P->SetVisible(false); }},
  };
  struct TExits {
    int Count = 0;
    void Exit(TObject*) { ++Count; }
  };
  // Each case builds its own panel and edit and frees the panel at the end, so a panel disabled or
  // hidden by one case cannot affect the next.
  for (const TCase& C : Cases) {
    auto* Panel = Host.Add<TPanel>();
    // Owned by the form but parented to the panel, so the panel's enabled and visible state
    // applies to it.
    auto* Inside = new TEdit(Host.Form);
    Inside->SetParent(Panel);
    TExits Exits;
    Inside->OnExit = TNotifyEvent::Of<&TExits::Exit>(&Exits);
    Inside->SetFocus();
    C.Act(Inside, Panel);
    // Typed after the action to show that no key reaches the edit any more: its text must stay
    // empty.
    THeadlessDriver::TypeText("x");
    EXPECT_EQ(Host.Form->ActiveControl(), nullptr) << C.Name;
    EXPECT_EQ(Exits.Count, 1) << C.Name;
    EXPECT_EQ(Inside->Text(), "") << C.Name;
    Panel->Free();
  }
}

TEST_F(EditTest, EnteringSelectsAllAndEnterGoesToTheDefaultButton) {
  auto* Other = Host.Add<TEdit>();
  auto* Ok = Host.Add<TButton>();
  Ok->SetDefault(true);
  Ok->SetModalResult(mrOk);
  Edit->SetText("chosen");
  Other->SetFocus();
  // Shift+Tab from Other has to land on Edit. Entering Edit selects all six characters of
  // "chosen".
  THeadlessDriver::PressKey(VK_TAB, {ssShift});
  EXPECT_EQ(Edit->SelLength(), 6);
  // Enter leaves the selected text in place and triggers the default button, whose mrOk becomes
  // the form's ModalResult.
  THeadlessDriver::PressKey(VK_RETURN);
  EXPECT_EQ(Edit->Text(), "chosen");
  EXPECT_EQ(Host.Form->ModalResult(), mrOk);
}

// --- memo ----------------------------------------------------------------------

class MemoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Memo = Host.Add<TMemo>();
    Memo->SetFocus();
  }

  TControlHost Host;
  TMemo* Memo = nullptr;
};

// Text ends every line with CR LF. After the set, insert and delete the lines are "1st" and "".
// SetText accepts both LF and CR LF, and a last line without a break still counts, giving three
// lines. Index 3 is past the end and throws EListError.
TEST_F(MemoTest, LinesAreAViewOfTheText) {
  Memo->Lines()->Add("first");
  Memo->Lines()->Add("second");
  EXPECT_EQ(Memo->Text(), "first\r\nsecond\r\n");
  Memo->Lines()->SetStrings(0, "1st");
  Memo->Lines()->Insert(1, "");
  EXPECT_EQ(Memo->Lines()->Count(), 3);
  Memo->Lines()->Delete(2);
  EXPECT_EQ(Memo->Text(), "1st\r\n\r\n");
  Memo->SetText("a\nb\r\nc");
  EXPECT_EQ(Memo->Lines()->Count(), 3);
  EXPECT_EQ(Memo->Lines()->Strings(2), "c");
  EXPECT_THROW(Memo->Lines()->Strings(3), EListError);
  Memo->Lines()->Clear();
  EXPECT_EQ(Memo->Text(), "");
}

// The base form reads the caret's line in its key preview before the memo
// takes the Enter (new lines on lines 0 and 1, the next control from line 2).
TEST_F(MemoTest, EnterTypesALineBreakAndTheFormSeesTheCaretLineFirst) {
  struct TPreview {
    TMemo* Memo;
    std::vector<int> Lines;
    // Records the caret line at the moment the form previews Enter, before the memo inserts the
    // break.
    void KeyPress(TObject*, char32_t& Key) {
      if (Key == CharEnter) Lines.push_back(Memo->CaretPos().Y);
    }
  } Preview{Memo, {}};
  // KeyPreview lets the form's OnKeyPress see each key before the memo does.
  Host.Form->SetKeyPreview(true);
  Host.Form->OnKeyPress = TKeyPressEvent::Of<&TPreview::KeyPress>(&Preview);
  THeadlessDriver::TypeText("ab");
  THeadlessDriver::PressKey(VK_RETURN);
  THeadlessDriver::TypeText("c");
  THeadlessDriver::PressKey(VK_RETURN);
  THeadlessDriver::PressKey(VK_RETURN);
  EXPECT_EQ(Memo->Text(), "ab\r\nc\r\n\r\n");
  EXPECT_EQ(Preview.Lines, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(Memo->CaretPos(), (TPoint{0, 3}));
}

TEST_F(MemoTest, WithoutWantReturnsEnterTypesNothing) {
  auto* Ok = Host.Add<TButton>();
  Ok->SetDefault(true);
  Ok->SetModalResult(mrOk);
  Memo->SetWantReturns(false);
  // With WantReturns off, Enter goes to the default button instead of the text.
  THeadlessDriver::PressKey(VK_RETURN);
  EXPECT_EQ(Memo->Text(), "");
  EXPECT_EQ(Host.Form->ModalResult(), mrOk);
}

TEST_F(MemoTest, CursorKeysMoveBetweenLinesKeepingTheColumn) {
  // The lines have lengths 4, 1 and 6.
  Memo->SetText("abcd\r\nx\r\nlonger");
  Memo->SetCaretPos({3, 0});
  EXPECT_EQ(Memo->SelStart(), 3);
  THeadlessDriver::PressKey(VK_DOWN);
  EXPECT_EQ(Memo->CaretPos(), (TPoint{1, 1}));
  THeadlessDriver::PressKey(VK_DOWN);
  THeadlessDriver::PressKey(VK_END);
  EXPECT_EQ(Memo->CaretPos(), (TPoint{6, 2}));
  THeadlessDriver::PressKey(VK_DOWN);
  // Down on the last line leaves the caret where it is.
  EXPECT_EQ(Memo->CaretPos(), (TPoint{6, 2}));
  THeadlessDriver::PressKey(VK_UP);
  THeadlessDriver::PressKey(VK_UP);
  EXPECT_EQ(Memo->CaretPos(), (TPoint{1, 0}));
  THeadlessDriver::PressKey(VK_HOME);
  EXPECT_EQ(Memo->SelStart(), 0);
}

// The caret never stops between CR and LF, so nothing typed splits a line
// break and Backspace or Delete joins the lines at once.
TEST_F(MemoTest, ALineBreakIsOneCharacterToTheKeys) {
  struct TCase {
    int Caret;
    Word Key;
    TShiftState Shift;
    const char* Typed;
    const char* Text;
  };
  // Offsets in "a\r\nb": a=0, CR=1, LF=2, b=3. Left from 3 jumps to 1 and Right from 1 jumps to 3.
  // Backspace at 3 and Delete at 1 each remove both CR and LF. Shift+Right from 1 selects the
  // whole break, which "X" then replaces.
  const TCase Cases[] = {
      {3, VK_LEFT, {}, "X", "aX\r\nb"},
      {1, VK_RIGHT, {}, "X", "a\r\nXb"},
      {3, VK_BACK, {}, "", "ab"},
      {1, VK_DELETE, {}, "", "ab"},
      {1, VK_RIGHT, {ssShift}, "X", "aXb"},
  };
  for (const TCase& C : Cases) {
    Memo->SetText("a\r\nb");
    Memo->SetSelStart(C.Caret);
    THeadlessDriver::PressKey(C.Key, C.Shift);
    THeadlessDriver::TypeText(C.Typed);
    EXPECT_EQ(Memo->Text(), C.Text) << "caret " << C.Caret << ", key " << C.Key;
  }
}

TEST_F(MemoTest, TabMovesOnUnlessTheMemoWantsTabs) {
  auto* Next = Host.Add<TEdit>();
  // Without WantTabs, Tab moves the focus to the edit added after the memo.
  THeadlessDriver::PressKey(VK_TAB);
  EXPECT_TRUE(Next->Focused());
  Memo->SetFocus();
  Memo->SetWantTabs(true);
  THeadlessDriver::PressKey(VK_TAB);
  EXPECT_EQ(Memo->Text(), "\t");
}

// --- label and bevel ---------------------------------------------------------------

class LabelTest : public ::testing::Test {
 protected:
  void SetUp() override { Label = Host.Add<TLabel>(); }

  TControlHost Host;
  TLabel* Label = nullptr;
};

// Headless metrics: 11 pixels high, 6 wide for each ASCII character.
TEST_F(LabelTest, AutoSizeTakesTheTextsSizeWithoutTheAccelMark) {
  // "&Name" draws as "Name": 4 characters times 6 gives a width of 24, and one line gives a height
  // of 11.
  Label->SetBounds(100, 10, 10, 10);
  Label->SetCaption("&Name");
  EXPECT_EQ(Label->Width(), 24);
  EXPECT_EQ(Label->Height(), 11);
  Label->SetAlignment(taRightJustify);
  Label->SetCaption("Na");
  // Right-justified, the right edge stays at 100 + 24 = 124. "Na" is 12 wide, so Left becomes 112.
  EXPECT_EQ(Label->Left(), 112);
  EXPECT_EQ(Label->Width(), 12);
  Label->SetAutoSize(false);
  Label->SetCaption("A longer caption");
  // With AutoSize off, a longer caption keeps the width of 12.
  EXPECT_EQ(Label->Width(), 12);
}

TEST_F(LabelTest, AWrappingLabelKeepsItsWidthAndBreaksAtBlanksOrBetweenChineseCharacters) {
  Label->SetWordWrap(true);
  Label->SetWidth(40);
  struct TCase {
    const char* Caption;
    std::vector<std::string> Lines;
  };
  // At a width of 40, six ASCII characters (36) fit. "one two" would be 42, so the text breaks at
  // the blanks, and "abcdefghij" breaks after six characters. Three of the Chinese characters fit
  // and a fourth does not. The empty middle line is kept, giving three lines.
  for (const TCase& C : {TCase{"one two three", {"one", "two", "three"}}, TCase{"制表日期", {"制表日", "期"}},
                         TCase{"abcdefghij", {"abcdef", "ghij"}}, TCase{"a\r\n\r\nb", {"a", "", "b"}}}) {
    Label->SetCaption(C.Caption);
    EXPECT_EQ(Label->Width(), 40);
    EXPECT_EQ(Label->Height(), 11 * static_cast<int>(C.Lines.size())) << C.Caption;
    // Clearing first leaves only this paint's text records to compare.
    Label->Canvas()->ClearTextDrawn();
    Label->Repaint();
    std::vector<std::string> Drawn;
    for (const TTextRecord& R : Label->Canvas()->TextDrawn()) Drawn.push_back(R.Text);
    EXPECT_EQ(Drawn, C.Lines);
  }
}

TEST_F(LabelTest, LayoutPlacesTheTextVertically) {
  Label->SetAutoSize(false);
  Label->SetBounds(0, 0, 60, 31);
  Label->SetCaption("x");
  struct TCase {
    TTextLayout Layout;
    int Top;
  };
  // The text is 11 high in a height of 31. Centered, its top is (31 - 11) / 2 = 10; at the bottom
  // it is 31 - 11 = 20.
  for (TCase C : {TCase{tlTop, 0}, TCase{tlCenter, 10}, TCase{tlBottom, 20}}) {
    Label->SetLayout(C.Layout);
    Label->Canvas()->ClearTextDrawn();
    Label->Repaint();
    ASSERT_EQ(Label->Canvas()->TextDrawn().size(), 1u);
    EXPECT_EQ(Label->Canvas()->TextDrawn()[0].Rect.Top, C.Top) << C.Layout;
  }
}

TEST_F(LabelTest, TheAccelCharFocusesTheFocusControlUntilItIsFreed) {
  auto* First = Host.Add<TEdit>();
  auto* Target = Host.Add<TEdit>();
  First->SetFocus();
  Label->SetCaption("&Name");
  Label->SetFocusControl(Target);
  // Alt plus the marked letter focuses Target, and the key is not typed into First.
  THeadlessDriver::PressKey('N', {ssAlt});
  EXPECT_TRUE(Target->Focused());
  EXPECT_EQ(First->Text(), "");
  First->SetFocus();
  Label->SetShowAccelChar(false);
  THeadlessDriver::PressKey('N', {ssAlt});
  EXPECT_TRUE(First->Focused());
  // Freeing the focus control clears the label's reference to it.
  Target->Free();
  EXPECT_EQ(Label->FocusControl(), nullptr);
}

TEST(BevelTest, ALoweredBoxHasItsShadowTopLeftAndARaisedOneBottomRight) {
  TControlHost Host;
  auto* Bevel = Host.Add<TBevel>();
  // In a 10x10 box, (0,0) is the top-left pixel and (9,9) the bottom-right one.
  Bevel->SetBounds(0, 0, 10, 10);
  Bevel->Repaint();
  EXPECT_EQ(Bevel->Canvas()->Pixel(0, 0), ColorToRGB(clBtnShadow));
  EXPECT_EQ(Bevel->Canvas()->Pixel(9, 9), ColorToRGB(clBtnHighlight));
  Bevel->SetStyle(bsRaised);
  Bevel->Repaint();
  EXPECT_EQ(Bevel->Canvas()->Pixel(0, 0), ColorToRGB(clBtnHighlight));
  EXPECT_EQ(Bevel->Canvas()->Pixel(9, 9), ColorToRGB(clBtnShadow));
}

}  // namespace
