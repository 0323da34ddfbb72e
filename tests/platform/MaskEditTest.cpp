/*
 * Drives a masked edit through the headless driver and compares the text it shows (EditText) with
 * the value read back (Text). The tests type keys, set text from the program, switch masks and
 * move the focus. A mask has three parts separated by semicolons: the pattern, whether Text keeps
 * the literals (';1') or drops them (';0'), and the character shown in unfilled positions. Two
 * parameterised suites hold the mask cases: one types the input key by key from position 0, the
 * other hands it to SetText. The fixture adds a plain edit beside the masked one so the focus has
 * somewhere to go, plus a guard for the format settings, which one test changes.
 */
#include <gtest/gtest.h>

#include "platform/ui/Edit.h"
#include "platform/ui/Keys.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/MaskUtils.h"
#include "tests/platform/ControlHost.h"
#include "tests/platform/FormatSettingsGuard.h"

namespace {

// One typing case: the mask, the keys typed, and the expected EditText and Text.
struct TMaskCase {
  const char* Mask;
  const char* Input;
  const char* EditText;
  const char* Text;
};

// Lets gtest name a failing case by its mask and input instead of printing the struct's raw bytes.
void PrintTo(const TMaskCase& C, std::ostream* Os) { *Os << '"' << C.Mask << "\" <- \"" << C.Input << '"'; }

class MaskEditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Edit = Host.Add<TMaskEdit>();
    Other = Host.Add<TEdit>();
    // The masked edit takes the focus so the keys the driver types go to it.
    Edit->SetFocus();
  }

  // The mask is set before the caret moves, and the caret goes to 0, so typing always starts at
  // the first position whatever the mask change left.
  void Type(const std::string& Mask, const std::string& Keys) {
    Edit->SetEditMask(Mask);
    Edit->SetSelStart(0);
    THeadlessDriver::TypeText(Keys);
  }

  FormatSettingsGuard Settings;
  TControlHost Host;
  TMaskEdit* Edit = nullptr;
  TEdit* Other = nullptr;
};

class MaskTyping : public MaskEditTest, public ::testing::WithParamInterface<TMaskCase> {};

// Typed keys: characters the position does not take are refused, typing the
// next literal skips to it, letters take the position's case.
TEST_P(MaskTyping, ShowsAndKeepsWhatTheMaskAllows) {
  const TMaskCase& C = GetParam();
  Type(C.Mask, C.Input);
  EXPECT_EQ(Edit->EditText(), C.EditText);
  EXPECT_EQ(Edit->Text(), C.Text);
}

// In '9999/99/99;1; ' typing '2024/2/5' puts '2' in the month's first place; the typed '/' then
// matches the next literal and jumps to the day, so the month's second place stays blank: '2024/2
// /5 '. Refused keys such as 'x' take no place. Under ';0' without '!', Text drops trailing
// unfilled places ('55512'). With '!' it keeps them and drops leading ones ('SR01123        ').
// Blanks become spaces in Text ('1  '). '<>' ends case conversion, so '>L<>l' gives 'Ab'.
INSTANTIATE_TEST_SUITE_P(
    Masks, MaskTyping,
    ::testing::Values(
        TMaskCase{"9999/99/99;1; ", "", "    /  /  ", "    /  /  "},
        TMaskCase{"9999/99/99;1; ", "20240205", "2024/02/05", "2024/02/05"},
        TMaskCase{"9999/99/99;1; ", "2024/02/05", "2024/02/05", "2024/02/05"},
        TMaskCase{"9999/99/99;1; ", "2024/2/5", "2024/2 /5 ", "2024/2 /5 "},
        TMaskCase{"9999/99/99;1; ", "2x0y2z4", "2024/  /  ", "2024/  /  "},
        TMaskCase{"9999/99/99;0; ", "20240205", "2024/02/05", "20240205"},
        TMaskCase{"!aaaa-aaaaaaaaaaa;0; ", "", "    -           ", ""},
        TMaskCase{"!aaaa-aaaaaaaaaaa;0; ", "SR0112345678901", "SR01-12345678901", "SR0112345678901"},
        TMaskCase{"!aaaa-aaaaaaaaaaa;0; ", "SR01-123", "SR01-123        ", "SR01123        "},
        TMaskCase{"!aaaa-aaaaaaaaaaa;0; ", "SR+01", "SR01-           ", "SR01           "},
        TMaskCase{"(999) 000-0000;1;_", "5551234567", "(555) 123-4567", "(555) 123-4567"},
        TMaskCase{"(999) 000-0000;0;_", "55512", "(555) 12_-____", "55512"},
        TMaskCase{">LL<ll;0;_", "abCD", "ABcd", "ABcd"},
        TMaskCase{">L<>l;0;_", "ab", "Ab", "Ab"},
        TMaskCase{"LL;0;_", "a1b", "ab", "ab"},
        TMaskCase{"aaa;0;_", "日1-", "日1_", "日1"},
        TMaskCase{"#99;0;_", "-12", "-12", "-12"},
        TMaskCase{"ccc;0;*", "a b", "a b", "a b"},
        TMaskCase{"\\L00;1;_", "12", "L12", "L12"},
        TMaskCase{"999", "1", "1__", "1  "},
        TMaskCase{"000;1;_", "1a2", "12_", "12 "}));

