/*
 * Checks the code converter on its own, with no translator in most tests. It covers which code
 * pages and convert modes it reads from the system code page and the client or server
 * configuration, and that every value conversion returns its input. It also covers how font
 * charsets are applied by kind, what the property and form conversions do to a component, and how
 * ShowMessageDlg records its dialog. Each test writes its configuration before constructing a
 * converter, because settings are read at construction or on LoadSettings, not when the design
 * type changes.
 */
#include "language/CodeConverter.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/graphics/Graphics.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "tests/language/LanguageTestSupport.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// Converters are built with Form.get() as their owner and are left to the form rather than deleted
// by each test.
class CodeConverter : public languagetest::TLanguageConfiguration {
 protected:
  // A form owning the converter, as forms own theirs.
  languagetest::TFormPtr<TForm> Form{new TForm(nullptr)};
};

// With no client settings the system page decides everything: a 1252 system gives 437 for system
// and UI and keeps 936 for the database. A DBCodePage of 950 gives DB convert mode 1 under a 936
// UI but mode 0 under a 437 UI.
TEST_F(CodeConverter, ReadsCodePagesAndModesOfTheClientConfiguration) {
  struct Case {
    const char* System;
    const char* ClientIni;
    const char* Sys;
    const char* UI;
    const char* DB;
    int DBMode;
  };
  const Case Cases[] = {
      {"936", "", "936", "936", "936", 0},
      {"1252", "", "437", "437", "936", 0},
      {"936", "[CodePage]\nDBCodePage=950\n", "936", "936", "950", 1},
      {"1252", "[CodePage]\nUICodePage=437\nDBCodePage=950\n", "437", "437", "950", 0},
  };
  WriteServerIni("[CodePage]\nDBCodePage=437\n");  // never read by a client converter
  for (const Case& C : Cases) {
    SCOPED_TRACE(std::string(C.System) + " " + C.ClientIni);
    SystemCodePage(C.System);
    WriteClientIni(C.ClientIni);
    // Built anew in each iteration after the ini is written, so it reads that iteration's
    // settings.
    TCodeConverter Converter(Form.get());
    EXPECT_EQ(Converter.DesignType(), dtClient);
    EXPECT_EQ(Converter.SysCodePage(), C.Sys);
    EXPECT_EQ(Converter.UICodePage(), C.UI);
    EXPECT_EQ(Converter.DBCodePage(), C.DB);
    // No case here yields a UI convert mode other than 0; the converting tests get 2 from
    // UICodePage 950 on a 936 system and 4 from 936 on a 950 system.
    EXPECT_EQ(Converter.UIConvertMode(), 0);
    EXPECT_EQ(Converter.DBConvertMode(), C.DBMode);
    // Database texts in the other script need the translator too.
    EXPECT_EQ(Converter.Translator() != nullptr, C.DBMode == 1);
  }
}

// The design type only selects which configuration LoadSettings reads. After
// SetDesignType(dtServer) the DB page stays at the client's 936 until LoadSettings reads the
// server's 950, which also sets DB mode 1.
TEST_F(CodeConverter, ServerDesignReadsTheServerConfiguration) {
  WriteClientIni("");
  WriteServerIni("[CodePage]\nDBCodePage=950\n");
  TCodeConverter Converter(Form.get());
  EXPECT_EQ(Converter.DBCodePage(), "936");
  Converter.SetDesignType(dtServer);
  EXPECT_EQ(Converter.DBCodePage(), "936") << "a new design type alone reads nothing";
  Converter.LoadSettings();
  EXPECT_EQ(Converter.DBCodePage(), "950");
  EXPECT_EQ(Converter.DBConvertMode(), 1);
}

