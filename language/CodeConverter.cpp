/*
 * Converts a form's texts, fonts and control styles between GB and BIG5, and converts variant
 * values passing between the database, the design and the interface. Settings come from the server
 * or client configuration by DesignType_, and a TTranslator exists only when a mode needs one. All
 * text goes through ConvertString, where kind 1 means to GB and 2 to BIG5, and ConvertBack swaps
 * those two to undo a mode. Properties are found by published name, so any component exposing
 * Caption, Hint, Items, Lines, Font, Style or Panels is handled whatever its class.
 */
#include "language/CodeConverter.h"

#include <exception>

#include "controls/SelectPanel.h"
#include "env/TandrelINI.h"
#include "language/Translator.h"
#include "platform/components/Collection.h"
#include "platform/core/Classes.h"
#include "platform/core/Format.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtti/Publish.h"
#include "platform/ui/AlignGrid.h"
#include "platform/ui/Application.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/ListView.h"
#include "platform/ui/Menus.h"

TANDREL_PUBLISH(TCodeConverter) {
  Info.Property("DesignType", &TCodeConverter::DesignType, &TCodeConverter::SetDesignType);
}

namespace {

constexpr const char* ConverterFontName = "SimSun";

// A copy of the configuration's code pages and modes.
void CopySettings(const TTandrelIniBase& Ini, std::string& SysCodePage, std::string& UICodePage,
                  std::string& DBCodePage, uint8_t& UIConvertMode, uint8_t& DBConvertMode) {
  SysCodePage = Ini.SysCodePage;
  UICodePage = Ini.UICodePage;
  DBCodePage = Ini.DBCodePage;
  UIConvertMode = Ini.UIConvertMode;
  DBConvertMode = Ini.DBConvertMode;
}

bool IsOfClassNamed(const TObject* Object, const std::string& ClassName) {
  // Walks up the class chain, so a class derived from the named one also matches; names are
  // compared without regard to case.
  for (const TClassInfo* Class = Object->ClassInfo(); Class != nullptr; Class = Class->ClassParent())
    if (SameText(Class->ClassName(), ClassName)) return true;
  return false;
}

// Combo boxes lose their selection when their items or style change.
bool IsComboBoxWithItems(const TComponent* Component) {
  // Matched by class name and a published ItemIndex rather than by C++ type. Only a combo with at
  // least one item counts, since an empty one has no selection to keep.
  if (!IsOfClassNamed(Component, "TComboBox") || !IsPublishedProp(Component, "ItemIndex")) return false;
  auto* Items = dynamic_cast<TStrings*>(GetObjectProp(Component, "Items"));
  return Items != nullptr && Items->Count() > 0;
}

TFont* FontProperty(TComponent* Component, const std::string& PropName) {
  if (!HasPropOfType(Component, PropName, "TFont")) return nullptr;
  return dynamic_cast<TFont*>(GetObjectProp(Component, PropName));
}

// The owner-drawn style that replaces a standard one, or '' to keep it.
std::string OwnerDrawnStyle(const std::string& TypeName, const std::string& Style) {
  // For example, csDropDown becomes csOwnerDrawVariable and lbStandard becomes lbOwnerDrawFixed;
  // csSimple and every other style give the empty string.
  if (SameText(TypeName, "TComboBoxStyle")) {
    if (Style == "csDropDown") return "csOwnerDrawVariable";
    if (Style == "csDropDownList") return "csOwnerDrawFixed";
  } else if (SameText(TypeName, "TListBoxStyle") && Style == "lbStandard") {
    return "lbOwnerDrawFixed";
  }
  return std::string();
}

}  // namespace

bool HasPropOfType(const TComponent* Component, const std::string& PropName, const std::string& TypeName) {
  // The declared type name must match apart from case; a property declared as a subclass of the
  // wanted type does not pass.
  const TPropInfo* Prop = GetPropInfo(Component, PropName);
  return Prop != nullptr && SameText(Prop->TypeName(), TypeName);
}

TCodeConverter::TCodeConverter(TComponent* AOwner) : TComponent(AOwner) {
  // Settings are read first because the translator decision depends on both modes.
  LoadSettings();
  // Data of a BIG5 database under a GB interface (and the reverse) needs
  // the translator as much as a converted interface does.
  if (UIConvertMode_ != 0 || DBConvertMode_ == 1 || DBConvertMode_ == 2) Translator_ = new TTranslator();
}

// The converter owns the translator and frees it here; it is null when no mode needed it.
TCodeConverter::~TCodeConverter() { delete Translator_; }

