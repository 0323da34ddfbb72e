// The dialog base: its owner's caption, F2 to F4 and their lookup messages
// handed to the overridable operations, Enter moving through the edits.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/F2Lookup.h"
#include "framework/OVDialogCF.h"
#include "platform/rtti/Publish.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Keys.h"
#include "tests/framework/FrameworkTestSupport.h"

// A dialog that records the operations it is asked for.
class TfrmOVDialogProbe : public TfrmOVDialog {
  // This probe records each F2 to F4 request as "Op Key Control", with "-" for a null control, so
  // one string list checks both the keys and the messages.
  TANDREL_CLASS(TfrmOVDialogProbe, TfrmOVDialog)

  using TfrmOVDialog::TfrmOVDialog;

  TEdit* edFirst = nullptr;
  TMemo* meNote = nullptr;
  TEdit* edLast = nullptr;
  std::vector<std::string> Calls;

  void F2Key(Word Key, TControl* Control) override { Record("F2", Key, Control); }
  void F3Key(Word Key, TControl* Control) override { Record("F3", Key, Control); }
  void F4Key(Word Key, TControl* Control) override {
    Record("F4", Key, Control);
    // The base F4Key is still called, so its default of focusing the named control stays in force.
    TfrmOVDialog::F4Key(Key, Control);
  }

 private:
  void Record(const char* Op, Word Key, TControl* Control) {
    Calls.push_back(std::string(Op) + " " + std::to_string(Key) + " " + (Control ? Control->Name() : "-"));
  }
};

// The three controls are published by name so the form's creation can bind them to these fields.
TANDREL_PUBLISH(TfrmOVDialogProbe) {
  Info.Field("edFirst", &TfrmOVDialogProbe::edFirst);
  Info.Field("meNote", &TfrmOVDialogProbe::meNote);
  Info.Field("edLast", &TfrmOVDialogProbe::edLast);
}

namespace {

using frameworktest::TFormPtr;

// The dialog is created with a captioned owner, and it is owned by that form, which is why the
// fixture keeps only a raw pointer to it.
class OVDialog : public frameworktest::TFrameworkConfiguration {
 protected:
  void SetUp() override {
    frameworktest::TFrameworkConfiguration::SetUp();
    Owner.reset(CreateForm<TForm>(nullptr));
    Owner->SetCaption("被通知人");
    Dialog = CreateForm<TfrmOVDialogProbe>(Owner.get());
    Dialog->Show();
    Dialog->edFirst->SetFocus();
  }

  TFormPtr<TForm> Owner;
  TfrmOVDialogProbe* Dialog = nullptr;  // owned by Owner
};

TEST_F(OVDialog, TakesItsOwnersCaptionAndAFixedBorder) {
  EXPECT_EQ(Dialog->Caption(), "被通知人");
  EXPECT_EQ(Dialog->BorderStyle(), bsDialog);
  EXPECT_TRUE(Dialog->KeyPreview());
  EXPECT_TRUE(Dialog->TextsConverted);
}

TEST_F(OVDialog, FunctionKeysAndLookupMessagesReachTheOperations) {
  THeadlessDriver::PressKey(VK_F2);
  THeadlessDriver::PressKey(VK_F3);
  // The user messages WM_USER+10 to +12 carry the target control in LPARAM and reach F2Key to
  // F4Key with the keys 113 to 115, the same ones the function keys pass.
  Dialog->Perform(WM_USER + 10, 0, reinterpret_cast<LPARAM>(Dialog->edLast));
  Dialog->Perform(WM_USER + 11, 0, reinterpret_cast<LPARAM>(Dialog->meNote));
  // F4's default focuses the control it names.
  Dialog->Perform(WM_USER + 12, 0, reinterpret_cast<LPARAM>(Dialog->edLast));
  EXPECT_EQ(Dialog->ActiveControl(), Dialog->edLast);
  THeadlessDriver::PressKey(VK_F4);
  // The F4 press names edLast because the earlier F4 message left the focus there.
  EXPECT_EQ(Dialog->Calls, (std::vector<std::string>{"F2 113 edFirst", "F3 114 edFirst", "F2 113 edLast",
                                                     "F3 114 meNote", "F4 115 edLast", "F4 115 edLast"}));
}

TEST_F(OVDialog, EnterMovesOnExceptInAMemo) {
  // Enter in edFirst moves the focus to the next control, meNote.
  THeadlessDriver::PressKey(VK_RETURN);
  EXPECT_EQ(Dialog->ActiveControl(), Dialog->meNote);
  THeadlessDriver::TypeText("a");
  THeadlessDriver::PressKey(VK_RETURN);
  EXPECT_EQ(Dialog->ActiveControl(), Dialog->meNote) << "the memo keeps Enter";
}

}  // namespace
