#include "framework/OVForm.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "controls/F2Button.h"
#include "controls/GSpeedButton.h"
#include "controls/OvBtnDBCombo.h"
#include "controls/OvEdit.h"
#include "controls/SelectPanel.h"
#include "framework/ClassMemo.h"
#include "language/CodeConverter.h"
#include "language/OvLangController.h"
#include "platform/core/ClassCast.h"
#include "platform/data/DBComboBox.h"
#include "platform/data/DBEdit.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/DerivedPictures.h"
#include "platform/rtti/Publish.h"
#include "platform/rtti/TypInfo.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/Panels.h"

TANDREL_PUBLISH(TOVForm) {
  Info.Field("OvConverter", &TOVForm::OvConverter);
  Info.Field("LangController", &TOVForm::LangController);
  Info.Method<&TOVForm::FormCreate>("FormCreate");
  Info.Method<&TOVForm::FormShow>("FormShow");
}

TOVForm::TOVForm(TComponent* AOwner) : TForm(AOwner) {}

TOVForm::~TOVForm() = default;

namespace {

bool SameRGB(TColor A, TColor B) {
  return GetRValue(A) == GetRValue(B) && GetGValue(A) == GetGValue(B) && GetBValue(A) == GetBValue(B);
}

// Buttons of a form share a few glyphs, the same every time it opens: each
// is given its disabled image once.
TDerivedPictures& DisabledGlyphs() {
  static TDerivedPictures Glyphs;
  return Glyphs;
}

// Only a glyph of exactly one image gets the second, disabled one.
template <class TButtonClass>
void GiveDisabledImage(TButtonClass* Button) {
  if (Button == nullptr || Button->NumGlyphs() != 1) return;
  const TBitmap* Glyph = Button->Glyph();
  if (Glyph == nullptr || Glyph->Empty()) return;
  // What the disabled image depends on besides the pixels.
  const std::uint64_t Settings = static_cast<std::uint64_t>(static_cast<std::uint32_t>(Glyph->TransparentColor())) << 32 |
                                 static_cast<std::uint64_t>(Glyph->PixelFormat()) << 8 |
                                 static_cast<std::uint64_t>(Glyph->Transparent()) << 1 |
                                 static_cast<std::uint64_t>(Glyph->TransparentMode());
  TBitmap WithDisabled;
  DisabledGlyphs().Load(*Glyph, Settings, WithDisabled, [](const TBitmap& Source, TBitmap& Result) {
    Result.Assign(&Source);
    AppendDisabledImage(Result);
  });
  Button->SetGlyph(&WithDisabled);
  Button->SetNumGlyphs(2);
}

// Which kind of glyph owner a component is. Every component of one class is
// the same kind (each kind has its own class info), so the casts, costly on a
// deep hierarchy, are made once a class.
enum class TGlyphOwner { None, BtnEdit, BtnCombo, Speed, Bit, Panel };

// The platform class each kind descends from is tested first (a walk up the
// class infos); only its descendants pay for a cast to a module class.
TGlyphOwner GlyphOwnerKind(TComponent* Component) {
  if (ClassCast<TDBEdit>(Component) != nullptr && dynamic_cast<TOvBtnDBEdit*>(Component) != nullptr)
    return TGlyphOwner::BtnEdit;
  if (ClassCast<TDBComboBox>(Component) != nullptr && dynamic_cast<TOvBtnDBCombo*>(Component) != nullptr)
    return TGlyphOwner::BtnCombo;
  if (ClassCast<TSpeedButton>(Component) != nullptr) return TGlyphOwner::Speed;
  if (ClassCast<TBitBtn>(Component) != nullptr) return TGlyphOwner::Bit;
  if (ClassCast<TGroupBox>(Component) != nullptr && dynamic_cast<TSelectPanel*>(Component) != nullptr)
    return TGlyphOwner::Panel;
  return TGlyphOwner::None;
}

}  // namespace