void TCodeConverter::LoadSettings() {
  // Builds a fresh configuration object on each call: dtServer reads the server file and any other
  // design type reads the client file.
  if (DesignType_ == dtServer)
    CopySettings(TTandrelIniS(), SysCodePage_, UICodePage_, DBCodePage_, UIConvertMode_, DBConvertMode_);
  else
    CopySettings(TTandrelIniC(), SysCodePage_, UICodePage_, DBCodePage_, UIConvertMode_, DBConvertMode_);
}

void TCodeConverter::ConvertForm(TCustomForm* Form, bool ConvertLists) {
  // A translator made for the data alone leaves the interface as designed.
  if (Translator_ == nullptr || Form == nullptr || UIConvertMode_ == 0) return;
  // The form caption is converted by the system code page rather than the UI mode; the screen's
  // icon, hint and menu fonts then get the charset.
  ConvertFormCaption(Form);
  ConvertHint(Form, UIConvertMode_);
  ApplyFontCharset(UIConvertMode_, Screen().IconFont());
  ApplyFontCharset(UIConvertMode_, Screen().HintFont());
  ApplyFontCharset(UIConvertMode_, Screen().MenuFont());
  // The hint window is made again with the new font.
  const bool ShowHint = Application().ShowHint();
  Application().SetShowHint(!ShowHint);
  Application().SetShowHint(ShowHint);
  if (UIConvertMode_ == 0) return;
  // Every owned component goes through every converter, and each converter checks for its own
  // property or class, so it skips a component that lacks it.
  for (int I = 0; I < Form->ComponentCount(); ++I) {
    TComponent* Component = Form->Components(I);
    ConvertFont(Component, UIConvertMode_);
    ConvertTitleFont(Component, UIConvertMode_);
    ConvertCaption(Component, UIConvertMode_);
    ConvertHint(Component, UIConvertMode_);
    ConvertItems(Component, UIConvertMode_);
    ConvertLines(Component, UIConvertMode_);
    ConvertText(Component, UIConvertMode_);
    ConvertStyle(Component, UIConvertMode_);
    ConvertPanels(Component, UIConvertMode_);
    ConvertClass(Component, UIConvertMode_, ConvertLists);
  }
}

// The first matching class applies; the aligned grid before the string grid
// it derives from.
void TCodeConverter::ConvertClass(TComponent* Component, uint8_t Kind, bool ConvertLists) {
  // Texts is true only for kinds 1 and 2. For other kinds only menus and aligned grids still
  // change, and the grids change only their fonts.
  const bool Texts = Kind == 1 || Kind == 2;
  if (auto* Panel = dynamic_cast<TSelectPanel*>(Component)) {
    if (Texts) ConvertSelectPanel(Panel, Kind);
  } else if (auto* View = dynamic_cast<TListView*>(Component)) {
    if (Texts) ConvertListView(View, Kind);
  } else if (auto* Combo = dynamic_cast<TComboBox*>(Component)) {
    if (!Texts) return;
    if (Combo->Style() != csSimple) Combo->SetStyle(csOwnerDrawFixed);
    // An owner-drawn combo with no selection gets its first item; for example, ItemIndex -1 with 3
    // items becomes 0.
    if (Combo->ItemIndex() < 0 && Combo->Items()->Count() > 0) Combo->SetItemIndex(0);
  } else if (auto* Menu = dynamic_cast<TMenu*>(Component)) {
    // Drawn with the screen's menu font, whatever the kind.
    if (dynamic_cast<TPopupMenu*>(Menu) != nullptr || dynamic_cast<TMainMenu*>(Menu) != nullptr)
      Menu->SetOwnerDraw(true);
  } else if (auto* AlignGrid = dynamic_cast<TStringAlignGrid*>(Component)) {
    if (ConvertLists) ConvertAlignGrid(AlignGrid, Kind);
  } else if (auto* Grid = dynamic_cast<TStringGrid*>(Component)) {
    if (!ConvertLists || !Texts) return;
    for (int Col = 0; Col < Grid->ColCount(); ++Col)
      for (int Row = 0; Row < Grid->RowCount(); ++Row) {
        const std::string Text = Grid->Cells(Col, Row);
        if (!Text.empty()) Grid->SetCells(Col, Row, ConvertString(Kind, Text));
      }
  }
}