// One program-text case: the mask, the text given to SetText, and the expected EditText and Text.
struct TTextCase {
  const char* Mask;
  const char* Text;
  const char* EditText;
  const char* ReadBack;
};

void PrintTo(const TTextCase& C, std::ostream* Os) { *Os << '"' << C.Mask << "\" = \"" << C.Text << '"'; }

class MaskText : public MaskEditTest, public ::testing::WithParamInterface<TTextCase> {};

// A text set by the program comes in the form Text gives it: with literals
// when the mask saves them (each field padded to its width), else without.
TEST_P(MaskText, ProgramTextIsLaidOverTheMask) {
  const TTextCase& C = GetParam();
  Edit->SetEditMask(C.Mask);
  Edit->SetText(C.Text);
  EXPECT_EQ(Edit->EditText(), C.EditText);
  EXPECT_EQ(Edit->Text(), C.ReadBack);
}

// Program text is laid over the input positions in order. Under ';0', '20240205' shows as
// '2024/02/05'. '12345' in '000' keeps only '123'. A refused 'x' leaves its place blank, so Text
// reads '1 3'. '!999' puts '12' in the last two places, giving '_12'.
INSTANTIATE_TEST_SUITE_P(
    Masks, MaskText,
    ::testing::Values(TTextCase{"9999/99/99;1; ", "2024/2/5", "2024/2 /5 ", "2024/2 /5 "},
                      TTextCase{"9999/99/99;1; ", "", "    /  /  ", "    /  /  "},
                      TTextCase{"9999/99/99;0; ", "20240205", "2024/02/05", "20240205"},
                      TTextCase{"!aaaa-aaaaaaaaaaa;0; ", "SR0112345678901", "SR01-12345678901", "SR0112345678901"},
                      TTextCase{"!999;0;_", "12", "_12", "12"},
                      TTextCase{"000;0;_", "12345", "123", "123"},
                      TTextCase{"000;0;_", "1x3", "1_3", "1 3"}));

// After the change the same mask shows '-' between the date fields and '.' between hours and
// minutes, so the '/' and ':' in a mask follow the settings rather than standing for themselves.
TEST_F(MaskEditTest, TheSeparatorCharactersFollowTheProcessSettings) {
  FormatSettings().DateSeparator = '-';
  FormatSettings().TimeSeparator = '.';
  Type("9999/99/99;1; ", "2024-02-05");
  EXPECT_EQ(Edit->EditText(), "2024-02-05");
  Type("99:99;1;_", "1230");
  EXPECT_EQ(Edit->Text(), "12.30");
}