// With an empty client ini there is no translator, so all seven conversions must give back each of
// the seven values with its variant type unchanged.
TEST_F(CodeConverter, EveryConversionGivesItsInputWithoutTranslator) {
  WriteClientIni("");
  TCodeConverter Converter(Form.get());
  ASSERT_EQ(Converter.Translator(), nullptr);

  // A text, an integer and a Null, so the element checks below can see that no element changes
  // type.
  Variant Row = VarArrayCreate({0, 2});
  Row.SetElement(0, "查询");
  Row.SetElement(1, 12);
  Row.SetElement(2, Null());
  // Bounds {0,1,0,1} make a 2x2 grid; only element (0,1) is set and checked.
  Variant Grid = VarArrayCreate({0, 1, 0, 1});
  Grid.SetElement(0, 1, "销退单");
  const Variant Values[] = {Variant("查询"), Variant(12), Variant(2.5), Unassigned(), Null(), Row, Grid};
  using TConversion = std::function<Variant(const Variant&)>;
  const TConversion Conversions[] = {
      [&](const Variant& V) { return Converter.ConvertValue(0, V); },
      [&](const Variant& V) { return Converter.ConvertValue(1, V); },
      [&](const Variant& V) { return Converter.ConvertValue(2, V); },
      [&](const Variant& V) { return Converter.DBToUI(V); },
      [&](const Variant& V) { return Converter.DesignToUI(V); },
      [&](const Variant& V) { return Converter.UIToDB(V); },
      [&](const Variant& V) { return Converter.UIToDesign(V); },
  };
  // 7 conversions times 7 values give 49 checked results; the trace names the conversion index and
  // the input's variant type.
  for (size_t C = 0; C < std::size(Conversions); ++C)
    for (const Variant& V : Values) {
      SCOPED_TRACE("conversion " + std::to_string(C) + " of type " + std::to_string(VarType(V)));
      const Variant Result = Conversions[C](V);
      EXPECT_EQ(VarType(Result), VarType(V));
      // Arrays are checked element by element; Empty and Null are covered only by the type check
      // above.
      if (VarArrayDimCount(V) == 1) {
        EXPECT_EQ(VarToStr(Result.GetElement(0)), "查询");
        EXPECT_EQ(VarType(Result.GetElement(1)), varInteger);
        EXPECT_TRUE(VarIsNull(Result.GetElement(2)));
      } else if (VarArrayDimCount(V) == 2) {
        EXPECT_EQ(VarToStr(Result.GetElement(0, 1)), "销退单");
      } else if (!VarIsEmpty(V) && !VarIsNull(V)) {
        EXPECT_TRUE(Result == V);
      }
    }
  // The direct GB/BIG5 calls also return their input without a translator, the empty string
  // included.
  EXPECT_EQ(Converter.ConvertToGB("銷退單"), "銷退單");
  EXPECT_EQ(Converter.ConvertToBIG5("销退单"), "销退单");
  EXPECT_EQ(Converter.ConvertToBIG5(""), "");
}

// Without a translator ConvertForm leaves both captions alone, the button keeps MS Sans Serif, and
// the screen's icon font is unchanged.
TEST_F(CodeConverter, ConvertFormLeavesTheFormAsItIs) {
  WriteClientIni("");
  auto* Converter = new TCodeConverter(Form.get());
  auto* Button = new TButton(Form.get());
  Form->SetCaption("查询");
  Button->SetCaption("确定");
  const std::string IconFont = Screen().IconFont()->Name();
  Converter->ConvertForm(Form.get(), true);
  EXPECT_EQ(Form->Caption(), "查询");
  EXPECT_EQ(Button->Caption(), "确定");
  EXPECT_EQ(Button->Font()->Name(), "MS Sans Serif");
  EXPECT_EQ(Screen().IconFont()->Name(), IconFont);
}

// Kinds 0, 1 and 4 set SimSun with GB2312; kinds 2 and 3 set SimSun with BIG5; kind 5 leaves the
// Tahoma/ANSI font as set up in the loop.
TEST_F(CodeConverter, ApplyFontCharsetByKind) {
  struct Case {
    int Kind;
    const char* Name;
    TFontCharset Charset;
  };
  const Case Cases[] = {{0, "SimSun", GB2312_CHARSET},      {1, "SimSun", GB2312_CHARSET},
                        {2, "SimSun", CHINESEBIG5_CHARSET}, {3, "SimSun", CHINESEBIG5_CHARSET},
                        {4, "SimSun", GB2312_CHARSET},      {5, "Tahoma", ANSI_CHARSET}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Kind);
    // A fresh Tahoma/ANSI font for each case, so each result comes from that kind alone.
    TFont Font;
    Font.SetName("Tahoma");
    Font.SetCharset(ANSI_CHARSET);
    TCodeConverter::ApplyFontCharset(static_cast<uint8_t>(C.Kind), &Font);
    EXPECT_EQ(Font.Name(), C.Name);
    EXPECT_EQ(Font.Charset(), C.Charset);
  }
  // A null font must be accepted without throwing.
  TCodeConverter::ApplyFontCharset(0, nullptr);
}