void TCodeConverter::ConvertListView(TListView* View, uint8_t Kind) {
  // Column 0 carries each item's caption, and column C > 0 carries sub-item C - 1. A short item's
  // missing sub-items are skipped, and each text is converted once.
  for (int C = 0; C < View->Columns()->Count(); ++C) {
    TListColumn* Column = View->Column(C);
    Column->SetCaption(ConvertString(Kind, Column->Caption()));
    for (int I = 0; I < View->Items()->Count(); ++I) {
      TListItem* Item = View->Items()->Item(I);
      if (C == 0) {
        Item->SetCaption(ConvertString(Kind, Item->Caption()));
      } else if (C - 1 < Item->SubItems()->Count()) {
        Item->SubItems()->SetStrings(C - 1, ConvertString(Kind, Item->SubItems()->Strings(C - 1)));
      }
    }
  }
}

void TCodeConverter::ConvertSelectPanel(TSelectPanel* Panel, uint8_t Kind) {
  ConvertStrings(Panel->ChildHints(), Kind);
  // Through the setters, which pass the words on to the panel's parts.
  TStringList Words;
  Words.Assign(Panel->BeginWords());
  ConvertStrings(&Words, Kind);
  Panel->SetBeginWords(&Words);
  Words.Assign(Panel->FinalWords());
  ConvertStrings(&Words, Kind);
  Panel->SetFinalWords(&Words);
  Panel->SetHintWord(ConvertString(Kind, Panel->HintWord()));
  if (Panel->ListBox != nullptr) ConvertListView(Panel->ListBox, Kind);
}

void TCodeConverter::ConvertAlignGrid(TStringAlignGrid* Grid, uint8_t Kind) {
  const bool Texts = Kind == 1 || Kind == 2;
  for (int Col = 0; Col < Grid->ColCount(); ++Col)
    for (int Row = 0; Row < Grid->RowCount(); ++Row) {
      if (Texts) {
        const std::string Text = Grid->Cells(Col, Row);
        if (!Text.empty()) Grid->SetCells(Col, Row, ConvertString(Kind, Text));
        // The grid's hint stands in for a cell without one.
        const TCellProperties* Cell = Grid->CellProperties(Col, Row);
        // A cell without its own hint in a grid hinted "Name" gets the converted "Name" stored as
        // its own hint. Its properties are created if needed, so the step below finds them too.
        const std::string Hint = Cell != nullptr && Cell->Hint() ? *Cell->Hint() : Grid->Hint();
        if (!Hint.empty()) Grid->MakeCellProperties(Col, Row).SetHint(ConvertString(Kind, Hint));
      }
      // Fonts and pick lists are handled for every kind: per cell that has properties, then per
      // column and per row.
      if (TCellProperties* Cell = Grid->CellProperties(Col, Row)) {
        ApplyFontCharset(Kind, Cell->Font());
        ConvertStrings(Cell->PickList(), Kind);
      }
    }
  auto ConvertLine = [&](TCellProperties* Line) {
    if (Line == nullptr) return;
    ApplyFontCharset(Kind, Line->Font());
    ApplyFontCharset(Kind, Line->FixedFont());
    ConvertStrings(Line->PickList(), Kind);
  };
  for (int Col = 0; Col < Grid->ColCount(); ++Col) ConvertLine(Grid->ColProperties(Col));
  for (int Row = 0; Row < Grid->RowCount(); ++Row) ConvertLine(Grid->RowProperties(Row));
}

// The whole text at once, as phrases may cross line ends.
void TCodeConverter::ConvertStrings(TStrings* Lines, uint8_t Kind) {
  if (Lines == nullptr || (Kind != 1 && Kind != 2)) return;
  const std::string Text = Lines->Text();
  if (Text.empty()) return;
  const std::string Converted = ConvertString(Kind, Text);
  if (Converted != Text) Lines->SetText(Converted);
}

std::string TCodeConverter::ConvertString(uint8_t Kind, const std::string& Text) const {
  if (Kind == 1) return ConvertToGB(Text);
  if (Kind == 2) return ConvertToBIG5(Text);
  return Text;
}

