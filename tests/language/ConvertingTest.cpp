// The code converter with the language library: values, arrays, round trips
// between the interface and the database, and whole forms.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "controls/SelectPanel.h"
#include "language/CodeConverter.h"
#include "language/Translator.h"
#include "platform/core/Classes.h"
#include "platform/graphics/Graphics.h"
#include "platform/os/DynLib.h"
#include "platform/os/FileUtils.h"
#include "platform/ui/AlignGrid.h"
#include "platform/ui/Application.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Label.h"
#include "platform/ui/ListView.h"
#include "platform/ui/Menus.h"
#include "tests/language/LanguageTestSupport.h"

using ::testing::HasSubstr;

namespace {

// These tests expect a translator to exist whenever the UI or DB script differs from the other
// side.
class Converting : public languagetest::TLanguageConfiguration {
 protected:
  // A converter configured by the system code page and TandrelC.ini.
  TCodeConverter* Configure(const char* System, const std::string& ClientIni) {
    // The system page and the ini are set before construction, since the converter reads them when
    // it is created.
    SystemCodePage(System);
    WriteClientIni(ClientIni);
    // The form is the owner, so converters not freed explicitly go with the form.
    return new TCodeConverter(Form.get());
  }

  languagetest::TFormPtr<TForm> Form{new TForm(nullptr)};
};

// A 936 system with UICodePage 950 gives UI convert mode 2 and a translator.
TEST_F(Converting, ValuesAndArraysByKind) {
  TCodeConverter* Converter = Configure("936", "[CodePage]\nUICodePage=950\n");
  ASSERT_EQ(Converter->UIConvertMode(), 2);
  ASSERT_NE(Converter->Translator(), nullptr);

  struct Case {
    int Kind;
    Variant Value;
    Variant Expected;
  };
  // Kind 2 turns GB text into BIG5 and numbers into text ("12"); kind 1 goes the other way. Kind 3
  // keeps GB text, and kind 4 keeps the integer. Null, Empty and plain ASCII pass through with
  // their types kept under kind 2.
  const Case Cases[] = {
      {2, Variant("查询"), Variant("查詢")},
      {1, Variant("查詢"), Variant("查询")},
      {2, Variant(12), Variant("12")},
      {3, Variant("查询"), Variant("查询")},
      {4, Variant(12), Variant(12)},
      {2, Null(), Null()},
      {2, Unassigned(), Unassigned()},
      {2, Variant("Sales return"), Variant("Sales return")},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Kind);
    const Variant Result = Converter->ConvertValue(static_cast<uint8_t>(C.Kind), C.Value);
    // The type is always compared; the text only when the result holds a value, since Empty and
    // Null have no text to compare.
    EXPECT_EQ(VarType(Result), VarType(C.Expected));
    if (!VarIsEmpty(Result) && !VarIsNull(Result)) {
      EXPECT_EQ(VarToStr(Result), VarToStr(C.Expected));
    }
  }

  // One dimension: texts, numbers as texts, nulls kept, empties as '' and
  // nested arrays converted in turn.
  const Variant Row = VarArrayOf({"销退单", 12, Null(), Unassigned(), VarArrayOf({"抛转"})});
  // Kind 2 on a row: text converts, 12 becomes "12", Null stays Null, Empty becomes an empty
  // string, and the nested array is converted too.
  const Variant Converted = Converter->ConvertValue(2, Row);
  EXPECT_EQ(VarToStr(Converted.GetElement(0)), "銷退單");
  EXPECT_EQ(VarType(Converted.GetElement(1)), VarType(Variant("12")));
  EXPECT_EQ(VarToStr(Converted.GetElement(1)), "12");
  EXPECT_TRUE(VarIsNull(Converted.GetElement(2)));
  EXPECT_EQ(VarType(Converted.GetElement(3)), VarType(Variant("")));
  EXPECT_EQ(VarToStr(Converted.GetElement(4).GetElement(0)), "拋轉");
  // The source row still holds its GB text, so ConvertValue works on a copy; kind 3 on the same
  // row then still gives GB.
  EXPECT_EQ(VarToStr(Row.GetElement(0)), "销退单") << "the input is a copy";
  EXPECT_EQ(VarToStr(Converter->ConvertValue(3, Row).GetElement(0)), "销退单");

