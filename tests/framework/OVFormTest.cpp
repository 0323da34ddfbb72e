/*
 * These tests cover what the form base sets up when it is created and shown. AppendDisabledImage
 * doubles a glyph's width and draws a shadowed disabled copy on the right, and creation applies it
 * to single-image glyphs of speed buttons, bit buttons and lookup buttons. Other tests cover the
 * designed properties and components from the resource, the fonts chosen by the system code page,
 * and phrase fallback. Message boxes through the headless driver, text conversion, and the
 * language files applied along the class chain are covered too. A broken language file is logged
 * only once.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <tuple>

#include "controls/GSpeedButton.h"
#include "controls/OvBtnDBCombo.h"
#include "controls/OvEdit.h"
#include "framework/OVForm.h"
#include "language/CodeConverter.h"
#include "language/OvLangController.h"
#include "platform/graphics/Bitmap.h"
#include "platform/rtti/Publish.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/Edit.h"
#include "tests/framework/FrameworkTestSupport.h"

namespace {

using frameworktest::TFormPtr;
using frameworktest::TFrameworkConfiguration;

// Magenta is the colour AppendDisabledImage treats as transparent; only pixels of any other colour
// belong to the shape.
constexpr TColor Transparent = RGB(255, 0, 255);

// A glyph of W x H in the transparent colour with the given pixels set.
void FillGlyph(TBitmap& B, std::initializer_list<std::tuple<int, int, TColor>> Pixels) {
  // Every pixel is set to the transparent colour first, so the listed pixels then overwrite it.
  for (int Y = 0; Y < B.Height(); ++Y)
    for (int X = 0; X < B.Width(); ++X) B.SetPixel(X, Y, Transparent);
  for (auto [X, Y, C] : Pixels) B.SetPixel(X, Y, C);
}

TEST(DisabledImageTest, DoublesTheWidthAndKeepsTheSourceOnTheLeft) {
  // A 4x4 glyph (bottom-left transparent): a dark pixel inside, a light one
  // at the edge of the shape, and a light one surrounded by shape pixels.
  TBitmap G(4, 4);
  FillGlyph(G, {{1, 1, RGB(0, 0, 0)},
                               {2, 1, RGB(200, 200, 200)},
                               {1, 2, RGB(128, 128, 128)},  // sum 384: not dark
                               {2, 2, RGB(127, 128, 128)}});  // sum 383: dark
  // This copy is taken before the image is appended, to check that the left half keeps the source.
  TBitmap Source;
  Source.Assign(&G);
  AppendDisabledImage(G);
  ASSERT_EQ(G.Width(), 8);
  ASSERT_EQ(G.Height(), 4);
  for (int Y = 0; Y < 4; ++Y)
    for (int X = 0; X < 4; ++X) EXPECT_EQ(G.Pixel(X, Y), Source.Pixel(X, Y)) << X << "," << Y;

  const TColor Shadow = ColorToRGB(clBtnShadow);
  const TColor Highlight = ColorToRGB(clBtnHighlight);
  const TColor Face = ColorToRGB(clBtnFace);
  // Every shape pixel here borders the transparent colour or is dark, so
  // all four are marked and drawn in the shadow colour.
  EXPECT_EQ(G.Pixel(4 + 1, 1), Shadow);
  EXPECT_EQ(G.Pixel(4 + 2, 1), Shadow);
  EXPECT_EQ(G.Pixel(4 + 1, 2), Shadow);
  EXPECT_EQ(G.Pixel(4 + 2, 2), Shadow);
  // The highlight shows one pixel down and right where no shadow covers it.
  EXPECT_EQ(G.Pixel(4 + 3, 2), Highlight);
  EXPECT_EQ(G.Pixel(4 + 2, 3), Highlight);
  EXPECT_EQ(G.Pixel(4 + 0, 0), Face);
}

// The centre (2,2) has only light shape pixels around it, so it is unmarked. The highlight of the
// marked (1,1) falls on it, while the edge pixels (1,1) and (3,3) are drawn as shadow.
TEST(DisabledImageTest, ALightPixelInsideTheShapeIsNotMarked) {
  // A 3x3 block of light pixels in a 5x5 glyph: the centre touches no
  // transparent pixel and is not dark, so it stays the face colour, except
  // where the highlight of its upper-left neighbour falls.
  const TColor Light = RGB(128, 128, 128);  // sum 384
  TBitmap G(5, 5);
  FillGlyph(G, {});
  for (int Y = 1; Y <= 3; ++Y)
    for (int X = 1; X <= 3; ++X) G.SetPixel(X, Y, Light);
  AppendDisabledImage(G);
  EXPECT_EQ(G.Pixel(5 + 2, 2), ColorToRGB(clBtnHighlight));
  EXPECT_EQ(G.Pixel(5 + 1, 1), ColorToRGB(clBtnShadow));
  EXPECT_EQ(G.Pixel(5 + 3, 3), ColorToRGB(clBtnShadow));
}

// A form of the base class with the buttons and edits FormCreate looks at.
class TOVFormProbe : public TOVForm {
  TANDREL_CLASS(TOVFormProbe, TOVForm)
  using TOVForm::TOVForm;
};

}  // namespace

TANDREL_PUBLISH(TOVFormProbe) {}

namespace {

class OVFormTest : public TFrameworkConfiguration {
 protected:
  // The components are owned by the form and get their glyphs before AfterConstruction, which runs
  // the form's creation step that inspects them. Only edCode is given a parent.
  TFormPtr<TOVFormProbe> MakeForm(bool WithButtons) {
    auto* Form = new TOVFormProbe(nullptr);
    if (WithButtons) {
      auto* One = new TSpeedButton(Form);
      One->SetName("spdOne");
      TBitmap G(4, 4);
      // A 4 by 4 glyph holds one image and should be widened; the 8 by 4 glyph of btnTwo is
      // already marked as holding two images.
      FillGlyph(G, {{1, 1, clBlack}});
      One->SetGlyph(&G);
      auto* Two = new TBitBtn(Form);
      Two->SetName("btnTwo");
      TBitmap G2(8, 4);
      FillGlyph(G2, {{1, 1, clBlack}});
      Two->SetGlyph(&G2);
      Two->SetNumGlyphs(2);
      auto* Lookup = new TOvBtnDBEdit(Form);
      Lookup->SetName("edLookup");
      TBitmap G3(4, 4);
      FillGlyph(G3, {{2, 2, clBlack}});
      Lookup->F2Button()->SetGlyph(&G3);
      auto* LookupCombo = new TOvBtnDBCombo(Form);
      LookupCombo->SetName("cboLookup");
      LookupCombo->F2Button()->SetGlyph(&G3);
      auto* Edit = new TEdit(Form);
      Edit->SetName("edCode");
      Edit->SetParent(Form);
    }
    Form->AfterConstruction();
    return TFormPtr<TOVFormProbe>(Form);
  }
};

TEST_F(OVFormTest, ResourceGivesTheDesignedFormAndItsTwoComponents) {
  auto Form = MakeForm(false);
  EXPECT_EQ(Form->Width(), 400);
  EXPECT_EQ(Form->Height(), 191);
  EXPECT_EQ(Form->Font()->Name(), "宋体");
  EXPECT_EQ(Form->Font()->Height(), -13);
  EXPECT_TRUE(Form->KeyPreview());
  EXPECT_EQ(Form->Position(), poScreenCenter);
  ASSERT_NE(Form->OvConverter, nullptr);
  ASSERT_NE(Form->LangController, nullptr);
  EXPECT_FALSE(Form->LangController->Active());
  EXPECT_EQ(Form->Components(0), Form->OvConverter);
  EXPECT_EQ(Form->Components(1), Form->LangController);
  EXPECT_FALSE(Form->TextsConverted);
  EXPECT_TRUE(Form->TranslateOnShow);
}

TEST_F(OVFormTest, OnlyOneImageGlyphsGetTheDisabledImage) {
  auto Form = MakeForm(true);
  auto* One = static_cast<TSpeedButton*>(Form->FindComponent("spdOne"));
  auto* Two = static_cast<TBitBtn*>(Form->FindComponent("btnTwo"));
  EXPECT_EQ(One->NumGlyphs(), 2);
  EXPECT_EQ(One->Glyph()->Width(), 8);
  EXPECT_EQ(Two->NumGlyphs(), 2);
  EXPECT_EQ(Two->Glyph()->Width(), 8);
  // A transparent pixel on the right half of btnTwo shows that no disabled image was drawn over a
  // glyph that already had two.
  EXPECT_EQ(Two->Glyph()->Pixel(5, 1), Transparent);  // left alone
  auto* Lookup = static_cast<TOvBtnDBEdit*>(Form->FindComponent("edLookup"));
  EXPECT_EQ(Lookup->F2Button()->NumGlyphs(), 2);
  EXPECT_EQ(Lookup->F2Button()->Glyph()->Width(), 8);
  auto* LookupCombo = static_cast<TOvBtnDBCombo*>(Form->FindComponent("cboLookup"));
  EXPECT_EQ(LookupCombo->F2Button()->NumGlyphs(), 2);
  EXPECT_EQ(LookupCombo->F2Button()->Glyph()->Width(), 8);
}

TEST_F(OVFormTest, FontsFollowTheUICodePage) {
  struct Case {
    const char* SysCodePage;
    const char* Font;
    int Charset;
  } Cases[] = {{"1252", "Tahoma", 134}, {"936", "宋体", DEFAULT_CHARSET}};
  for (const Case& C : Cases) {
    // The code page is set before each form is made, because the font is chosen while the form is
    // created: 1252 gives Tahoma and 936 gives 宋体, with the charsets listed.
    SystemCodePage(C.SysCodePage);
    auto Form = MakeForm(true);
    auto* Edit = static_cast<TEdit*>(Form->FindComponent("edCode"));
    EXPECT_EQ(Edit->Font()->Name(), C.Font) << C.SysCodePage;
    EXPECT_EQ(Edit->Font()->Charset(), C.Charset) << C.SysCodePage;
  }
}

TEST_F(OVFormTest, PhrasesFallBackToTheirDefaultText) {
  auto Form = MakeForm(false);
  std::string Text;
  // Without any language file, the default text given last is what the phrase returns.
  Form->GetPhrase("TfrmBaseGene", "sDeleteProj", Text, true, "确实要删除此方案吗？");
  EXPECT_EQ(Text, "确实要删除此方案吗？");
}

TEST_F(OVFormTest, MessageBoxShowsTheTypeAndButtonsByNumber) {
  auto Form = MakeForm(false);
  Form->SetCaption("Job");
  // The queued answer is what the headless message box returns; type 3 with buttons 3 is shown as
  // a confirmation with Yes and No.
  THeadlessDriver::QueueAnswer(mrYes);
  EXPECT_EQ(Form->MessageBox("Delete?", 3, 3), mrYes);
  ASSERT_EQ(THeadlessDriver::Dialogs().size(), 1u);
  const TRecordedDialog& D = THeadlessDriver::Dialogs()[0];
  EXPECT_EQ(D.Type, mtConfirmation);
  EXPECT_EQ(D.Caption, "Job");
  EXPECT_EQ(D.ButtonNames, (std::vector<std::string>{"Yes", "No"}));
}

TEST_F(OVFormTest, ConvertTextsRunsOnce) {
  auto Form = MakeForm(false);
  Form->ConvertTexts();
  EXPECT_TRUE(Form->TextsConverted);
  EXPECT_EQ(Form->GetUICodePage(), "936");
  EXPECT_EQ(Form->GetSysCodePage(), "936");
}

TEST_F(OVFormTest, ShowingWithoutLanguageFilesKeepsTheDesignedTexts) {
  auto Form = MakeForm(false);
  Form->SetCaption("设计");
  Form->Show();
  EXPECT_EQ(Form->Caption(), "设计");
  EXPECT_FALSE(Form->LangController->Active());
  // The language package is named after the form's most derived class.
  EXPECT_EQ(Form->LangController->LangPackageName(), "TOVFormProbe");
}

// TOVForm.Lng is applied before TOVFormProbe.Lng, so the derived file's Caption wins. The Hint,
// which only the base file sets, stays, and the base file's child element gives edCode its hint.
TEST_F(OVFormTest, LanguageFilesOfTheClassChainTranslateTheFormMostDerivedLast) {
  const std::string Folder = Install / "MultiLanguage/CHS/";
  std::filesystem::create_directories(Folder);
  testsupport::WriteFile(Folder + "TOVForm.Lng",
                         "<Language Caption=\"Base\" Hint=\"Base hint\"><edCode Hint=\"Code\"/></Language>");
  testsupport::WriteFile(Folder + "TOVFormProbe.Lng", "<Language Caption=\"Derived\"/>");
  auto Form = MakeForm(true);
  Form->SetCaption("设计");
  Form->Show();
  EXPECT_EQ(Form->Caption(), "Derived");
  EXPECT_EQ(Form->Hint(), "Base hint");
  EXPECT_EQ(dynamic_cast<TEdit*>(Form->FindComponent("edCode"))->Hint(), "Code");
  EXPECT_TRUE(Form->LangController->Active());
}

// A file that cannot be read leaves the texts as designed, is logged once,
// and never keeps the form from showing.
TEST_F(OVFormTest, ABrokenLanguageFileIsLoggedOnceAndTheFormStillShows) {
  const std::string Folder = Install / "MultiLanguage/CHS/";
  std::filesystem::create_directories(Folder);
  // The root element is never closed, so the file cannot be parsed.
  testsupport::WriteFile(Folder + "TOVFormProbe.Lng", "<Language Caption=\"Broken\">");
  auto Form = MakeForm(false);
  Form->SetCaption("设计");
  Form->Show();
  // The form is shown a second time to prove that the failure is not logged again on each show.
  Form->Hide();
  Form->Show();
  EXPECT_EQ(Form->Caption(), "设计");
  EXPECT_FALSE(Form->LangController->Active());
  std::string Log;
  for (const auto& Entry : std::filesystem::directory_iterator(Install / "Log"))
    Log += envtest::ReadBytes(Entry.path().string());
  size_t Count = 0;
  // Each search starts one past the last hit, so every occurrence of the file name in all the log
  // files is counted.
  for (size_t At = Log.find("TOVFormProbe.Lng"); At != std::string::npos; At = Log.find("TOVFormProbe.Lng", At + 1))
    ++Count;
  EXPECT_EQ(Count, 1u) << Log;
}

}  // namespace
