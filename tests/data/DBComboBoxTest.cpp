// The data-aware combo box on a client data set: what it shows, and when a
// choice or a typed text reaches the record.

#include <gtest/gtest.h>

#include "platform/data/ClientDataSet.h"
#include "platform/data/DBComboBox.h"
#include "platform/data/DataPacket.h"
#include "platform/data/DataSource.h"
#include "platform/data/Fields.h"
#include "platform/core/Classes.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Keys.h"
#include "tests/platform/ControlHost.h"

namespace {

class DBComboBoxTest : public testing::Test {
 public:
  // The packet holds "second" and "third", while the list also offers "first", so item indices run
  // 0 to 2 and the first record shows index 1.
  void SetUp() override {
    Cds = new TClientDataSet(Host.Form);
    Cds->SetData(MakeDataPacket({{"KIND", ftString, 10}}, {{"second"}, {"third"}}));
    Source = new TDataSource(Host.Form);
    Source->SetDataSet(Cds);
    Combo = Host.Add<TDBComboBox>();
    Other = Host.Add<TEdit>();
    for (const char* Item : {"first", "second", "third"}) Combo->Items()->Add(Item);
    Combo->SetDataSource(Source);
    Combo->SetDataField("KIND");
  }
  std::string Kind() { return Cds->FieldByName("KIND")->AsString(); }
  void Selected(TObject*) { ++Selections; }

  TControlHost Host;
  TClientDataSet* Cds = nullptr;
  TDataSource* Source = nullptr;
  TDBComboBox* Combo = nullptr;
  TEdit* Other = nullptr;
  int Selections = 0;
};

TEST_F(DBComboBoxTest, ShowsTheFieldOfTheCurrentRecord) {
  Combo->SetStyle(csDropDownList);
  EXPECT_EQ(Combo->Text(), "second");
  EXPECT_EQ(Combo->ItemIndex(), 1);
  Cds->Next();
  EXPECT_EQ(Combo->ItemIndex(), 2);
  // An unknown field name unbinds the combo instead of throwing.
  Combo->SetDataField("NOPE");
  EXPECT_EQ(Combo->Text(), "");
  EXPECT_EQ(Combo->Field(), nullptr);
}

TEST_F(DBComboBoxTest, AChoiceOrATypedTextReachesTheRecordWhenTheFocusLeaves) {
  struct Case {
    const char* Name;
    TComboBoxStyle Style;
    bool WithOnSelect;
    void (*Act)();
    const char* Expected;
  } Cases[] = {
      {"arrow in a list", csDropDownList, false, [] { THeadlessDriver::PressKey(VK_DOWN); }, "third"},
      {"arrow with OnSelect", csDropDownList, true, [] { THeadlessDriver::PressKey(VK_UP); }, "first"},
      {"typed", csDropDown, false, [] { THeadlessDriver::TypeText("fourth"); }, "fourth"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    // Cancel and First put each case back on the "second" record, outside any edit.
    Cds->Cancel();
    Cds->First();
    Combo->SetStyle(C.Style);
    // An empty TNotifyEvent clears the handler left by an earlier case.
    Combo->OnSelect = C.WithOnSelect ? TNotifyEvent::Of<&DBComboBoxTest::Selected>(this) : TNotifyEvent();
    Selections = 0;
    Combo->SetFocus();
    C.Act();
    EXPECT_EQ(Cds->State(), dsEdit);
    // A choice or typed text puts the data set in edit but leaves the field unchanged until the
    // focus leaves.
    EXPECT_EQ(Kind(), "second");
    THeadlessDriver::PressKey(VK_TAB);
    EXPECT_EQ(Kind(), C.Expected);
    EXPECT_EQ(Selections, C.WithOnSelect ? 1 : 0);
  }
  // The typed case left "fourth" in the first record; posting and returning to it shows it kept.
  Cds->Post();
  Cds->First();
  EXPECT_EQ(Combo->Text(), "fourth");
}

TEST_F(DBComboBoxTest, AChoiceTheRecordCannotTakeIsUndone) {
  Combo->SetStyle(csDropDownList);
  // A read-only field cannot take the choice, so the combo reverts to the record's value and no
  // edit starts.
  Cds->FieldByName("KIND")->SetReadOnly(true);
  Combo->SetFocus();
  THeadlessDriver::PressKey(VK_DOWN);
  EXPECT_EQ(Combo->Text(), "second");
  EXPECT_EQ(Cds->State(), dsBrowse);
  Cds->FieldByName("KIND")->SetReadOnly(false);
  // Without AutoEdit the data set is not put into edit, so the choice is undone and Tab writes
  // nothing.
  Source->SetAutoEdit(false);
  THeadlessDriver::PressKey(VK_DOWN);
  EXPECT_EQ(Combo->Text(), "second");
  THeadlessDriver::PressKey(VK_TAB);
  EXPECT_EQ(Kind(), "second");
}

TEST_F(DBComboBoxTest, AFreedDataSourceUnbindsTheCombo) {
  // Freeing the source clears the combo's link and its text.
  Source->Free();
  EXPECT_EQ(Combo->DataSource(), nullptr);
  EXPECT_EQ(Combo->Text(), "");
}

}  // namespace