const TPropInfo* ImeNameProp(const TComponent* Component) {
  const TPropInfo* Ime = GetPropInfo(Component, "ImeName");
  return Ime != nullptr && Ime->Kind() == tkString ? Ime : nullptr;
}

// Worked on a copy of the pixels: a glyph is read many times over.
void AppendDisabledImage(TBitmap& Glyph) {
  const int W = Glyph.Width();
  const int H = Glyph.Height();
  if (W == 0 || H == 0) return;
  const TColor T = Glyph.TransparentColor();
  auto At = [W](int X, int Y) { return static_cast<size_t>(Y) * W + X; };
  std::vector<TColor> Pixels(static_cast<size_t>(W) * H);
  for (int Y = 0; Y < H; ++Y) std::copy_n(std::as_const(Glyph).ScanLine(Y), W, Pixels.begin() + static_cast<std::ptrdiff_t>(At(0, Y)));
  auto Inside = [&](int X, int Y) { return X >= 0 && Y >= 0 && X < W && Y < H; };
  std::vector<unsigned char> Clear(Pixels.size());
  for (size_t I = 0; I < Pixels.size(); ++I) Clear[I] = SameRGB(Pixels[I], T);
  std::vector<unsigned char> Mask(static_cast<size_t>(W) * H, 0);
  for (int Y = 0; Y < H; ++Y)
    for (int X = 0; X < W; ++X) {
      if (Clear[At(X, Y)]) continue;
      const TColor C = Pixels[At(X, Y)];
      // A light pixel is marked where it borders a clear one; at the border
      // the pixel itself (not clear) stands in for the missing neighbour.
      Mask[At(X, Y)] = GetRValue(C) + GetGValue(C) + GetBValue(C) < 384 || (Y > 0 && Clear[At(X, Y - 1)]) ||
                       (Y + 1 < H && Clear[At(X, Y + 1)]) || (X > 0 && Clear[At(X - 1, Y)]) ||
                       (X + 1 < W && Clear[At(X + 1, Y)]);
    }

  // The embossed shape: highlight one pixel down and right, shadow on top.
  std::vector<TColor> Work(static_cast<size_t>(W) * H, ColorToRGB(clBtnFace));
  const TColor Highlight = ColorToRGB(clBtnHighlight);
  const TColor Shadow = ColorToRGB(clBtnShadow);
  for (int Y = 0; Y < H; ++Y)
    for (int X = 0; X < W; ++X)
      if (Mask[At(X, Y)] && Inside(X + 1, Y + 1)) Work[At(X + 1, Y + 1)] = Highlight;
  for (int Y = 0; Y < H; ++Y)
    for (int X = 0; X < W; ++X)
      if (Mask[At(X, Y)]) Work[At(X, Y)] = Shadow;

  // Widening keeps the glyph's own pixels on the left.
  Glyph.SetSize(2 * W, H);
  for (int Y = 0; Y < H; ++Y) std::copy_n(Work.begin() + static_cast<std::ptrdiff_t>(At(0, Y)), W, Glyph.ScanLine(Y) + W);
  if (Glyph.TransparentMode() == tmFixed) Glyph.SetTransparentColor(T);
  Glyph.Changed();
}