  // Bounds {0,1,1,2} give rows 0..1 and columns 1..2, so non-zero low bounds are walked as well.
  Variant Grid = VarArrayCreate({0, 1, 1, 2});
  Grid.SetElement(0, 1, "销退单");
  Grid.SetElement(1, 2, "查询");
  const Variant GridResult = Converter->ConvertValue(2, Grid);
  EXPECT_EQ(VarToStr(GridResult.GetElement(0, 1)), "銷退單");
  EXPECT_EQ(VarToStr(GridResult.GetElement(1, 2)), "查詢");

  // A three-dimensional array comes back with its text unconverted: only one and two dimensions
  // are converted.
  Variant Cube = VarArrayCreate({0, 0, 0, 0, 0, 0});
  Cube.SetElement({0, 0, 0}, "查询");
  EXPECT_EQ(VarToStr(Converter->ConvertValue(2, Cube).GetElement({0, 0, 0})), "查询");
}

// A BIG5 database under a GB interface, and a GB database under a BIG5
// interface: what goes in comes back.
TEST_F(Converting, ValuesRoundTripBetweenInterfaceAndDatabase) {
  // DB mode 1 is a BIG5 database under a GB interface, mode 2 the reverse, and mode 0 when both
  // pages match; in each case UIToDB and DBToUI must be inverses.
  struct Case {
    const char* ClientIni;
    int DBMode;
    const char* UIText;
    const char* DBText;
  };
  const Case Cases[] = {
      {"[CodePage]\nUICodePage=936\nDBCodePage=950\n", 1, "销退单抛转", "銷退單拋轉"},
      {"[CodePage]\nUICodePage=950\nDBCodePage=936\n", 2, "銷退單拋轉", "销退单抛转"},
      {"[CodePage]\nUICodePage=936\nDBCodePage=936\n", 0, "销退单抛转", "销退单抛转"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.ClientIni);
    TCodeConverter* Converter = Configure("936", C.ClientIni);
    ASSERT_EQ(Converter->DBConvertMode(), C.DBMode);
    EXPECT_EQ(VarToStr(Converter->UIToDB(C.UIText)), C.DBText);
    EXPECT_EQ(VarToStr(Converter->DBToUI(C.DBText)), C.UIText);
    // A record of a text, an integer and a nested array; element 1 is checked through VarToStr as
    // "3", whatever type it comes back as.
    const Variant Record = VarArrayOf({C.UIText, 3, VarArrayOf({C.UIText})});
    const Variant Back = Converter->DBToUI(Converter->UIToDB(Record));
    EXPECT_EQ(VarToStr(Back.GetElement(0)), C.UIText);
    EXPECT_EQ(VarToStr(Back.GetElement(1)), "3");
    EXPECT_EQ(VarToStr(Back.GetElement(2).GetElement(0)), C.UIText);
    // Freed in each case so the next Configure builds a fresh converter from its own ini.
    Converter->Free();
  }
}

// Design texts are GB: under a 950 UI, DesignToUI gives BIG5 and UIToDesign brings back the same
// GB text.
TEST_F(Converting, DesignTextsToABig5InterfaceAndBack) {
  TCodeConverter* Converter = Configure("936", "[CodePage]\nUICodePage=950\n");
  EXPECT_EQ(VarToStr(Converter->DesignToUI("确实要删除此方案吗？")), "確實要刪除此方案嗎？");
  EXPECT_EQ(VarToStr(Converter->UIToDesign("確實要刪除此方案嗎？")), "确实要删除此方案吗？");
  EXPECT_EQ(Converter->ConvertToBIG5(""), "");
}

// A BIG5 interface on a GB system: the text as given, the BIG5 font, the
// six spaces of a GB system.
TEST_F(Converting, MessageDialogInTheBig5Font) {
  // Under a BIG5 UI on a GB system, the text is shown as given but padded with the six spaces of a
  // GB system.
  TCodeConverter* Converter = Configure("936", "[CodePage]\nUICodePage=950\n");
  Form->SetCaption("銷退單拋轉");
  EXPECT_EQ(Converter->ShowMessageDlg("確定？", mtConfirmation, mbYesNo), mrYes);
  ASSERT_EQ(THeadlessDriver::Dialogs().size(), 1u);
  const TRecordedDialog& Shown = THeadlessDriver::Dialogs()[0];
  EXPECT_EQ(Shown.Text, "確定？      ");
  EXPECT_EQ(Shown.Caption, "銷退單拋轉");
  EXPECT_EQ(Shown.FontName, "SimSun");
  EXPECT_EQ(Shown.FontCharset, CHINESEBIG5_CHARSET);
}