// The check of an empty value switches ";1" to ";0" and back around
// clearing the text; what the user typed must survive both switches.
TEST_F(MaskEditTest, ChangingTheMaskKeepsWhatCanBeKept) {
  Type("9999/99/99;1; ", "20240205");
  Edit->SetEditMask("9999/99/99;0; ");
  EXPECT_EQ(Edit->EditText(), "2024/02/05");
  EXPECT_EQ(Edit->Text(), "20240205");
  Edit->SetEditMask("9999/99/99;1; ");
  EXPECT_EQ(Edit->Text(), "2024/02/05");

  // Dropping the mask keeps only the characters that were in input positions, so the date's
  // literals leave Text.
  Edit->SetEditMask("");
  EXPECT_EQ(Edit->Text(), "20240205");
  // The new mask takes those characters in order until its places are full, so '2024…' fills
  // '99/99' as '20/24'.
  Edit->SetEditMask("99/99;1;_");
  EXPECT_EQ(Edit->EditText(), "20/24");

  Edit->SetEditMask("");
  Edit->SetText("ab12");
  Edit->SetEditMask("9999;0;_");
  // '9999' refuses 'a' and 'b', so the first two places stay blank and '12' lands in the last two.
  EXPECT_EQ(Edit->EditText(), "__12");
}

// How the condition form finds the text a date field shows with nothing
// typed: ";1" to ";0", clear, back to ";1", read, put the text back.
TEST_F(MaskEditTest, TheEmptyTextOfAMaskThatKeepsLiteralsCanBeFoundAndTheTextRestored) {
  Type("9999/99/99;1; ", "2024/3/5");
  std::string Typed = Edit->Text();
  // Under ';0' the text can be cleared; once ';1' is back, Text gives the empty layout with the
  // literals and blanks.
  Edit->SetEditMask("9999/99/99;0; ");
  Edit->SetText("");
  Edit->SetEditMask("9999/99/99;1; ");
  EXPECT_EQ(Edit->Text(), "    /  /  ");
  // Setting the saved Text back restores the blanks the typing left.
  Edit->SetText(Typed);
  EXPECT_EQ(Edit->Text(), "2024/3 /5 ");
}

TEST_F(MaskEditTest, AnEmptyMaskMakesAPlainEdit) {
  // With no mask the control acts as a plain edit: every character is taken, and only MaxLength
  // limits the input.
  Edit->SetMaxLength(3);
  THeadlessDriver::TypeText("a-b c");
  EXPECT_EQ(Edit->Text(), "a-b");
  EXPECT_EQ(Edit->EditText(), "a-b");
}

TEST_F(MaskEditTest, BackspaceAndDeleteBlankPositionsAndSkipLiterals) {
  Type("9999/99/99;1; ", "20240205");
  // The caret starts at 10. The first two backspaces blank '5' and '0' at 9 and 8. The third steps
  // over the '/' at 7 and blanks the month's '2' at 6, leaving the caret at 6.
  THeadlessDriver::PressKey(VK_BACK);
  THeadlessDriver::PressKey(VK_BACK);
  THeadlessDriver::PressKey(VK_BACK);
  EXPECT_EQ(Edit->EditText(), "2024/0 /  ");
  EXPECT_EQ(Edit->SelStart(), 6);
  Edit->SetSelStart(0);
  // Delete blanks the character under the caret without shifting the rest left, and the caret
  // stays at 0, so the '1' typed next fills that same place.
  THeadlessDriver::PressKey(VK_DELETE);
  EXPECT_EQ(Edit->EditText(), " 024/0 /  ");
  THeadlessDriver::TypeText("1");
  EXPECT_EQ(Edit->EditText(), "1024/0 /  ");
}

TEST_F(MaskEditTest, TypingOverASelectionBlanksItFirst) {
  Type("9999/99/99;1; ", "20240205");
  // The selection covers '24/0' (positions 2 to 5). Its input places are blanked while the '/'
  // stays, and '9' goes into place 2.
  Edit->SetSelStart(2);
  Edit->SetSelLength(4);
  THeadlessDriver::TypeText("9");
  EXPECT_EQ(Edit->EditText(), "209 / 2/05");
}

TEST_F(MaskEditTest, PastedTextFillsTheInputPositionsTheMaskAllows) {
  Type("9999/99/99;1; ", "");
  Edit->SetSelStart(2);
  // Pasted text follows the typing rules: '2' and '4' fill places 2 and 3, '-' and 'x' take no
  // place, and '0' and '3' fill the month. The caret then stands past the next literal, at 8.
  Edit->SetSelText("24-0x3");
  EXPECT_EQ(Edit->EditText(), "  24/03/  ");
  EXPECT_EQ(Edit->SelStart(), 8);
}