Variant TCodeConverter::ConvertValue(uint8_t Kind, const Variant& V) const {
  Variant Result = V;
  // Kind 0, a missing translator, and an empty or null value all return an unchanged copy of V.
  if (Kind == 0 || Translator_ == nullptr || VarIsEmpty(V) || VarIsNull(V)) return Result;
  const bool Texts = Kind == 1 || Kind == 2;
  // A scalar converts through its string form, so a number comes back as a string variant; kinds
  // other than 1 and 2 return it as is.
  if (!VarIsArray(V)) return Texts ? Variant(ConvertString(Kind, VarToStr(V))) : Result;
  const int Dims = VarArrayDimCount(V);
  if (Dims == 1) {
    for (int I = VarArrayLowBound(V, 1); I <= VarArrayHighBound(V, 1); ++I) {
      const Variant Element = V.GetElement(I);
      // Nested arrays recurse with the same kind, null elements keep their place, and kinds other
      // than 1 and 2 change no scalar.
      if (VarIsArray(Element))
        Result.SetElement(I, ConvertValue(Kind, Element));
      else if (Texts && !VarIsNull(Element))
        Result.SetElement(I, Variant(ConvertString(Kind, VarToStr(Element))));
    }
  } else if (Dims == 2) {
    // Each cell of a two-dimensional array recurses, so nulls and nested arrays go through the
    // checks above; arrays of three or more dimensions come back unchanged.
    for (int I = VarArrayLowBound(V, 1); I <= VarArrayHighBound(V, 1); ++I)
      for (int J = VarArrayLowBound(V, 2); J <= VarArrayHighBound(V, 2); ++J)
        Result.SetElement(I, J, ConvertValue(Kind, V.GetElement(I, J)));
  }
  return Result;
}

Variant TCodeConverter::DBToUI(const Variant& V) const { return ConvertValue(DBConvertMode_, V); }

Variant TCodeConverter::DesignToUI(const Variant& V) const { return ConvertValue(UIConvertMode_, V); }

Variant TCodeConverter::ConvertBack(uint8_t Mode, const Variant& V) const {
  try {
    // For example, with mode 1 DBToUI turns data into GB and UIToDB turns it back to BIG5; modes
    // other than 1 and 2 return V.
    if (Mode == 1) return ConvertValue(2, V);
    if (Mode == 2) return ConvertValue(1, V);
  } catch (const std::exception&) {
    // The data goes on as it was.
  }
  return V;
}

Variant TCodeConverter::UIToDB(const Variant& V) const { return ConvertBack(DBConvertMode_, V); }

Variant TCodeConverter::UIToDesign(const Variant& V) const { return ConvertBack(UIConvertMode_, V); }

std::string TCodeConverter::ConvertToGB(const std::string& Text) const {
  // Without a translator a text passes through unchanged, which is the case when no mode asked for
  // one.
  if (Text.empty() || Translator_ == nullptr) return Text;
  return Translator_->BIG5toGB(Text);
}

std::string TCodeConverter::ConvertToBIG5(const std::string& Text) const {
  if (Text.empty() || Translator_ == nullptr) return Text;
  return Translator_->GBtoBIG5(Text);
}

void TCodeConverter::ApplyFontCharset(uint8_t Kind, TFont* Font) {
  if (Font == nullptr) return;
  TFontCharset Charset;
  switch (Kind) {
    // Kinds 0 and 4 also give GB2312 and kind 3 gives BIG5, while kinds above 4 leave the font
    // alone. ShowMessageDlg can pass kind 0, which yields a GB font.
    case 0: case 1: case 4: Charset = GB2312_CHARSET; break;
    case 2: case 3: Charset = CHINESEBIG5_CHARSET; break;
    default: return;
  }
  // Every font this touches gets the same face, whichever charset it receives.
  Font->SetName(ConverterFontName);
  Font->SetCharset(Charset);
}

int TCodeConverter::ShowMessageDlg(const std::string& Message, TMsgDlgType DialogType, TMsgDlgButtons Buttons) {
  // An empty message shows no dialog and returns 0.
  if (Message.empty()) return 0;
  // Room for the wider double-byte glyphs of a Chinese UI.
  const bool Chinese = UICodePage_ == "936" || SysCodePage_ == "936";
  TMessageForm* Dialog = CreateMessageDialog(Chinese ? Message + "      " : Message, DialogType, Buttons);
  int Result = 0;
  try {
    // Only an owner that is a form lends its caption, and a minimized owner is restored to normal
    // first.
    if (auto* OwnerForm = dynamic_cast<TCustomForm*>(Owner())) {
      if (OwnerForm->WindowState() == wsMinimized) OwnerForm->SetWindowState(wsNormal);
      Dialog->SetCaption(OwnerForm->Caption());
    }
    ApplyFontCharset(UIConvertMode_, Dialog->Font());
    Result = Dialog->ShowModal();
  } catch (...) {
    Dialog->Free();
    throw;
  }
  Dialog->Free();
  return Result;
}