void TOVForm::FormCreate(TObject* /*Sender*/) {
  TextsConverted = false;
  TranslateOnShow = true;
  const bool English = GetUICodePage() == "437";
  // What the loop needs of a component's class.
  struct TClassFacts {
    const TPropInfo* Ime = nullptr;
    bool Font = false;
    TGlyphOwner Owner = TGlyphOwner::None;
  };
  TClassMemo<TClassFacts> Classes;
  for (int I = 0; I < ComponentCount(); ++I) {
    TComponent* Component = Components(I);
    const TClassFacts Facts = Classes.Of(Component, [English](TComponent* C) {
      return TClassFacts{ImeNameProp(C), English && IsPublishedProp(C, "Font"), GlyphOwnerKind(C)};
    });
    // Empty, the user's default input method is used.
    if (Facts.Ime != nullptr) SetStrProp(Component, *Facts.Ime, "");
    if (English && Facts.Font) {
      SetOrdProp(Component, "Font.Charset", 134);
      SetStrProp(Component, "Font.Name", "Tahoma");
    }
    // The lookup edit's and the lookup combo's buttons are their own
    // components, not the form's.
    const TGlyphOwner Owner = Facts.Owner;
    if (Owner == TGlyphOwner::BtnEdit)
      GiveDisabledImage(static_cast<TOvBtnDBEdit*>(Component)->F2Button());
    else if (Owner == TGlyphOwner::BtnCombo)
      GiveDisabledImage(static_cast<TOvBtnDBCombo*>(Component)->F2Button());
    else if (Owner == TGlyphOwner::Speed)
      GiveDisabledImage(static_cast<TSpeedButton*>(Component));
    else if (Owner == TGlyphOwner::Bit)
      GiveDisabledImage(static_cast<TBitBtn*>(Component));
    else if (Owner == TGlyphOwner::Panel) {
      // Only the list part's buttons; the range's F2 buttons stay as they are.
      auto* Panel = static_cast<TSelectPanel*>(Component);
      GiveDisabledImage(Panel->btnList);
      GiveDisabledImage(Panel->btnDelete);
      GiveDisabledImage(Panel->btnClear);
    }
  }
}

void TOVForm::FormShow(TObject* /*Sender*/) {
  if (TranslateOnShow) TranslateByClassChain(this);
}

void TOVForm::TranslateByClassChain(TComponent* Component) { TranslateClasses(Component, true); }

void TOVForm::TranslateByOwnClasses(TComponent* Component) { TranslateClasses(Component, false); }

void TOVForm::TranslateClasses(TComponent* Component, bool WithOwnBase) {
  if (Component == nullptr || LangController == nullptr) return;
  std::vector<std::string> Names;
  for (const TClassInfo* C = Component->ClassType(); C != nullptr && C != &TForm::StaticClassInfo();
       C = C->ClassParent()) {
    if (!WithOwnBase && C == &TOVForm::StaticClassInfo()) break;
    Names.insert(Names.begin(), C->ClassName());
  }
  // A class without a file, or with one that cannot be applied, leaves the
  // texts of the classes before it.
  for (const std::string& Name : Names) LangController->ApplyPackage(Name, Component);
}

void TOVForm::GetPhrase(const std::string& ClassName, const std::string& Key, std::string& Text, bool ConvertDefault,
                        const std::string& DefaultText) const {
  std::string Default = DefaultText;
  if (ConvertDefault && OvConverter != nullptr) Default = OvConverter->DesignToUI(Variant(DefaultText)).AsString();
  const bool IsServer = LangController != nullptr && LangController->DesignType() == dtServer;
  Text = GetLangMessage(IsServer, ClassName, Key, Default);
}

int TOVForm::MessageBox(const std::string& Text, int DlgType, int Buttons) {
  const auto Type = static_cast<TMsgDlgType>(DlgType);
  const auto Set = TMsgDlgButtons::FromBits(static_cast<uint64_t>(Buttons));
  if (OvConverter == nullptr) return MessageDlg(Text, Type, Set);
  return OvConverter->ShowMessageDlg(Text, Type, Set);
}

void TOVForm::ConvertTexts() {
  if (TextsConverted) return;
  if (OvConverter != nullptr) OvConverter->ConvertForm(this, true);
  TextsConverted = true;
}

std::string TOVForm::GetSysCodePage() const { return OvConverter != nullptr ? OvConverter->SysCodePage() : "936"; }

std::string TOVForm::GetUICodePage() const { return OvConverter != nullptr ? OvConverter->UICodePage() : "936"; }

uint8_t TOVForm::GetUIConvertMode() const { return OvConverter != nullptr ? OvConverter->UIConvertMode() : 0; }

uint8_t TOVForm::GetDBConvertMode() const { return OvConverter != nullptr ? OvConverter->DBConvertMode() : 0; }
