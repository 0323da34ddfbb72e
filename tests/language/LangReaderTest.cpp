/*
 * Tests the reader that applies an XML language document to a form: the root element to the form
 * itself, and a child element, even one nested in a group element, to the form's component of the
 * same name, with each attribute name read as a property path. The fixture builds a form with four
 * controls and a controller. Translate fills the controller's exclusion list and XML text,
 * activates it and has its reader walk the form. Other tests drive TComponentRead and
 * TReaderFactory directly on a one-element document, where the root element's name does not
 * matter.
 */
#include "language/LangReader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "controls/GSpeedButton.h"
#include "controls/SelectPanel.h"
#include "language/OvLangController.h"
#include "platform/core/Classes.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtti/TypInfo.h"
#include "platform/ui/Button.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Label.h"
#include "platform/ui/ListView.h"
#include "platform/xml/XMLDoc.h"
#include "tests/language/LanguageTestSupport.h"

using ::testing::ElementsAre;

namespace {

// frmX with a button, a combo box of two items (the second chosen), a label
// and a list view of two columns and one row.
class LangReader : public languagetest::TLanguageConfiguration {
 protected:
  // The design texts are Chinese, so a test can tell a translated value from an untouched one.
  // Item index 1 lets the combo tests check that the selection survives changes to the items.
  void SetUp() override {
    TLanguageConfiguration::SetUp();
    WriteClientIni("");
    Form->SetName("frmX");
    Form->SetCaption("设计");
    Button->SetName("btnOk");
    Button->SetCaption("确定");
    Combo->SetName("cbo03");
    Combo->SetParent(Form.get());
    Combo->Items()->Add("直接处理");
    Combo->Items()->Add("后台处理");
    Combo->SetItemIndex(1);
    Label->SetName("lbl01");
    View->SetName("lvRecipients");
    View->Columns()->Add()->SetCaption("用户");
    View->Columns()->Add()->SetCaption("名称");
    View->Items()->Add()->SetCaption("DS");
  }

  // Loads Xml through a controller and applies it to the form.
  void Translate(const std::string& Xml, const std::vector<std::string>& Excluded = {}) {
    // The names go into the exclusion list before activation, so the first load already skips
    // them.
    for (const std::string& Name : Excluded) Controller->ExcludeControls()->Add(Name);
    Controller->XMLText()->SetText(Xml);
    Controller->SetActive(true);
    // The reader walks the form explicitly; the tests expect nothing to be applied before this
    // call.
    Controller->Reader()->LoadComponent(Form.get());
  }