void TCodeConverter::ConvertTextProperty(TObject* Object, const std::string& PropName, uint8_t Kind) {
  const TPropInfo* Prop = GetPropInfo(Object, PropName);
  // Only a writable string-kind property is touched, and an empty text is skipped.
  if (Prop == nullptr || Prop->Kind() != tkString || !Prop->IsWritable()) return;
  const std::string Text = GetStrProp(Object, *Prop);
  if (Text.empty()) return;
  // Goes through ConvertValue, so for kinds other than 1 and 2 the text comes back equal and is
  // not written.
  const std::string Converted = VarToStr(ConvertValue(Kind, Text));
  if (Converted != Text) SetStrProp(Object, *Prop, Converted);
}

void TCodeConverter::ConvertListProperty(TComponent* Component, const std::string& PropName, uint8_t Kind) {
  if (!HasPropOfType(Component, PropName, "TStrings")) return;
  auto* Lines = dynamic_cast<TStrings*>(GetObjectProp(Component, PropName));
  if (Lines == nullptr) return;
  const std::string Text = Lines->Text();
  if (Text.empty()) return;
  const std::string Converted = VarToStr(ConvertValue(Kind, Text));
  if (Converted != Text) Lines->SetText(Converted);
}

void TCodeConverter::ConvertCaption(TComponent* Component, uint8_t Kind) {
  ConvertTextProperty(Component, "Caption", Kind);
}

void TCodeConverter::ConvertHint(TComponent* Component, uint8_t Kind) {
  ConvertTextProperty(Component, "Hint", Kind);
  ConvertTextProperty(Component, "ButtonHint", Kind);
}

void TCodeConverter::ConvertFont(TComponent* Component, uint8_t Kind) {
  ApplyFontCharset(Kind, FontProperty(Component, "Font"));
}

void TCodeConverter::ConvertTitleFont(TComponent* Component, uint8_t Kind) {
  ApplyFontCharset(Kind, FontProperty(Component, "TitleFont"));
}

void TCodeConverter::ConvertItems(TComponent* Component, uint8_t Kind) {
  // For example, a combo showing item 2 gets ItemIndex 2 back after its items are rewritten.
  const bool KeepSelection = IsComboBoxWithItems(Component);
  const int64_t ItemIndex = KeepSelection ? GetOrdProp(Component, "ItemIndex") : -1;
  ConvertListProperty(Component, "Items", Kind);
  if (KeepSelection) SetOrdProp(Component, "ItemIndex", ItemIndex);
}

void TCodeConverter::ConvertLines(TComponent* Component, uint8_t Kind) {
  ConvertListProperty(Component, "Lines", Kind);
}

void TCodeConverter::ConvertText(TComponent* /*Component*/, uint8_t /*Kind*/) {}

void TCodeConverter::ConvertStyle(TComponent* Component, uint8_t Kind) {
  const TPropInfo* Prop = GetPropInfo(Component, "Style");
  // Kind 0 keeps every style; any other kind, including 3 and 4, moves a standard combo or list
  // style to owner-drawn.
  if (Kind == 0 || Prop == nullptr || Prop->Kind() != tkEnumeration) return;
  const std::string NewStyle = OwnerDrawnStyle(Prop->TypeName(), GetEnumProp(Component, "Style"));
  if (NewStyle.empty()) return;
  const bool KeepSelection = IsComboBoxWithItems(Component);
  const int64_t ItemIndex = KeepSelection ? GetOrdProp(Component, "ItemIndex") : -1;
  SetEnumProp(Component, "Style", NewStyle);
  // The old index is restored only if the style change left the selection negative.
  if (KeepSelection && GetOrdProp(Component, "ItemIndex") < 0) SetOrdProp(Component, "ItemIndex", ItemIndex);
}

void TCodeConverter::ConvertPanels(TComponent* Component, uint8_t Kind) {
  // Only a property declared as TStatusPanels qualifies, and each panel's Text converts through
  // the same path as captions.
  if (!HasPropOfType(Component, "Panels", "TStatusPanels")) return;
  auto* Panels = dynamic_cast<TCollection*>(GetObjectProp(Component, "Panels"));
  if (Panels == nullptr) return;
  for (int I = 0; I < Panels->Count(); ++I) {
    ConvertTextProperty(Panels->Items(I), "Text", Kind);
  }
}

void TCodeConverter::ConvertFormCaption(TCustomForm* Form) {
  // The caption is converted only under system code page 950, and always toward BIG5, whatever
  // UIConvertMode_ holds.
  if (Form != nullptr && SysCodePage_ == "950") Form->SetCaption(ConvertToBIG5(Form->Caption()));
}