// A form with one component of each kind the converter knows.
class ConvertingForm : public Converting {
 protected:
  // Every component gets GB texts before a test's Configure builds the converter, so the tests see
  // what ConvertForm does to each kind.
  void SetUp() override {
    Converting::SetUp();
    Form->SetCaption("销退单抛转");
    Label->SetCaption("查询");
    Label->SetHint("查询单据");
    Edit->SetParent(Form.get());
    Edit->SetText("查询");
    // Both combos get the same two items and differ only in style, to compare how each style is
    // turned owner-drawn.
    for (TComboBox* Combo : {DropDown, DropDownList}) {
      Combo->SetParent(Form.get());
      Combo->Items()->SetText("直接处理\n后台处理");
    }
    DropDown->SetStyle(csDropDown);
    DropDownList->SetStyle(csDropDownList);
    View->Columns()->Add()->SetCaption("用户");
    View->Columns()->Add()->SetCaption("名称");
    TListItem* Item = View->Items()->Add();
    Item->SetCaption("张三");
    Item->SubItems()->Add("业务员");
    Grid->SetColCount(2);
    Grid->SetRowCount(2);
    Grid->SetCells(0, 0, "通知");
    Grid->SetHint("收件人");
    // Cell (1,1) gets its own hint and column 1 a pick list, so both per-cell and per-column
    // properties are reached.
    Grid->MakeCellProperties(1, 1).SetHint("邮件");
    Grid->MakeColProperties(1).MakePickList()->Add("是");
    Panel->SetHintWord("单号");
    Panel->ChildHints()->Add("起始单号");
  }

  TLabel* Label = new TLabel(Form.get());
  TEdit* Edit = new TEdit(Form.get());
  TComboBox* DropDown = new TComboBox(Form.get());
  TComboBox* DropDownList = new TComboBox(Form.get());
  TListView* View = new TListView(Form.get());
  TStringAlignGrid* Grid = new TStringAlignGrid(Form.get());
  // The popup menu has no items; only its OwnerDraw flag is checked.
  TPopupMenu* Menu = new TPopupMenu(Form.get());
  TSelectPanel* Panel = new TSelectPanel(Form.get());
};

// Under UI mode 2 on a GB system the title stays GB. Label texts, hints, combo items, list columns
// and items, the cell hint and the panel's hint word turn BIG5, and the edit's text is kept. Both
// combos become csOwnerDrawFixed, and the screen's menu font takes the BIG5 charset.
TEST_F(ConvertingForm, Big5InterfaceOnAGBSystem) {
  TCodeConverter* Converter = Configure("936", "[CodePage]\nUICodePage=950\n");
  Converter->ConvertForm(Form.get(), true);
  EXPECT_EQ(Form->Caption(), "销退单抛转") << "the GB system draws the title bar";
  EXPECT_EQ(Label->Caption(), "查詢");
  EXPECT_EQ(Label->Hint(), "查詢單據");
  EXPECT_EQ(Label->Font()->Name(), "SimSun");
  EXPECT_EQ(Label->Font()->Charset(), CHINESEBIG5_CHARSET);
  EXPECT_EQ(Edit->Text(), "查询") << "the user's data";
  EXPECT_EQ(DropDown->Items()->Text(), "直接處理\r\n後臺處理\r\n");
  EXPECT_EQ(DropDown->Style(), csOwnerDrawFixed);
  // The drop-down combo ends at index 0 here but at -1 in the next test, where its style becomes
  // csOwnerDrawVariable.
  EXPECT_EQ(DropDown->ItemIndex(), 0);
  EXPECT_EQ(DropDownList->Style(), csOwnerDrawFixed);
  EXPECT_EQ(View->Column(0)->Caption(), "用戶");
  EXPECT_EQ(View->Column(1)->Caption(), "名稱");
  EXPECT_EQ(View->Items()->Item(0)->Caption(), "張三");
  EXPECT_EQ(View->Items()->Item(0)->SubItems()->Strings(0), "業務員");
  EXPECT_EQ(Grid->Cells(0, 0), "通知");
  EXPECT_EQ(Grid->CellHint(0, 1), "收件人");
  EXPECT_EQ(Grid->CellHint(1, 1), "郵件");
  EXPECT_EQ(Grid->ColProperties(1)->PickList()->Strings(0), "是");
  EXPECT_TRUE(Menu->OwnerDraw());
  EXPECT_EQ(Panel->HintWord(), "單號");
  EXPECT_EQ(Panel->ChildHints()->Strings(Panel->ChildHints()->Count() - 1), "起始單號");
  EXPECT_EQ(Screen().MenuFont()->Charset(), CHINESEBIG5_CHARSET);
}