  languagetest::TFormPtr<TForm> Form{new TForm(nullptr)};
  // Each control is given the form as its owner, so the reader meets them as the form's
  // components.
  TOvLangController* Controller = new TOvLangController(Form.get());
  TButton* Button = new TButton(Form.get());
  TComboBox* Combo = new TComboBox(Form.get());
  TLabel* Label = new TLabel(Form.get());
  TListView* View = new TListView(Form.get());
};

TEST_F(LangReader, AppliesTheRootToTheFormAndElementsToItsComponents) {
  Translate(
      "<frmX Caption=\"Transfer\">"
      "  <Buttons><btnOk Caption=\"OK\" Hint=\"Start the job\"/></Buttons>"
      "  <cbo03 Items_1=\"Background\"/>"
      "  <btnOk Caption=\"second element, not used\"/>"
      "</frmX>");
  EXPECT_EQ(Form->Caption(), "Transfer");
  EXPECT_EQ(Button->Caption(), "OK");
  EXPECT_EQ(Button->Hint(), "Start the job");
  EXPECT_THAT(Combo->Items()->Text(), "直接处理\r\nBackground\r\n");
  EXPECT_EQ(Combo->ItemIndex(), 1);
}

TEST_F(LangReader, AListGrowsToTheLineItIsGiven) {
  Translate("<frmX><cbo03 Items_5=\"Sixth\"/><lbl01 Caption_x=\"not an index\"/></frmX>");
  ASSERT_EQ(Combo->Items()->Count(), 6);
  EXPECT_EQ(Combo->Items()->Strings(1), "后台处理");
  for (int I = 2; I < 5; ++I) EXPECT_EQ(Combo->Items()->Strings(I), "");
  EXPECT_EQ(Combo->Items()->Strings(5), "Sixth");
  EXPECT_EQ(Combo->ItemIndex(), 1);
  EXPECT_EQ(Label->Caption(), "not an index") << "an index that is no number counts as none";
}

// The parts a control makes for itself take no element of their name: the
// selection panel's glyph-only btnDelete is not the toolbar's btnDelete.
TEST_F(LangReader, APartOfAControlTakesNoElementMeantForAFormComponent) {
  auto* Toolbar = new TButton(Form.get());
  Toolbar->SetName("btnDelete");
  Toolbar->SetCaption("删除(&D)");
  auto* Panel = new TSelectPanel(Form.get());
  Panel->SetName("spCode");
  Panel->SetParent(Form.get());
  // The panel's own hint is recorded so the test can show that the form-level btnDelete element
  // leaves it unchanged.
  const std::string PanelHint = Panel->btnDelete->Hint();
  Translate("<frmX><btnDelete Caption=\"&amp;Delete\" Hint=\"Delete the set\"/>"
            "<spCode HintWord=\"Range\"/></frmX>");
  EXPECT_EQ(Toolbar->Caption(), "&Delete");
  EXPECT_EQ(Panel->btnDelete->Caption(), "");
  EXPECT_EQ(Panel->btnDelete->Hint(), PanelHint);
  EXPECT_EQ(Panel->chkType->Caption(), "Range") << "the panel itself answers to its name";
  // A walk that begins with the panel treats its parts as its components.
  Controller->Reader()->LoadComponent(Panel);
  EXPECT_EQ(Panel->btnDelete->Caption(), "&Delete");
}

TEST_F(LangReader, ExcludedComponentsAreLeftAlone) {
  // Matching ignores case and surrounding spaces, so "BTNOK " excludes btnOk. Blank entries
  // exclude nothing, which is why the label still changes.
  Translate("<frmX Caption=\"T\"><btnOk Caption=\"OK\"/><lbl01 Caption=\"Label\"/></frmX>", {" ", "BTNOK ", " "});
  EXPECT_EQ(Button->Caption(), "确定");
  EXPECT_EQ(Label->Caption(), "Label");
  // A change of the list reaches the reader of the open document.
  Controller->ExcludeControls()->Clear();
  Controller->Reader()->LoadComponent(Form.get());
  EXPECT_EQ(Button->Caption(), "OK");
}

// Paths through object properties, collections and list views, and the
// kinds of property a text can give; what names nothing that takes the text
// is skipped.
TEST_F(LangReader, AttributeNamesArePropertyPaths) {
  // Read pulls the resulting value back as text so that it can be compared with Expected.
  struct Case {
    TComponent* Target;
    const char* Attribute;
    const char* Value;
    std::function<std::string()> Read;
    const char* Expected;
  };
  // Cases that must change nothing come before those that change the same.
  const Case Cases[] = {
      {View, "Columns_7.Caption", "none", [&] { return View->Column(1)->Caption(); }, "名称"},
      {Label, "Font", "lbl01", [&] { return Label->Font()->Name(); }, "MS Sans Serif"},
      {Label, "Font.Name", "Tahoma", [&] { return Label->Font()->Name(); }, "Tahoma"},
      {Label, "Font.Color", "clRed", [&] { return GetPropText(Label, "Font.Color"); }, "clRed"},
      {Label, "Alignment", " taCenter ", [&] { return GetPropText(Label, "Alignment"); }, "taCenter"},
      {Label, "Font.Style", " [fsBold] ", [&] { return GetPropText(Label, "Font.Style"); }, "[fsBold]"},
      {View, "Columns_1.Caption", "Name", [&] { return View->Column(1)->Caption(); }, "Name"},
      {View, "Columns.Items_0.Caption", "User", [&] { return View->Column(0)->Caption(); }, "User"},
      {View, "Items_0.Caption", "Row", [&] { return View->Items()->Item(0)->Caption(); }, "Row"},
      {Label, "Width", "wide", [&] { return GetPropText(Label, "Width"); }, "65"},
      {Label, "NoSuchProperty", "x", [&] { return Label->Caption(); }, ""},
      {Label, "NoSuch.Caption", "x", [&] { return Label->Caption(); }, ""},
      {Label, "Name", "lblOther", [&] { return Label->Name(); }, "lbl01"},
      {Label, "OnClick", "FormShow", [&] { return std::to_string(Label->OnClick.Assigned()); }, "0"},
      {Combo, "Items_999999999", "x", [&] { return std::to_string(Combo->Items()->Count()); }, "2"},
      {Combo, "Items", "a\nb", [&] { return Combo->Items()->Text(); }, "a\r\nb\r\n"},
  };
  // Each case gets a fresh one-attribute <x/> document. Among the traced outcomes: Columns_7 is
  // past the two columns, the Font object rejects plain text, "wide" is not a number so Width
  // stays 65, Name and OnClick are never set, and Items_999999999 does not grow the list.
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Attribute);
    // The caption and width are reset so that each case starts from the same label state.
    Label->SetCaption("");
    Label->SetWidth(65);
    auto Document = CoDOMDocument::Create();
    ASSERT_TRUE(Document->LoadXML("<x/>"));
    Document->DocumentElement()->SetAttribute(C.Attribute, C.Value);
    TComponentRead(C.Target, Document->DocumentElement()).Load();
    EXPECT_EQ(C.Read(), C.Expected);
  }
}