TEST_F(MaskEditTest, OnChangeRunsForEveryAcceptedKeyOnly) {
  int Changes = 0;
  struct TCounter {
    int* Count;
    void Changed(TObject*) { ++*Count; }
  } Counter{&Changes};
  Edit->SetEditMask("000;0;_");
  Edit->OnChange = TNotifyEvent::Of<&TCounter::Changed>(&Counter);
  Edit->SetSelStart(0);
  // '0' refuses 'x', so only two of the three keys change the text.
  THeadlessDriver::TypeText("1x2");
  EXPECT_EQ(Changes, 2);
  // Once the edit is read-only, neither typing nor backspace changes the text, and the count stays
  // at 2.
  Edit->SetReadOnly(true);
  THeadlessDriver::TypeText("3");
  THeadlessDriver::PressKey(VK_BACK);
  EXPECT_EQ(Edit->EditText(), "12_");
  EXPECT_EQ(Changes, 2);
}

// Required positions must be filled before the focus may leave; Esc gives
// back the text the control had when it was entered.
TEST_F(MaskEditTest, AnIncompleteRequiredMaskKeepsTheFocusAndEscRestores) {
  Edit->SetEditMask("000;1;_");
  Edit->SetText("12");
  // Leaving and re-entering makes '12_' the text the control had on entry, which Esc later gives
  // back.
  Other->SetFocus();
  Edit->SetFocus();
  Edit->SetSelStart(2);
  THeadlessDriver::PressKey(VK_BACK);
  // Backspace has emptied a required place, so Tab cannot leave the edit: the driver records one
  // dialog and the focus stays.
  THeadlessDriver::PressKey(VK_TAB);
  EXPECT_TRUE(Edit->Focused());
  ASSERT_EQ(THeadlessDriver::Dialogs().size(), 1u);
  EXPECT_EQ(THeadlessDriver::Dialogs()[0].Text, "Invalid input value.  Use escape key to abandon changes.");
  THeadlessDriver::PressKey(VK_ESCAPE);
  EXPECT_EQ(Edit->EditText(), "12_");
  Edit->SetSelStart(2);
  // Filling the last required place completes the mask, so the next Tab moves the focus to the
  // other edit.
  THeadlessDriver::TypeText("3");
  THeadlessDriver::PressKey(VK_TAB);
  EXPECT_TRUE(Other->Focused());
  EXPECT_EQ(Edit->Text(), "123");
}

// Disabled while incomplete, the edit reports it but cannot keep the focus.
TEST_F(MaskEditTest, AnIncompleteMaskDisabledWhileFocusedReportsAndLetsGo) {
  Edit->SetEditMask("000;1;_");
  Edit->SetSelStart(0);
  THeadlessDriver::TypeText("1");
  // Disabling the focused edit with a required place empty shows the dialog once without throwing,
  // and the form is left with no active control.
  EXPECT_NO_THROW(Edit->SetEnabled(false));
  EXPECT_EQ(Host.Form->ActiveControl(), nullptr);
  EXPECT_EQ(THeadlessDriver::Dialogs().size(), 1u);
}

TEST(MaskUtilsTest, FormatMaskTextShowsAValueAsTheMaskLaysItOut) {
  // FormatMaskText gives the layout EditText would show, without a control. A value that has
  // literals keeps its blanks, one without them is spread over the input places, '!' puts '5' in
  // the last of three places, and an empty mask returns the value as it is.
  EXPECT_EQ(FormatMaskText("9999/99/99;1;_", "2024/2/5"), "2024/2 /5 ");
  EXPECT_EQ(FormatMaskText("9999/99/99;0;_", "20240205"), "2024/02/05");
  EXPECT_EQ(FormatMaskText("!999;0;_", "5"), "  5");
  EXPECT_EQ(FormatMaskText("", "as is"), "as is");
}

}  // namespace