// The property conversions act on what a component publishes: fonts get
// the kind's face, texts stay as they are without a translator, and only a
// converting kind makes list styles owner-drawn.
TEST_F(CodeConverter, PropertyConversionsOfAComponent) {
  WriteClientIni("");
  TCodeConverter Converter(Form.get());
  auto* Button = new TButton(Form.get());
  Button->SetCaption("确定");
  Button->SetHint("确定提示");
  // Kind 2 gives the button SimSun with the BIG5 charset; the later ConvertTitleFont with kind 0
  // does not undo that, as the checks below show.
  Converter.ConvertFont(Button, 2);
  Converter.ConvertTitleFont(Button, 0);
  // Caption and hint keep their GB text because there is no translator; ConvertItems and
  // ConvertStyle are called on a button, which publishes no Items.
  Converter.ConvertCaption(Button, 2);
  Converter.ConvertHint(Button, 2);
  Converter.ConvertItems(Button, 2);
  Converter.ConvertStyle(Button, 2);
  EXPECT_EQ(Button->Font()->Name(), "SimSun");
  EXPECT_EQ(Button->Font()->Charset(), CHINESEBIG5_CHARSET);
  EXPECT_EQ(Button->Caption(), "确定");
  EXPECT_EQ(Button->Hint(), "确定提示");
  // Property and type names are matched regardless of case: lowercase "font"/"tfont" finds the
  // Font property, Caption is not a TFont, and a button has no Items.
  EXPECT_TRUE(HasPropOfType(Button, "font", "tfont"));
  EXPECT_FALSE(HasPropOfType(Button, "Caption", "TFont"));
  EXPECT_FALSE(HasPropOfType(Button, "Items", "TStrings"));
}

// The three cases are a GB system, a 1252 system with UICodePage 936, and a plain 1252 system;
// only the last gets no trailing spaces. In all three the dialog uses SimSun with GB2312 and takes
// the form's caption.
TEST_F(CodeConverter, ShowMessageDlgShowsTheTextInTheUIFont) {
  struct Case {
    const char* System;
    const char* ClientIni;
    const char* Shown;
  };
  // Six spaces follow the text when the UI or the system is GB.
  const Case Cases[] = {
      {"936", "", "确实要删除此方案吗？      "},
      {"1252", "[CodePage]\nUICodePage=936\n", "确实要删除此方案吗？      "},
      {"1252", "", "确实要删除此方案吗？"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.System);
    // Clears the recorded dialogs so each case sees exactly one.
    THeadlessDriver::Reset();
    SystemCodePage(C.System);
    WriteClientIni(C.ClientIni);
    Form->SetCaption("销退单抛转");
    // Minimized first so the last check can see the dialog bring the owner form back to wsNormal.
    Form->SetWindowState(wsMinimized);
    TCodeConverter Converter(Form.get());
    // The queued mrNo is what the headless dialog answers, and ShowMessageDlg must pass it
    // through.
    THeadlessDriver::QueueAnswer(mrNo);
    EXPECT_EQ(Converter.ShowMessageDlg("确实要删除此方案吗？", mtConfirmation, mbYesNo), mrNo);
    ASSERT_EQ(THeadlessDriver::Dialogs().size(), 1u);
    const TRecordedDialog& Shown = THeadlessDriver::Dialogs()[0];
    EXPECT_EQ(Shown.Text, C.Shown);
    EXPECT_EQ(Shown.Type, mtConfirmation);
    EXPECT_THAT(Shown.ButtonNames, ElementsAre("Yes", "No"));
    EXPECT_EQ(Shown.Caption, "销退单抛转");
    EXPECT_EQ(Shown.FontName, "SimSun");
    EXPECT_EQ(Shown.FontCharset, GB2312_CHARSET);
    EXPECT_EQ(Form->WindowState(), wsNormal);
  }
}

TEST_F(CodeConverter, ShowMessageDlgWithoutTextShowsNothing) {
  WriteClientIni("");
  TCodeConverter Converter(Form.get());
  // An empty text returns 0, not a modal result.
  EXPECT_EQ(Converter.ShowMessageDlg("", mtError, {mbOK}), 0);
  EXPECT_TRUE(THeadlessDriver::Dialogs().empty());
}

// Without an owner form the dialog keeps its own caption.
TEST_F(CodeConverter, ShowMessageDlgWithoutOwnerForm) {
  WriteClientIni("");
  // A null owner: the caption falls back to "Error" for mtError and the only button is OK, giving
  // mrOk.
  TCodeConverter Converter(nullptr);
  EXPECT_EQ(Converter.ShowMessageDlg("有问题! 原因: ", mtError, {mbOK}), mrOk);
  ASSERT_EQ(THeadlessDriver::Dialogs().size(), 1u);
  EXPECT_EQ(THeadlessDriver::Dialogs()[0].Caption, "Error");
  EXPECT_THAT(THeadlessDriver::Dialogs()[0].ButtonNames, ElementsAre("OK"));
}

}  // namespace