// A numeric position counts attributes from 0, so 1 picks Hint. The positions 2 (given as a
// double) and 7 are past the two attributes, and "Missing" matches no attribute, so none of these
// change anything.
TEST_F(LangReader, LoadItemByPositionOrName) {
  auto Document = CoDOMDocument::Create();
  ASSERT_TRUE(Document->LoadXML("<btnOk Caption=\"OK\" Hint=\"Go\"/>"));
  TComponentRead Reader(Button, Document->DocumentElement());
  Reader.LoadItem(1);
  EXPECT_EQ(Button->Hint(), "Go");
  EXPECT_EQ(Button->Caption(), "确定");
  Reader.LoadItem(2.0);
  Reader.LoadItem(7);
  Reader.LoadItem("Missing");
  EXPECT_EQ(Button->Caption(), "确定");
  Reader.LoadItem("Caption");
  EXPECT_EQ(Button->Caption(), "OK");
}

// A null node is enough to show which reader class the factory picks for each control.
TEST_F(LangReader, ReaderFactoryKeepsComboSelections) {
  auto Document = CoDOMDocument::Create();
  ASSERT_TRUE(Document->LoadXML("<x Items=\"a\"/>"));
  EXPECT_NE(dynamic_cast<TCustomComboBoxRead*>(TReaderFactory::CreateReader(Combo, nullptr).get()), nullptr);
  EXPECT_EQ(dynamic_cast<TCustomComboBoxRead*>(TReaderFactory::CreateReader(Label, nullptr).get()), nullptr);
  // A whole new list keeps the chosen position while it still exists.
  auto Reader = TReaderFactory::CreateReader(Combo, Document->DocumentElement());
  Combo->SetItemIndex(0);
  Reader->Load();
  EXPECT_EQ(Combo->Items()->Text(), "a\r\n");
  EXPECT_EQ(Combo->ItemIndex(), 0);
}

// The root is named Language, not frmX, yet it is applied to the form. Each applied element gets
// one before event (with the node's name) and one after event, with the form first.
TEST_F(LangReader, LoadEventsFrameEveryAppliedElement) {
  std::vector<std::string> Events;
  struct TRecorder {
    std::vector<std::string>* Events;
    void Before(TComponent* C, TXMLNode* N) { Events->push_back("before " + C->Name() + " " + N->NodeName()); }
    void After(TComponent* C, TXMLNode*) { Events->push_back("after " + C->Name()); }
  } Recorder{&Events};
  // The events call members of the local Recorder, which stays alive through the Translate call
  // below.
  Controller->BeforeLoadComponent = TLoadComponentEvent::Of<&TRecorder::Before>(&Recorder);
  Controller->AfterLoadComponent = TLoadComponentEvent::Of<&TRecorder::After>(&Recorder);
  Translate("<Language><btnOk Caption=\"OK\"/></Language>");
  EXPECT_THAT(Events, ElementsAre("before frmX Language", "after frmX", "before btnOk btnOk", "after btnOk"));
}

}  // namespace