// ItemIndex 1 is set before conversion to see it survive on the drop-down-list combo. On a 950
// system with UICodePage 936 (mode 4), the title becomes BIG5, GB texts stay GB, and the controls
// take SimSun with GB2312.
TEST_F(ConvertingForm, GBInterfaceOnABig5System) {
  DropDownList->SetItemIndex(1);
  TCodeConverter* Converter = Configure("950", "[CodePage]\nUICodePage=936\n");
  ASSERT_EQ(Converter->UIConvertMode(), 4);
  Converter->ConvertForm(Form.get(), true);
  EXPECT_EQ(Form->Caption(), "銷退單拋轉") << "the BIG5 system draws the title bar";
  EXPECT_EQ(Label->Caption(), "查询");
  EXPECT_EQ(View->Column(0)->Caption(), "用户");
  EXPECT_EQ(Grid->CellHint(1, 1), "邮件");
  for (TControl* Control : std::initializer_list<TControl*>{Label, Edit, DropDown, View, Grid}) {
    EXPECT_EQ(Control->Font()->Name(), "SimSun");
    EXPECT_EQ(Control->Font()->Charset(), GB2312_CHARSET);
  }
  EXPECT_TRUE(Menu->OwnerDraw());
  EXPECT_EQ(DropDown->Style(), csOwnerDrawVariable);
  EXPECT_EQ(DropDown->ItemIndex(), -1);
  EXPECT_EQ(DropDownList->Style(), csOwnerDrawFixed);
  EXPECT_EQ(DropDownList->ItemIndex(), 1);
}

// A missing library fails with a load message; a library that loads but lacks the functions fails
// with a procedure message.
TEST(Translator, MissingLibraryOrFunctionsFailItsCreation) {
  struct Case {
    std::string Library;
    const char* Message;
  };
  const Case Cases[] = {
      {"NoSuchLanguageLibrary.so", "Load Library NoSuchLanguageLibrary.so Error!"},
      {"fixtures/TandrelFixtureNeighbour.so", "Get Library Procedure Address Error!"},
  };
  for (const Case& C : Cases) {
    try {
      // A name containing a slash is taken relative to the test program's folder; a bare name is
      // passed as given.
      TTranslator Translator(C.Library.find('/') == std::string::npos ? C.Library : ExtractFilePath(ProgramFileName()) + C.Library);
      // Reached only if construction did not throw.
      ADD_FAILURE() << C.Library;
    } catch (const Exception& E) {
      EXPECT_THAT(E.Message(), HasSubstr(C.Message));
    }
  }
}

// 2000 characters check that long input converts both ways. Input that cannot be converted, text
// with an embedded NUL and the empty string all come back unchanged.
TEST(Translator, ConvertsAnyLengthAndGivesBackWhatItCannot) {
  TTranslator Translator;
  EXPECT_FALSE(Translator.HasSaveOrder());
  std::string Long, Expected;
  for (int I = 0; I < 2000; ++I) {
    Long += "发";
    Expected += "發";
  }
  EXPECT_EQ(Translator.GBtoBIG5(Long), Expected);
  EXPECT_EQ(Translator.BIG5toGB(Expected), Long);
  const std::string Broken = "\xB2\xE9\xD1\xAF";  // GB2312 bytes, not UTF-8
  EXPECT_EQ(Translator.GBtoBIG5(Broken), Broken);
  // Length 7 keeps the NUL: each 发 is three bytes in UTF-8, so 3 + 1 + 3.
  const std::string WithNul("发\0发", 7);
  EXPECT_EQ(Translator.GBtoBIG5(WithNul), WithNul);
  EXPECT_EQ(Translator.GBtoBIG5(""), "");
}

}  // namespace
