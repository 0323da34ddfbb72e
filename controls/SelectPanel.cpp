/*
 * A selection panel that takes either a range, from a begin edit and an end edit, or a list of
 * discrete rows, or lets a check box choose between the two by Style. CreateParts builds every
 * part once and routes their pointer, key, drag and dock events to the panel, which raises them
 * again with the panel or the part as sender. Layout goes from LayoutParts into LayoutStyle and
 * does nothing while Building_ is set. The list view caches facts about its rows, so added rows
 * are padded, freed of duplicates and measured one at a time. On exit the range is tidied and may
 * be swapped; ValueText serialises the choice.
 */
#include "controls/SelectPanel.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <set>
#include <unordered_map>

#include "controls/F2Button.h"
#include "controls/F2Lookup.h"
#include "controls/GSpeedButton.h"
#include "platform/core/Classes.h"
#include "platform/core/DateUtils.h"
#include "platform/core/SysUtils.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/ui/Label.h"
#include "platform/ui/PublishControls.h"
#include "suite/libs/tarnick/Tarnick.h"

TANDREL_ENUM_NAMES(TSelectStyle, "sp_Range", "sp_Discrete", "sp_UserChoice")
TANDREL_ENUM_NAMES(TValueType, "vt_String", "vt_Number", "vt_Date", "vt_Time", "vt_Float", "vt_OtherMask")
TANDREL_ENUM_NAMES(TDateType, "dt_NoneCare", "dt_YYYYMMDD", "dt_MMDDYYYY", "dt_DDMMYYYY", "dt_YYMMDD",
                   "dt_YYYMMDD")
TANDREL_ENUM_NAMES(TCheckDuplicate, "cd_None", "cd_CheckCase", "cd_CaseInsensitive")

namespace {

// FieldSeparator divides the fields of ValueText. RowEnd closes each row of RowsText, and
// ValueSeparator comes before each sub-item.
constexpr char FieldSeparator = '\x03';
constexpr char RowEnd = '\x04';
constexpr char ValueSeparator = '\x01';
// The part buttons are squares of PartButtonSize pixels; the begin and end edits are
// PartEditHeight pixels high.
constexpr int PartButtonSize = 23;
constexpr int PartEditHeight = 24;
constexpr int DeleteGlyph = 47;
constexpr int ClearGlyph = 4;
// Years of the dt_YYMMDD and dt_YYYMMDD layouts count from this one.
constexpr int YearBase = 1911;

// The width and height of Text as drawn in Font.
TSize TextSize(const TFont& Font, const std::string& Text) { return TextRenderer().TextExtent(Font, Text); }

// Counts matches that do not overlap: "aaa" searched for "aa" gives 1.
int CountOf(const std::string& Text, const std::string& Sign) {
  int Count = 0;
  for (size_t P = Text.find(Sign); P != std::string::npos; P = Text.find(Sign, P + Sign.size())) ++Count;
  return Count;
}

// There is always one more field than separators found: "a//b" split at "/" gives "a", "" and "b",
// and an empty text gives one empty field.
std::vector<std::string> SplitAt(const std::string& Text, const std::string& Sign) {
  std::vector<std::string> Fields;
  size_t Start = 0;
  for (size_t P = Text.find(Sign); P != std::string::npos; P = Text.find(Sign, Start)) {
    Fields.push_back(Text.substr(Start, P - Start));
    Start = P + Sign.size();
  }
  Fields.push_back(Text.substr(Start));
  return Fields;
}

// An empty text does not count as all digits.
bool AllDigits(const std::string& S) {
  return !S.empty() && std::all_of(S.begin(), S.end(), [](unsigned char C) { return std::isdigit(C) != 0; });
}

// A number text of a float range, tidied: the whole part and the fraction
// without the blanks a mask leaves. The sign of "-0.5", the leading zeros
// of the fraction ("1.05") and whole parts too long for a 64-bit number
// stay, which reading the parts as whole numbers would lose.
std::string TidyFloatText(const std::string& Text) {
  size_t Dot = Text.find('.');
  // Without a dot the text is returned as it is. For example, "3." becomes "3.0": the empty
  // fraction is not all digits and reads as 0.
  if (Dot == std::string::npos) return Text;
  std::string Whole = Trim(Text.substr(0, Dot));
  std::string Fraction = Trim(Text.substr(Dot + 1));
  int64_t WholeValue = StrToInt64Def(Whole, 0);
  std::string WholeText = IntToStr(WholeValue);
  // Read as a number, "-0" gives 0, which prints without its sign; the sign is put back here.
  if (WholeValue == 0 && !Whole.empty() && Whole[0] == '-') WholeText = "-0";
  bool Signed = !Whole.empty() && (Whole[0] == '-' || Whole[0] == '+');
  // A whole part that is all digits after its sign, but too long to read, stays as typed, minus a
  // "+".
  if (int64_t Unused = 0; !TryStrToInt64(Whole, Unused) && AllDigits(Signed ? Whole.substr(1) : Whole))
    WholeText = (Whole[0] == '-' ? "-" : "") + Whole.substr(Signed ? 1 : 0);
  std::string FractionText = AllDigits(Fraction) ? Fraction : IntToStr(StrToInt64Def(Fraction, 0));
  return WholeText + "." + FractionText;
}

double ReadFloat(const std::string& Text) {
  TFormatSettings Settings = FormatSettings();
  // The decimal separator is forced to '.' whatever the locale settings are. A text that does not
  // read gives 0.
  Settings.DecimalSeparator = '.';
  double Value = 0;
  return TryStrToFloat(Trim(Text), Value, Settings) ? Value : 0;
}

void EnableTree(TWinControl* Parent, bool Value) {
  for (int I = 0; I < Parent->ControlCount(); ++I) {
    TControl* Child = Parent->Controls(I);
    Child->SetEnabled(Value);
    // A panel inside does its own children.
    if (auto* Windowed = dynamic_cast<TWinControl*>(Child); Windowed && !dynamic_cast<TSelectPanel*>(Child))
      EnableTree(Windowed, Value);
  }
}

}  // namespace

double ReadSelectDate(const std::string& Text, TDateType DateType, const std::string& DateSign,
                      const std::string& EmptyText) {
  // Returns 0 for a blank text, the mask's empty text, no DateSign, dt_NoneCare, a text with no
  // sign or with three or more signs, and any fields that do not encode a real date.
  std::string S = Trim(Text);
  if (S.empty() || S == Trim(EmptyText) || DateSign.empty() || DateType == dt_NoneCare) return 0;
  int Signs = CountOf(S, DateSign);
  if (Signs == 0 || Signs >= 3) return 0;
  // With one sign the missing day is filled in as 01: appended for the year-first layouts, put in
  // front for dt_DDMMYYYY, and placed between month and year for dt_MMDDYYYY.
  if (Signs == 1) {
    switch (DateType) {
      case dt_MMDDYYYY: S = Utf8Copy(S, 1, 2) + DateSign + "01" + Utf8Copy(S, 3, 5); break;
      case dt_DDMMYYYY: S = "01" + DateSign + S; break;
      default: S += DateSign + "01"; break;
    }
  }
  std::vector<std::string> Fields = SplitAt(S, DateSign);
  if (Fields.size() != 3) return 0;
  int F[3];
  for (int I = 0; I < 3; ++I)
    if (!TryStrToInt(Trim(Fields[static_cast<size_t>(I)]), F[I])) return 0;
  // Year-first is the default field order, and the switch remaps it for the other layouts. In
  // dt_YYMMDD or dt_YYYMMDD, a first field of 100 gives year 100 + YearBase.
  int Year = F[0], Month = F[1], Day = F[2];
  switch (DateType) {
    case dt_MMDDYYYY: Year = F[2], Month = F[0], Day = F[1]; break;
    case dt_DDMMYYYY: Year = F[2], Month = F[1], Day = F[0]; break;
    case dt_YYMMDD:
    case dt_YYYMMDD: Year = F[0] + YearBase; break;
    default: break;
  }
  TDateTime Date = 0;
  return TryEncodeDate(Year, Month, Day, Date) ? Date : 0;
}

// --- list ---------------------------------------------------------------------------------

TANDREL_PUBLISH(TVexListView) {
  Info.Property("ColumnsAutoSize", &TVexListView::ColumnsAutoSize, &TVexListView::SetColumnsAutoSize);
}

// Facts about the rows, cached between added rows. AddRow uses them only while Revision equals the
// list's Revision().
struct TVexListView::TRowFacts {
  unsigned Revision = 0;
  // Every row has this many sub-items.
  int Widest = 0;
  // The longest text of each column's rows, in characters.
  std::vector<int> Longest;
  // The rows by duplicate key, while the panel checks duplicates this way.
  TCheckDuplicate KeyMode = cd_None;
  // Each duplicate key mapped to the row that holds it.
  std::unordered_map<std::string, TListItem*> Keys;
};

TVexListView::TVexListView(TComponent* AOwner) : TListView(AOwner) {}

TVexListView::~TVexListView() = default;

// Returns false for an empty value list or on any failure; after a failure the facts are dropped,
// so the next row settles every row. Three values added to a one-column list add columns captioned
// "Data2" and "Data3".
bool TVexListView::AddRow(const std::vector<std::string>& Values) {
  if (Values.empty()) return false;
  // Checked before anything here changes the list.
  const bool FactsCurrent = Facts_ != nullptr && Facts_->Revision == Revision();
  try {
    while (Columns()->Count() < static_cast<int>(Values.size())) {
      TListColumn* Column = Columns()->Add();
      Column->SetCaption("Data" + IntToStr(Columns()->Count()));
    }
    // The row takes its place in a sorted list once whole, after the rows
    // already there that equal it.
    TListItem* Row = nullptr;
    Items()->BeginUpdate();
    try {
      Row = Items()->Add();
      Row->SetCaption(Values[0]);
      for (size_t I = 1; I < Values.size(); ++I) Row->SubItems()->Add(Values[I]);
    } catch (...) {
      // EndUpdate is paired with BeginUpdate on failure as well as on success.
      Items()->EndUpdate();
      throw;
    }
    Items()->EndUpdate();
    // With current facts only the new row is handled; otherwise every row is settled afresh.
    if (FactsCurrent)
      SettleNewRow(Row);
    else
      SettleAllRows();
    return true;
  } catch (const std::exception&) {
    Facts_.reset();
    return false;
  }
}

// Pads every row to the widest sub-item count, lets the owning panel remove duplicates, then
// measures each column and indexes the rows by key. For example, rows with 1, 3 and 2 sub-items
// all end with 3.
void TVexListView::SettleAllRows() {
  Facts_.reset();
  int Widest = 0;
  for (int I = 0; I < Items()->Count(); ++I) Widest = std::max(Widest, Items()->Item(I)->SubItems()->Count());
  for (int I = 0; I < Items()->Count(); ++I) {
    TStrings* Subs = Items()->Item(I)->SubItems();
    while (Subs->Count() < Widest) Subs->Add("");
  }
  auto* Panel = dynamic_cast<TSelectPanel*>(Owner());
  // Duplicates go before the measuring, so deleted rows count neither in the longest texts nor in
  // the keys.
  if (Panel != nullptr) Panel->RemoveDuplicates();
  auto Facts = std::make_unique<TRowFacts>();
  Facts->Widest = Widest;
  Facts->Longest.assign(static_cast<size_t>(Columns()->Count()), 0);
  Facts->KeyMode = Panel != nullptr ? Panel->CheckDuplicate() : cd_None;
  for (int I = 0; I < Items()->Count(); ++I) {
    TListItem* Row = Items()->Item(I);
    for (size_t Column = 0; Column < Facts->Longest.size(); ++Column)
      Facts->Longest[Column] =
          std::max(Facts->Longest[Column], Utf8Length(Row->ColumnText(static_cast<int>(Column))));
    // Rows are indexed by key only while the panel checks duplicates; a list without a panel owner
    // uses cd_None.
    if (Facts->KeyMode != cd_None) Facts->Keys.emplace(Panel->DuplicateKey(Row), Row);
  }
  Facts_ = std::move(Facts);
  SizeColumns();
  // Recorded last, after every change this method makes to the list.
  Facts_->Revision = Revision();
}

// The other rows are padded, free of duplicates and measured: only the new
// one is looked at, unless it is wider than all before it.
void TVexListView::SettleNewRow(TListItem* Row) {
  // If the panel's duplicate mode changed since the facts were taken, every row is settled again.
  TRowFacts& Facts = *Facts_;
  auto* Panel = dynamic_cast<TSelectPanel*>(Owner());
  const TCheckDuplicate KeyMode = Panel != nullptr ? Panel->CheckDuplicate() : cd_None;
  if (KeyMode != Facts.KeyMode) {
    SettleAllRows();
    return;
  }
  const int Width = Row->SubItems()->Count();
  // A new row wider than all before it pads every row, itself included, to its width.
  if (Width > Facts.Widest) {
    Facts.Widest = Width;
    for (int I = 0; I < Items()->Count(); ++I) {
      TStrings* Subs = Items()->Item(I)->SubItems();
      while (Subs->Count() < Width) Subs->Add("");
    }
  }
  while (Row->SubItems()->Count() < Facts.Widest) Row->SubItems()->Add("");
  if (KeyMode != cd_None) {
    // On a repeated key the map keeps its existing entry, and New is false.
    const auto [Known, New] = Facts.Keys.emplace(Panel->DuplicateKey(Row), Row);
    if (!New) {
      // The later of the two in the list goes, as RemoveDuplicates has it.
      TListItem* Earlier = Known->second;
      if (Earlier->Index() < Row->Index()) {
        Row->Delete();
        // The deleted row added nothing, so the other facts stay valid.
        Facts.Revision = Revision();
        SizeColumns();
        return;
      }
      Known->second = Row;
      Earlier->Delete();
      // The longest texts may have gone with it.
      SettleAllRows();
      return;
    }
  }
  // Columns added for this row start with a longest text of 0 and are then measured.
  Facts.Longest.resize(static_cast<size_t>(Columns()->Count()), 0);
  for (size_t Column = 0; Column < Facts.Longest.size(); ++Column)
    Facts.Longest[Column] = std::max(Facts.Longest[Column], Utf8Length(Row->ColumnText(static_cast<int>(Column))));
  SizeColumns();
  Facts.Revision = Revision();
}

// As AutoSizeColumns, from the longest texts known.
void TVexListView::SizeColumns() {
  // With auto size off nothing happens. Otherwise each width is the width of "W" times the
  // character count: "W" 9 pixels wide and a longest text of 12 characters give 108.
  if (!ColumnsAutoSize_) return;
  const int W = TextSize(*Font(), "W").cx;
  for (int Column = 0; Column < Columns()->Count(); ++Column) {
    int Longest = Utf8Length(this->Column(Column)->Caption());
    if (static_cast<size_t>(Column) < Facts_->Longest.size())
      Longest = std::max(Longest, Facts_->Longest[static_cast<size_t>(Column)]);
    this->Column(Column)->SetWidth(W * Longest);
  }
}

// Reads every row's text in every column, unlike SizeColumns, so it needs no cached facts.
void TVexListView::AutoSizeColumns() {
  int W = TextSize(*Font(), "W").cx;
  for (int Column = 0; Column < Columns()->Count(); ++Column) {
    int Longest = Utf8Length(this->Column(Column)->Caption());
    for (int I = 0; I < Items()->Count(); ++I)
      Longest = std::max(Longest, Utf8Length(Items()->Item(I)->ColumnText(Column)));
    this->Column(Column)->SetWidth(W * Longest);
  }
}

void TVexListView::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // A left press first takes focus. If the list still lacks focus, the press is dropped and the
  // base never sees it.
  if (Button == mbLeft) {
    if (!Focused() && CanFocus()) SetFocus();
    if (!Focused()) return;
  }
  TListView::MouseDown(Button, Shift, X, Y);
}

// --- edit and check box ---------------------------------------------------------------------

TANDREL_PUBLISH(TVexMaskEdit) {}

TVexMaskEdit::TVexMaskEdit(TComponent* AOwner) : TMaskEdit(AOwner) {}

void TVexMaskEdit::Change() {
  // Change events are dropped while ChangeSuppressed_ is set; SetEditMask sets it around its text
  // swap.
  if (!ChangeSuppressed_) TMaskEdit::Change();
}

TANDREL_PUBLISH(TVexCheckBox) {}

TVexCheckBox::TVexCheckBox(TComponent* AOwner) : TBitCheckBox(AOwner) {}

// --- panel ----------------------------------------------------------------------------------

// Form resources store these in this order, so Style is applied before
// UserChoice and UseVertical.
TANDREL_PUBLISH(TSelectPanel) {
  Info.Property("AutoChangeDateSite", &TSelectPanel::AutoChangeDateSite, &TSelectPanel::SetAutoChangeDateSite);
  Info.Property("BeginWords", &TSelectPanel::BeginWords, &TSelectPanel::SetBeginWords);
  Info.Property("ColumnsAutoSize", &TSelectPanel::ColumnsAutoSize, &TSelectPanel::SetColumnsAutoSize);
  Info.Property("CanOpenWin", &TSelectPanel::CanOpenWin, &TSelectPanel::SetCanOpenWin);
  Info.Property("CheckDuplicate", &TSelectPanel::CheckDuplicate, &TSelectPanel::SetCheckDuplicate);
  Info.Property("ChildHints", &TSelectPanel::ChildHints, &TSelectPanel::SetChildHints);
  Info.Property("ColumnCaptions", &TSelectPanel::ColumnCaptions, &TSelectPanel::SetColumnCaptions);
  Info.Property("Columns", &TSelectPanel::Columns, &TSelectPanel::SetColumns);
  Info.Property("DateType", &TSelectPanel::DateType, &TSelectPanel::SetDateType);
  Info.Property("DateSign", &TSelectPanel::DateSign, &TSelectPanel::SetDateSign);
  Info.Property("Discard", &TSelectPanel::Discard, &TSelectPanel::SetDiscard);
  Info.Property("EditMask", &TSelectPanel::EditMask, &TSelectPanel::SetEditMask);
  Info.Property("FinalWords", &TSelectPanel::FinalWords, &TSelectPanel::SetFinalWords);
  Info.Property("GlyphIndex", &TSelectPanel::GlyphIndex, &TSelectPanel::SetGlyphIndex);
  Info.Property("HintWord", &TSelectPanel::HintWord, &TSelectPanel::SetHintWord);
  Info.Property("HideSelection", &TSelectPanel::HideSelection, &TSelectPanel::SetHideSelection);
  Info.Property("Items", &TSelectPanel::Items, &TSelectPanel::SetItems);
  Info.Property("OtherHeight", &TSelectPanel::OtherHeight, &TSelectPanel::SetOtherHeight);
  Info.Property("OtherWidth", &TSelectPanel::OtherWidth, &TSelectPanel::SetOtherWidth);
  Info.Property("ShowColumnHeader", &TSelectPanel::ShowColumnHeader, &TSelectPanel::SetShowColumnHeader);
  Info.Property("SortListBox", &TSelectPanel::SortListBox, &TSelectPanel::SetSortListBox);
  Info.Property("Style", &TSelectPanel::Style, &TSelectPanel::SetStyle);
  Info.Property("UseDiscard", &TSelectPanel::UseDiscard, &TSelectPanel::SetUseDiscard);
  Info.Property("UserChoice", &TSelectPanel::UserChoice, &TSelectPanel::SetUserChoice);
  Info.Property("UseVertical", &TSelectPanel::UseVertical, &TSelectPanel::SetUseVertical);
  Info.Property("ValueType", &TSelectPanel::ValueType, &TSelectPanel::SetValueType);
  Info.Property("OnOpenWinClick", &TSelectPanel::OnOpenWinClick);
  Info.Property("OnClearClick", &TSelectPanel::OnClearClick);
  Info.Property("OnDeleteClick", &TSelectPanel::OnDeleteClick);
  Info.Property("OnTypeClick", &TSelectPanel::OnTypeClick);
  Info.Property("OnStyleChanging", &TSelectPanel::OnStyleChanging);
  Info.Property("OnStyleChange", &TSelectPanel::OnStyleChange);
  Info.Property("OnExit", &TSelectPanel::OnExit);
  Info.Property("OnItemSelect", &TSelectPanel::OnItemSelect);
  Info.Property("OnItemChange", &TSelectPanel::OnItemChange);
  Info.Property("OnItemChanging", &TSelectPanel::OnItemChanging);
  Info.Property("OnKeyDown", &TSelectPanel::OnKeyDown);
  Info.Property("OnKeyUp", &TSelectPanel::OnKeyUp);
  Info.Property("OnKeyPress", &TSelectPanel::OnKeyPress);
}

// The panel starts at 353 by 45. Each word list gets two entries because CreateParts reads index 1
// for the labels. The list handlers are attached only after the parts exist, since they touch
// them.
TSelectPanel::TSelectPanel(TComponent* AOwner)
    : TGroupBox(AOwner),
      BeginWords_(std::make_unique<TStringList>()),
      FinalWords_(std::make_unique<TStringList>()),
      ChildHints_(std::make_unique<TStringList>()),
      ColumnCaptions_(std::make_unique<TStringList>()),
      HintWord_("区间选择") {
  BeginWords_->Add("起");
  BeginWords_->Add("起");
  FinalWords_->Add("止");
  FinalWords_->Add("止");
  for (const char* Hint : {"用户自定输入方式", "区间选择-起始信息", "区间选择-起始信息开窗", "区间选择-截止信息",
                           "区间选择-截止信息开窗", "多选-己选择的信息", "多选-信息开窗", "多选-删除一笔信息",
                           "多选-删除己选信息"})
    ChildHints_->Add(Hint);
  SetBounds(Left(), Top(), 353, 45);
  CreateParts();
  BeginWords_->OnChange = [this](TStrings*) { WordsChanged(); };
  FinalWords_->OnChange = [this](TStrings*) { WordsChanged(); };
  ChildHints_->OnChange = [this](TStrings*) { ApplyHints(); };
  ColumnCaptions_->OnChange = [this](TStrings*) { ApplyColumnCaptions(); };
  ApplyHints();
  // Until this point LayoutParts and LayoutStyle do nothing; the first visibility and layout pass
  // follows.
  Building_ = false;
  ShowParts(Style_);
  LayoutParts();
}

TSelectPanel::~TSelectPanel() {
  // The parts go with the component; nothing is laid out meanwhile.
  Building_ = true;
  // The list handlers are cleared so that no callback reaches the panel while its parts are freed.
  BeginWords_->OnChange = nullptr;
  FinalWords_->OnChange = nullptr;
  ChildHints_->OnChange = nullptr;
  ColumnCaptions_->OnChange = nullptr;
  ListBox->OnSelectItem = {};
  ListBox->OnChange = {};
  ListBox->OnChanging = {};
  ListBox->OnCompare = {};
}

// Builds the thirteen parts in a fixed order. Each helper lambda wires one kind of event, or one
// kind of part setup, to the panel. Labels and panels take click handlers but no key handlers, and
// the buttons keep their own clicks.
void TSelectPanel::CreateParts() {
  auto Pointer = [this](TControl* Part) {
    Part->OnMouseDown = TMouseEvent::Of<&TSelectPanel::PartMouseDown>(this);
    Part->OnMouseMove = TMouseMoveEvent::Of<&TSelectPanel::PartMouseMove>(this);
    Part->OnMouseUp = TMouseEvent::Of<&TSelectPanel::PartMouseUp>(this);
  };
  auto Keys = [this](TWinControl* Part) {
    Part->TWinControl::OnKeyDown = TKeyEvent::Of<&TSelectPanel::PartKeyDown>(this);
    Part->TWinControl::OnKeyUp = TKeyEvent::Of<&TSelectPanel::PartKeyUp>(this);
    Part->TWinControl::OnKeyPress = TKeyPressEvent::Of<&TSelectPanel::PartKeyPress>(this);
  };
  auto Clicks = [this](TControl* Part, bool Click, bool DblClick) {
    if (Click) Part->OnClick = TNotifyEvent::Of<&TSelectPanel::PartClick>(this);
    if (DblClick) Part->OnDblClick = TNotifyEvent::Of<&TSelectPanel::PartDblClick>(this);
  };
  auto Plain = [this](TPanel* Panel) {
    Panel->SetParent(this);
    Panel->SetAlign(alNone);
    Panel->SetBevelInner(bvNone);
    Panel->SetBevelOuter(bvNone);
    Panel->SetCaption(" ");
  };
  // The F2 buttons take the panel's GlyphIndex_ when they are built; only the two range buttons
  // are given AutoAlign.
  auto F2 = [this](TF2Button* Button, TWinControl* Parent, bool AutoAlign) {
    Button->SetParent(Parent);
    Button->SetFlat(true);
    Button->SetBounds(Button->Left(), Button->Top(), PartButtonSize, PartButtonSize);
    Button->SetNumGlyphs(1);
    Button->SetGlyphIndex(GlyphIndex_);
    Button->SetAutoAlign(AutoAlign);
  };
  // btnClear is given two glyph frames and btnDelete one.
  auto Speed = [](TGSpeedButton* Button, TWinControl* Parent, int Glyph, int Frames) {
    Button->SetParent(Parent);
    Button->SetFlat(true);
    Button->SetBounds(Button->Left(), Button->Top(), PartButtonSize, PartButtonSize);
    Button->SetGlyphIndex(Glyph);
    Button->SetNumGlyphs(Frames);
  };

  chkType = new TVexCheckBox(this);
  chkType->SetName("chkType");
  chkType->SetParent(this);
  chkType->SetBounds(16, 17, chkType->Width(), chkType->Height());
  chkType->SetCaption(HintWord_);
  chkType->SetParentFont(true);
  // The box agrees with UserChoice from the start, which a resource leaves
  // unstored at its default.
  chkType->SetChecked(UserChoice_);
  chkType->OnClick = TNotifyEvent::Of<&TSelectPanel::TypeClick>(this);
  Keys(chkType);
  Clicks(chkType, false, true);

  pnRange = new TPanel(this);
  pnRange->SetName("pnRange");
  Plain(pnRange);
  Clicks(pnRange, true, true);

  lblBegin = new TLabel(this);
  lblBegin->SetName("lblBegin");
  lblBegin->SetParent(pnRange);
  lblBegin->SetAutoSize(true);
  // Both word lists hold two entries at this point, so index 1 exists.
  lblBegin->SetCaption(BeginWords_->Strings(1));
  Clicks(lblBegin, true, false);

  edBegin = new TVexMaskEdit(this);
  edBegin->SetName("edBegin");
  edBegin->SetParent(pnRange);
  edBegin->SetHeight(PartEditHeight);
  edBegin->SetEditMask("");
  edBegin->SetText("");
  Keys(edBegin);
  Clicks(edBegin, true, true);

  btnBegin = new TF2Button(this);
  btnBegin->SetName("btnBegin");
  F2(btnBegin, pnRange, true);
  btnBegin->OnClick = TNotifyEvent::Of<&TSelectPanel::BeginClick>(this);

  lblFinal = new TLabel(this);
  lblFinal->SetName("lblFinal");
  lblFinal->SetParent(pnRange);
  lblFinal->SetAutoSize(true);
  lblFinal->SetCaption(FinalWords_->Strings(1));
  Clicks(lblFinal, true, false);

  edFinal = new TVexMaskEdit(this);
  edFinal->SetName("edFinal");
  edFinal->SetParent(pnRange);
  edFinal->SetHeight(edBegin->Height());
  Keys(edFinal);
  Clicks(edFinal, true, true);

  btnFinal = new TF2Button(this);
  btnFinal->SetName("btnFinal");
  F2(btnFinal, pnRange, true);
  btnFinal->OnClick = TNotifyEvent::Of<&TSelectPanel::FinalClick>(this);

  pnList = new TPanel(this);
  pnList->SetName("pnList");
  Plain(pnList);
  Clicks(pnList, true, true);

  btnList = new TF2Button(this);
  btnList->SetName("btnList");
  F2(btnList, pnList, false);
  btnList->OnClick = TNotifyEvent::Of<&TSelectPanel::ListClick>(this);

  btnDelete = new TGSpeedButton(this);
  btnDelete->SetName("btnDelete");
  Speed(btnDelete, pnList, DeleteGlyph, 1);
  btnDelete->OnClick = TNotifyEvent::Of<&TSelectPanel::DeleteClick>(this);

  btnClear = new TGSpeedButton(this);
  btnClear->SetName("btnClear");
  Speed(btnClear, pnList, ClearGlyph, 2);
  btnClear->OnClick = TNotifyEvent::Of<&TSelectPanel::ClearClick>(this);

  ListBox = new TVexListView(this);
  ListBox->SetName("ListBox");
  ListBox->SetParent(pnList);
  ListBox->SetHeight(pnList->Height());
  ListBox->SetCursor(crHandPoint);
  ListBox->SetEnabled(true);
  ListBox->SetMultiSelect(true);
  ListBox->SetRowSelect(true);
  ListBox->SetShowColumnHeaders(false);
  ListBox->SetParentFont(true);
  // Sorting starts off; SetSortListBox and SetCheckDuplicate turn it on.
  ListBox->SetSortType(stNone);
  ListBox->SetViewStyle(vsReport);
  ListBox->SetReadOnly(true);
  ListBox->SetHideSelection(false);
  ListBox->SetColumnsAutoSize(true);
  ListBox->OnColumnClick = TLVColumnClickEvent::Of<&TSelectPanel::ListColumnClick>(this);
  ListBox->OnCompare = TLVCompareEvent::Of<&TSelectPanel::ListCompare>(this);
  ListBox->OnSelectItem = TLVSelectItemEvent::Of<&TSelectPanel::ListSelectItem>(this);
  ListBox->OnChange = TLVChangeEvent::Of<&TSelectPanel::ListChange>(this);
  ListBox->OnChanging = TLVChangingEvent::Of<&TSelectPanel::ListChanging>(this);
  Keys(ListBox);
  Clicks(ListBox, true, true);

  for (TControl* Part : std::initializer_list<TControl*>{chkType, pnRange, lblBegin, edBegin, btnBegin, lblFinal,
                                                         edFinal, btnFinal, pnList, btnList, btnDelete, btnClear,
                                                         ListBox}) {
    Pointer(Part);
    // Panels and labels keep their own hint setting. The other parts copy the panel's ShowHint
    // once, here.
    if (Part != pnRange && Part != pnList && Part != lblBegin && Part != lblFinal) Part->SetShowHint(ShowHint());
  }
  // Drags that start on the inputs and their frames, and drags and docks over
  // them, are the panel's; the buttons keep theirs.
  for (TControl* Part : std::initializer_list<TControl*>{chkType, pnRange, lblBegin, edBegin, lblFinal, edFinal,
                                                         pnList, ListBox}) {
    Part->OnStartDrag = TStartDragEvent::Of<&TSelectPanel::PartStartDrag>(this);
    Part->OnStartDock = TStartDockEvent::Of<&TSelectPanel::PartStartDock>(this);
  }
  // Only the windowed parts get drop, dock and end events.
  for (TWinControl* Part :
       std::initializer_list<TWinControl*>{chkType, pnRange, edBegin, edFinal, pnList, ListBox}) {
    Part->OnDragOver = TDragOverEvent::Of<&TSelectPanel::PartDragOver>(this);
    Part->OnDragDrop = TDragDropEvent::Of<&TSelectPanel::PartDragDrop>(this);
    Part->OnEndDrag = TEndDragEvent::Of<&TSelectPanel::PartEndDrag>(this);
    Part->OnEndDock = TEndDragEvent::Of<&TSelectPanel::PartEndDock>(this);
    Part->OnDockOver = TDockOverEvent::Of<&TSelectPanel::PartDockOver>(this);
    Part->OnDockDrop = TDockDropEvent::Of<&TSelectPanel::PartDockDrop>(this);
    Part->OnGetSiteInfo = TGetSiteInfoEvent::Of<&TSelectPanel::PartGetSiteInfo>(this);
    Part->OnUnDock = TUnDockEvent::Of<&TSelectPanel::PartUnDock>(this);
  }
}

// The nine parts with hints, by their ChildHints index.
void TSelectPanel::ApplyHints() {
  TControl* Parts[] = {chkType, edBegin, btnBegin, edFinal, btnFinal, ListBox, btnList, btnDelete, btnClear};
  for (int I = 0; I < ChildHints_->Count() && I < 9; ++I) Parts[I]->SetHint(ChildHints_->Strings(I));
}

bool TSelectPanel::Loading() const {
  // The panel counts as loading when either it or its parent is reading a resource.
  return ComponentState().Contains(csLoading) ||
         (Parent() != nullptr && Parent()->ComponentState().Contains(csLoading));
}

bool TSelectPanel::RangeActive() const {
  // Reads the check box rather than UserChoice_, so it follows the box at once.
  return Style_ == sp_Range || (Style_ == sp_UserChoice && chkType->Checked());
}

// --- properties ----------------------------------------------------------------------------

TStrings* TSelectPanel::BeginWords() const { return BeginWords_.get(); }
TStrings* TSelectPanel::FinalWords() const { return FinalWords_.get(); }
TStrings* TSelectPanel::ChildHints() const { return ChildHints_.get(); }
TStrings* TSelectPanel::ColumnCaptions() const { return ColumnCaptions_.get(); }

void TSelectPanel::SetBeginWords(TStrings* Value) { AssignWords(*BeginWords_, Value, lblBegin); }
void TSelectPanel::SetFinalWords(TStrings* Value) { AssignWords(*FinalWords_, Value, lblFinal); }

void TSelectPanel::AssignWords(TStringList& Words, TStrings* Value, TCustomLabel* Label) {
  // Taken first: Value may be the list itself.
  std::vector<std::string> Kept;
  // At most two words are kept, and a null Value empties the list.
  for (int I = 0; Value != nullptr && I < Value->Count() && I < 2; ++I) Kept.push_back(Value->Strings(I));
  Words.BeginUpdate();
  Words.Clear();
  for (const std::string& Word : Kept) Words.Add(Word);
  Words.EndUpdate();
  // The label shows the second word in sp_UserChoice and the first otherwise; the layout that
  // follows may set the other one.
  Label->SetCaption(WordAt(Words, Style_ == sp_UserChoice ? 1 : 0));
  LayoutParts();
}

// A list of one word shows it in every layout; an empty one shows nothing.
std::string TSelectPanel::WordAt(const TStringList& Words, int Index) const {
  // The list {"a"} at index 1 gives "a".
  if (Index < Words.Count()) return Words.Strings(Index);
  return Words.Count() > 0 ? Words.Strings(0) : std::string();
}

// A word changed in place (a language file sets one line): the labels show
// the new words, even in a layout that does not place them now.
void TSelectPanel::WordsChanged() {
  const int Index = Style_ == sp_UserChoice ? 1 : 0;
  lblBegin->SetCaption(WordAt(*BeginWords_, Index));
  lblFinal->SetCaption(WordAt(*FinalWords_, Index));
  LayoutParts();
}

void TSelectPanel::SetChildHints(TStrings* Value) { ChildHints_->Assign(Value); }

void TSelectPanel::SetColumnCaptions(TStrings* Value) { ColumnCaptions_->Assign(Value); }

// Each caption names the column of its index; missing columns are added.
// Also when a resource fills the list in place.
void TSelectPanel::ApplyColumnCaptions() {
  for (int I = 0; I < ColumnCaptions_->Count(); ++I) {
    // Columns beyond the captions are left as they are.
    TListColumn* Column = I < ListBox->Columns()->Count() ? ListBox->Column(I) : ListBox->Columns()->Add();
    Column->SetCaption(ColumnCaptions_->Strings(I));
  }
  if (ListBox->ColumnsAutoSize()) ListBox->AutoSizeColumns();
}

bool TSelectPanel::ColumnsAutoSize() const { return ListBox->ColumnsAutoSize(); }
void TSelectPanel::SetColumnsAutoSize(bool Value) { ListBox->SetColumnsAutoSize(Value); }
TListColumns* TSelectPanel::Columns() const { return ListBox->Columns(); }
void TSelectPanel::SetColumns(TListColumns* Value) { ListBox->SetColumns(Value); }
TListItems* TSelectPanel::Items() const { return ListBox->Items(); }
void TSelectPanel::SetItems(TListItems* Value) { ListBox->SetItems(Value); }
bool TSelectPanel::HideSelection() const { return ListBox->HideSelection(); }
void TSelectPanel::SetHideSelection(bool Value) { ListBox->SetHideSelection(Value); }
bool TSelectPanel::ShowColumnHeader() const { return ListBox->ShowColumnHeaders(); }
void TSelectPanel::SetShowColumnHeader(bool Value) { ListBox->SetShowColumnHeaders(Value); }
bool TSelectPanel::SortListBox() const { return ListBox->SortType() != stNone; }
void TSelectPanel::SetSortListBox(bool Value) { ListBox->SetSortType(Value ? stText : stNone); }

void TSelectPanel::SetCanOpenWin(bool Value) {
  if (Value == CanOpenWin_) return;
  CanOpenWin_ = Value;
  // Hidden buttons are left out of the edit widths in both range layouts.
  btnList->SetVisible(Value);
  btnBegin->SetVisible(Value);
  btnFinal->SetVisible(Value);
  LayoutParts();
}

// Neighbours are compared, so the list is kept sorted.
void TSelectPanel::SetCheckDuplicate(TCheckDuplicate Value) {
  CheckDuplicate_ = Value;
  // cd_None only records the mode.
  if (Value == cd_None) return;
  SetSortListBox(true);
  // Outside range mode the duplicates are removed at once.
  if (!RangeActive()) RemoveDuplicates();
}

void TSelectPanel::SetEditMask(const std::string& Value) {
  EditMask_ = Value;
  // edBegin is cleared with change events off, so once the new mask is set its Text is the mask's
  // empty text, which is kept in EmptyMaskText_. The old text then goes back without raising
  // Change, and edFinal keeps its own text.
  std::string Kept = edBegin->Text();
  edBegin->SetChangeSuppressed(true);
  edBegin->SetText("");
  edBegin->SetEditMask(Value);
  edFinal->SetEditMask(Value);
  EmptyMaskText_ = Value.empty() ? std::string() : edBegin->Text();
  edBegin->SetText(Kept);
  edBegin->SetChangeSuppressed(false);
}

// A picture the library should have but could not give (the button has
// reported it) leaves all three F2 buttons on glyph 0 and the old number.
void TSelectPanel::SetGlyphIndex(int Value) {
  // After a fallback the buttons show 0 while the old number stays.
  if (Value == GlyphIndex_ && btnBegin->GlyphIndex() == Value) return;
  bool Failed = false;
  try {
    btnBegin->SetGlyphIndex(Value);
    // Only 0 and numbers above the library's highest mean no picture; any
    // other number without one (a negative one too) failed to load.
    Failed = Value != 0 && Value <= GetMaxBmpID() && (btnBegin->Glyph() == nullptr || btnBegin->Glyph()->Empty());
    if (!Failed) {
      // The other two copy the index btnBegin ended with, not Value.
      btnFinal->SetGlyphIndex(btnBegin->GlyphIndex());
      btnList->SetGlyphIndex(btnBegin->GlyphIndex());
    }
  } catch (const std::exception&) {
    Failed = true;
  }
  if (!Failed) {
    GlyphIndex_ = Value;
    return;
  }
  // After a failure all three buttons fall back to 0 and GlyphIndex_ keeps the old number, so the
  // same Value is tried again next time.
  for (TGSpeedButton* Button : {static_cast<TGSpeedButton*>(btnBegin), static_cast<TGSpeedButton*>(btnFinal),
                                static_cast<TGSpeedButton*>(btnList)}) {
    try {
      Button->SetGlyphIndex(0);
    } catch (const std::exception&) {
      // Glyph 0 loads nothing; there is no further fallback.
    }
  }
}

void TSelectPanel::SetHintWord(const std::string& Value) {
  HintWord_ = Value;
  chkType->SetCaption(Value);
  // The box is resized to the new caption before the parts are placed again.
  SizeTypeBox();
  LayoutParts();
}

void TSelectPanel::SetUserChoice(bool Value) {
  // Ignored in any style other than sp_UserChoice.
  if (Style_ != sp_UserChoice) return;
  chkType->SetChecked(Value);
  ModeSwitch();
}

void TSelectPanel::SetUseVertical(bool Value) {
  // Ignored outside sp_Range or when unchanged. While loading, only the layout changes and the
  // size is not exchanged.
  if (Style_ != sp_Range || Value == UseVertical_) return;
  UseVertical_ = Value;
  if (!Loading()) ExchangeShapes();
  LayoutParts();
}

void TSelectPanel::SetStyle(TSelectStyle Value) {
  bool Accept = true;
  TSelectStyle S = Value;
  // OnStyleChanging may reject the change or replace the style in S.
  OnStyleChanging(this, Style_, S, Accept);
  if (!Accept) return;
  ShowParts(S);
  // Entering or leaving sp_Range with the horizontal layout exchanges the size with (OtherWidth,
  // OtherHeight); a vertical range keeps its size. Going from sp_Discrete to sp_UserChoice
  // exchanges nothing.
  if (S != Style_ && (S == sp_Range || Style_ == sp_Range) && !UseVertical_ && !Loading()) ExchangeShapes();
  LayoutStyle(S);
  // OnStyleChange runs while Style_ still holds the old style; the new one arrives as S.
  OnStyleChange(this, Style_, S);
  Style_ = S;
}

// The current size goes to (OtherWidth, OtherHeight); the stored shape becomes the size.
void TSelectPanel::ExchangeShapes() {
  // A panel of 353 by 45 with other 200 by 120 becomes 200 by 120, and other becomes 353 by 45; a
  // second call swaps them back.
  int W = Width(), H = Height();
  int NewW = OtherWidth_, NewH = OtherHeight_;
  OtherWidth_ = W;
  OtherHeight_ = H;
  SetBounds(Left(), Top(), NewW, NewH);
}

void TSelectPanel::SetEnabled(bool Value) {
  TGroupBox::SetEnabled(Value);
  EnableTree(this, Value);
}

void TSelectPanel::SetFocus() {
  TGroupBox::SetFocus();
  // In list mode, focus goes on to the list when it can take it.
  if (!RangeActive() && ListBox->CanFocus()) ListBox->SetFocus();
}

void TSelectPanel::BoundsChanged() {
  TGroupBox::BoundsChanged();
  LayoutParts();
}

void TSelectPanel::FontChanged() {
  TGroupBox::FontChanged();
  LayoutParts();
}

void TSelectPanel::Loaded() {
  TGroupBox::Loaded();
  // After a resource, the parts are shown and laid out once for the values read.
  ShowParts(Style_);
  LayoutParts();
}

// --- layout --------------------------------------------------------------------------------

void TSelectPanel::SizeTypeBox() {
  TSize Size = TextSize(*chkType->Font(), chkType->Caption());
  // The box is the caption extent plus 24 wide and plus 2 high: a text of 60 by 14 gives 84 by 16.
  chkType->SetBounds(chkType->Left(), chkType->Top(), Size.cx + 24, Size.cy + 2);
}

void TSelectPanel::LayoutParts() {
  if (Building_) return;
  SizeTypeBox();
  LayoutStyle(Style_);
}

void TSelectPanel::LayoutStyle(TSelectStyle S) {
  if (Building_) return;
  // Lays out for S, which SetStyle passes before Style_ changes.
  switch (S) {
    case sp_Range:
      chkType->Hide();
      RangeFrame();
      if (UseVertical_)
        VerticalRange();
      else
        HorizontalRange();
      break;
    case sp_Discrete:
      chkType->Hide();
      ListFrame();
      ListLayout();
      break;
    case sp_UserChoice:
      chkType->Show();
      UserChoiceFrame();
      VerticalRange();
      ListLayout();
      break;
  }
}

void TSelectPanel::ShowParts(TSelectStyle S) {
  chkType->SetVisible(S == sp_UserChoice);
  // chkType->Visible() was set on the line above. Exactly one of the two panels shows.
  bool Range = S == sp_Range || (chkType->Visible() && chkType->Checked());
  pnRange->SetVisible(Range);
  pnList->SetVisible(!Range);
}

// The shown panel and the hidden one take the same bounds below the caption.
void TSelectPanel::RangeFrame() {
  // A panel of 353 by 45 with a caption 13 high and bevel 1 gives Top 16 and a range panel of 348
  // by 26 at (2, 16).
  int Top = TextSize(*Font(), Caption()).cy + 3;
  int Bevel = pnRange->BevelWidth();
  pnRange->SetBounds(2, Top, Width() - 2 - Bevel - 2, Height() - Top - Bevel - 2);
  pnList->SetBounds(pnRange->Left(), pnRange->Top(), pnRange->Width(), pnRange->Height());
}

void TSelectPanel::ListFrame() {
  int Top = TextSize(*Font(), Caption()).cy + 3;
  int Bevel = pnList->BevelWidth();
  pnList->SetBounds(2, Top, Width() - 2 - Bevel - 2, Height() - Top - Bevel - 2);
  pnRange->SetBounds(pnList->Left(), pnList->Top(), pnList->Width(), pnList->Height());
}

void TSelectPanel::UserChoiceFrame() {
  // The box sits at x 16, one pixel below the group caption's height. The panels start 2 pixels
  // below the box's text.
  chkType->SetBounds(16, TextSize(*Font(), Caption()).cy + 1, chkType->Width(), chkType->Height());
  int Top = TextSize(*chkType->Font(), chkType->Caption()).cy + chkType->Top() + 2;
  // Chosen by UserChoice_, which ModeSwitch takes from the box before calling here.
  TPanel* Active = UserChoice_ ? pnRange : pnList;
  TPanel* Other = Active == pnRange ? pnList : pnRange;
  Active->SetBounds(2, Top, Width() - 2 - 2, Height() - Top - 2);
  Other->SetBounds(Active->Left(), Active->Top(), Active->Width(), Active->Height());
}

void TSelectPanel::HorizontalRange() {
  int W = pnRange->Width(), H = pnRange->Height();
  lblBegin->SetCaption(WordAt(*BeginWords_, 0));
  // The label is set at the offset that centres the edit in the panel's height; the edits and
  // buttons share that top.
  lblBegin->SetBounds(2, (H - edBegin->Height()) / 2, lblBegin->Width(), lblBegin->Height());
  int Top = lblBegin->Top();
  // Measured with its own word: the vertical layout's may be shorter, and
  // the end button would then run past the panel.
  lblFinal->SetCaption(WordAt(*FinalWords_, 0));
  // A range panel 346 wide with both words 14 wide leaves 312. With open buttons 23 wide it leaves
  // 262, so each edit is 130.
  int Free = W - lblBegin->Left() - lblBegin->Width() - 2 - lblFinal->Width() - 2;
  if (CanOpenWin_) Free -= btnBegin->Width() + 2 + btnFinal->Width() + 2;
  int EditWidth = Free / 2 - 1;
  edBegin->SetBounds(lblBegin->Left() + lblBegin->Width() + 1, Top, EditWidth, edBegin->Height());
  int EditRight = edBegin->Left() + edBegin->Width();
  if (CanOpenWin_) btnBegin->SetBounds(EditRight + 2, Top, btnBegin->Width(), btnBegin->Height());
  // Without buttons, the end word starts 4 pixels after the begin edit.
  int FinalLeft = CanOpenWin_ ? btnBegin->Left() + btnBegin->Width() + 2 : EditRight + 4;
  lblFinal->SetBounds(FinalLeft, Top, lblFinal->Width(), lblFinal->Height());
  edFinal->SetBounds(lblFinal->Left() + lblFinal->Width() + 2, Top, EditWidth, edFinal->Height());
  if (CanOpenWin_)
    btnFinal->SetBounds(edFinal->Left() + edFinal->Width() + 2, Top, btnFinal->Width(), btnFinal->Height());
}

void TSelectPanel::VerticalRange() {
  int W = pnRange->Width(), H = pnRange->Height();
  // A height of 80 with two edits 24 high gives a gap of 10: the begin row is at 10 and the end
  // row at 44.
  int Gap = (H - edBegin->Height() - edFinal->Height()) / 3;
  lblBegin->SetCaption(WordAt(*BeginWords_, 1));
  lblBegin->SetBounds(2, Gap, lblBegin->Width(), lblBegin->Height());
  // The edits stand one above the other after the wider word, so a longer
  // end word is not covered by its edit.
  lblFinal->SetCaption(WordAt(*FinalWords_, 1));
  int WordsWidth = std::max(lblBegin->Width(), lblFinal->Width());
  int EditLeft = lblBegin->Left() + WordsWidth + 2;
  int EditWidth = W - lblBegin->Left() - WordsWidth - 2;
  if (CanOpenWin_) EditWidth -= btnBegin->Width() + 2;
  edBegin->SetBounds(EditLeft, Gap, EditWidth, edBegin->Height());
  if (CanOpenWin_)
    btnBegin->SetBounds(edBegin->Left() + edBegin->Width() + 1, Gap, btnBegin->Width(), btnBegin->Height());
  int FinalTop = lblBegin->Top() + Gap + edBegin->Height();
  lblFinal->SetBounds(lblBegin->Left(), FinalTop, lblFinal->Width(), lblFinal->Height());
  edFinal->SetBounds(edBegin->Left(), FinalTop, EditWidth, edFinal->Height());
  if (CanOpenWin_) btnFinal->SetBounds(btnBegin->Left(), FinalTop, btnFinal->Width(), btnFinal->Height());
}

void TSelectPanel::ListLayout() {
  // The list fills the panel's height, and the three buttons stack in a column at its right.
  int Width = pnList->Width() - ListBox->Left() - btnList->Width() - 3;
  ListBox->SetBounds(ListBox->Left(), 0, Width, pnList->Height());
  btnList->SetBounds(ListBox->Width() + 2, ListBox->Top(), btnList->Width(), btnList->Height());
  btnDelete->SetBounds(btnList->Left(), btnList->Top() + btnList->Height(), btnDelete->Width(), btnDelete->Height());
  btnClear->SetBounds(btnList->Left(), btnDelete->Top() + btnDelete->Height(), btnClear->Width(),
                      btnClear->Height());
}

// --- mode, range and list ------------------------------------------------------------------

void TSelectPanel::TypeClick(TObject* /*Sender*/) {
  // The box's clicks change nothing outside sp_UserChoice.
  if (Style_ == sp_UserChoice) ModeSwitch();
}

// The box's accelerator toggles it without a click; the shown input and
// the saved value text would otherwise disagree with it.
bool TSelectPanel::DialogChar(char32_t Key) {
  bool Checked = chkType->Checked();
  bool Handled = TGroupBox::DialogChar(Key);
  // The mode is switched only when the box's state actually changed during the accelerator.
  if (Style_ == sp_UserChoice && chkType->Checked() != Checked) ModeSwitch();
  return Handled;
}

void TSelectPanel::ModeSwitch() {
  // UserChoice_ follows the box first, since UserChoiceFrame reads it.
  UserChoice_ = chkType->Checked();
  UserChoiceFrame();
  ShowParts(Style_);
  OnTypeClick(this);
}

void TSelectPanel::DoExit() {
  TidyRange();
  OnExit(this);
}

void TSelectPanel::TidyRange() {
  // A mask beginning with '!' leaves both texts untrimmed.
  if (edBegin->EditMask().empty() || edBegin->EditMask()[0] != '!') {
    edBegin->SetText(Trim(edBegin->Text()));
    edFinal->SetText(Trim(edFinal->Text()));
  }
  std::string Begin = edBegin->Text(), End = edFinal->Text();
  // Nothing is reordered while either side is empty.
  if (Begin.empty() || End.empty()) return;
  if (ValueType_ == vt_Float) {
    // A value left out stays as shown instead of becoming 0.0.
    for (TVexMaskEdit* Edit : {edBegin, edFinal})
      if (!Omitted(Edit->Text())) Edit->SetText(TidyFloatText(Edit->Text()));
    Begin = edBegin->Text();
    End = edFinal->Text();
  }
  // With vt_Number, a begin of "20" and an end of "5" become "5" and "20".
  if (!ExchangeWanted(Begin, End)) return;
  edBegin->SetText(End);
  edFinal->SetText(Begin);
}

// What the mask shows for nothing typed (the trimmed text written back
// shows it again), or the text that stands for an omitted value.
bool TSelectPanel::Omitted(const std::string& Text) const {
  // True for the mask's empty text, or for the Discard text when UseDiscard is on.
  return (!EmptyMaskText_.empty() && Text == EmptyMaskText_) || (UseDiscard_ && Trim(Text) == Discard_);
}

bool TSelectPanel::ExchangeWanted(const std::string& Begin, const std::string& End) const {
  bool Comparable = !Omitted(Begin) && !Omitted(End);
  switch (ValueType_) {
    case vt_String:
    // The texts are compared byte by byte, so a begin of "9" and an end of "10" are swapped.
    case vt_Time: return Comparable && Begin > End;
    // An empty masked or discarded text reads as 0 and would otherwise be
    // moved in front of a lone begin.
    case vt_Number: return Comparable && StrToInt64Def(Trim(Begin), 0) > StrToInt64Def(Trim(End), 0);
    case vt_Date:
      // Dates are reordered only with AutoChangeDateSite_, and as plain text under dt_NoneCare.
      if (!AutoChangeDateSite_ || !Comparable) return false;
      if (DateType_ == dt_NoneCare) return Begin > End;
      // A date that does not read gives 0, so it counts as the earliest.
      return ReadSelectDate(Begin, DateType_, DateSign_, EmptyMaskText_) >
             ReadSelectDate(End, DateType_, DateSign_, EmptyMaskText_);
    // A mask puts its blanks back into a tidied text; they are no part of the value.
    case vt_Float: return Comparable && ReadFloat(TidyFloatText(Begin)) > ReadFloat(TidyFloatText(End));
    // Texts of this type are never swapped.
    case vt_OtherMask: return false;
  }
  return false;
}

std::string TSelectPanel::DuplicateKey(TListItem* Row) const {
  // cd_CheckCase compares the caption as it is.
  return CheckDuplicate_ == cd_CaseInsensitive ? AnsiUpperCase(Row->Caption()) : Row->Caption();
}

void TSelectPanel::RemoveDuplicates() {
  if (CheckDuplicate_ == cd_None) return;
  auto Key = [this](TListItem* Row) { return DuplicateKey(Row); };
  TListItems* Rows = ListBox->Items();
  // Against every earlier row: case-insensitive sorting can put a
  // different-cased row between two equal ones. The keys seen are kept in
  // a set, as every added row runs this over the whole list.
  std::set<std::string> Seen;
  // The first row of each key is kept. With case-insensitive keys a, B, A and b, rows 2 and 3 are
  // deleted.
  std::vector<int> Repeated;
  for (int I = 0; I < Rows->Count(); ++I)
    if (!Seen.insert(Key(Rows->Item(I))).second) Repeated.push_back(I);
  // Rows are deleted from the back, so the indices still to be deleted stay valid.
  for (auto It = Repeated.rbegin(); It != Repeated.rend(); ++It) Rows->Item(*It)->Delete();
}

void TSelectPanel::ClearList() { ListBox->Items()->Clear(); }

void TSelectPanel::DeleteClick(TObject* /*Sender*/) {
  bool Accept = true;
  // OnDeleteClick receives btnDelete as sender and may cancel the deletion.
  OnDeleteClick(btnDelete, Accept);
  if (!Accept) return;
  TListItems* Rows = ListBox->Items();
  // Walks from the last row down, so each delete leaves the indices still to visit unchanged.
  for (int I = Rows->Count() - 1; I >= 0; --I)
    if (Rows->Item(I)->Selected()) Rows->Item(I)->Delete();
}

void TSelectPanel::ClearClick(TObject* /*Sender*/) {
  ClearList();
  // The list is focused after clearing, when it can be, before the event runs.
  if (ListBox->CanFocus()) ListBox->SetFocus();
  OnClearClick(btnClear);
}

void TSelectPanel::BeginClick(TObject* /*Sender*/) { RequestLookup(edBegin); }
void TSelectPanel::FinalClick(TObject* /*Sender*/) { RequestLookup(edFinal); }
void TSelectPanel::ListClick(TObject* /*Sender*/) { RequestLookup(ListBox); }

void TSelectPanel::RequestLookup(TWinControl* Target) {
  // The target is focused, when it can be, before the lookup request and the event.
  if (Target->CanFocus()) Target->SetFocus();
  SendF2Lookup(Target);
  OnOpenWinClick(this, Target);
}

void TSelectPanel::ListColumnClick(TObject* /*Sender*/, TListColumn* Column) {
  // Clicking the sort column again flips the direction; any other column starts ascending.
  if (Column->Index() == SortColumn_) {
    SortAscending_ = !SortAscending_;
  } else {
    SortColumn_ = Column->Index();
    SortAscending_ = true;
  }
  ListBox->AlphaSort();
}

void TSelectPanel::ListCompare(TObject* /*Sender*/, TListItem* A, TListItem* B, int /*Data*/, int& Result) {
  Result = CompareRows(A, B);
}

// By the sort column, then the caption, then column 1, each without regard to case.
// Sorting and placing rows compares often: captions are compared in place.
int TSelectPanel::CompareRows(TListItem* A, TListItem* B) const {
  // Sort column 2 compares column 2, then the caption, then column 1. Column 0 compares the
  // caption, then column 1. Column 1 compares column 1, then the caption. A descending sort
  // negates the result.
  int Keys[3] = {SortColumn_};
  int KeyCount = 1;
  if (SortColumn_ != 0) Keys[KeyCount++] = 0;
  if (SortColumn_ != 1) Keys[KeyCount++] = 1;
  int Result = 0;
  for (int K = 0; K < KeyCount && Result == 0; ++K) {
    const int Key = Keys[K];
    Result = Key == 0 ? AnsiCompareText(A->Caption(), B->Caption())
                      : AnsiCompareText(A->ColumnText(Key), B->ColumnText(Key));
  }
  return SortAscending_ ? Result : -Result;
}

void TSelectPanel::ListSelectItem(TObject* /*Sender*/, TListItem* Item, bool Selected) {
  // The list's item events are passed on with ListBox as sender.
  OnItemSelect(ListBox, Item, Item->Index(), Selected);
}

void TSelectPanel::ListChange(TObject* /*Sender*/, TListItem* Item, TItemChange Change) {
  OnItemChange(ListBox, Item, Change);
}

void TSelectPanel::ListChanging(TObject* /*Sender*/, TListItem* Item, TItemChange Change, bool& Allow) {
  OnItemChanging(ListBox, Item, Change, Allow);
}

// --- events of the parts --------------------------------------------------------------------

void TSelectPanel::PartKeyDown(TObject* Sender, Word& Key, TShiftState Shift) { OnKeyDown(Sender, Key, Shift); }
void TSelectPanel::PartKeyUp(TObject* Sender, Word& Key, TShiftState Shift) { OnKeyUp(Sender, Key, Shift); }
void TSelectPanel::PartKeyPress(TObject* Sender, char32_t& Key) { OnKeyPress(Sender, Key); }

// The list and the edits report as themselves in their own coordinates;
// any other part as the panel, in the panel's.
TObject* TSelectPanel::PointerSender(TObject* Part, int& X, int& Y) {
  // For any other part, the point is converted into panel coordinates.
  if (Part == ListBox || Part == edBegin || Part == edFinal) return Part;
  TPoint P = PanelPoint(Part, {X, Y});
  X = P.X;
  Y = P.Y;
  return this;
}

TPoint TSelectPanel::PanelPoint(TObject* Part, TPoint P) const {
  auto* Control = dynamic_cast<TControl*>(Part);
  // Converted through screen coordinates. A part that is not a control, null included, keeps its
  // point as given.
  return Control != nullptr ? ScreenToClient(Control->ClientToScreen(P)) : P;
}

void TSelectPanel::PartClick(TObject* Sender) {
  // Clicks carry no position; the zeros only feed PointerSender.
  int X = 0, Y = 0;
  TControl::OnClick(PointerSender(Sender, X, Y));
}

void TSelectPanel::PartDblClick(TObject* Sender) {
  int X = 0, Y = 0;
  TControl::OnDblClick(PointerSender(Sender, X, Y));
}

void TSelectPanel::PartMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
  TObject* From = PointerSender(Sender, X, Y);
  TControl::OnMouseDown(From, Button, Shift, X, Y);
}

void TSelectPanel::PartMouseMove(TObject* Sender, TShiftState Shift, int X, int Y) {
  TObject* From = PointerSender(Sender, X, Y);
  TControl::OnMouseMove(From, Shift, X, Y);
}

void TSelectPanel::PartMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
  TObject* From = PointerSender(Sender, X, Y);
  TControl::OnMouseUp(From, Button, Shift, X, Y);
}

// Drag and dock events of the parts always come from the panel, with their
// positions in its coordinates. A part takes a drop only as far as the
// panel's own handler does.

void TSelectPanel::PartStartDrag(TObject* /*Sender*/, TDragObject*& DragObject) { OnStartDrag(this, DragObject); }

void TSelectPanel::PartStartDock(TObject* /*Sender*/, TDragDockObject*& DragObject) {
  OnStartDock(this, DragObject);
}

void TSelectPanel::PartDragOver(TObject* Sender, TObject* Source, int X, int Y, TDragState State, bool& Accept) {
  TPoint P = PanelPoint(Sender, {X, Y});
  // Accept starts as whether OnDragOver is assigned, so without a handler nothing is accepted.
  Accept = OnDragOver.Assigned();
  OnDragOver(this, Source, P.X, P.Y, State, Accept);
}

void TSelectPanel::PartDragDrop(TObject* Sender, TObject* Source, int X, int Y) {
  TPoint P = PanelPoint(Sender, {X, Y});
  OnDragDrop(this, Source, P.X, P.Y);
}

// The end of a drag is placed on its target; an end without one has no place.
void TSelectPanel::PartEndDrag(TObject* /*Sender*/, TObject* Target, int X, int Y) {
  TPoint P = PanelPoint(Target, {X, Y});
  OnEndDrag(this, Target, P.X, P.Y);
}

void TSelectPanel::PartEndDock(TObject* /*Sender*/, TObject* Target, int X, int Y) {
  TPoint P = PanelPoint(Target, {X, Y});
  OnEndDock(this, Target, P.X, P.Y);
}

void TSelectPanel::PartDockOver(TObject* Sender, TDragDockObject* Source, int X, int Y, TDragState State,
                                bool& Accept) {
  TPoint P = PanelPoint(Sender, {X, Y});
  OnDockOver(this, Source, P.X, P.Y, State, Accept);
}

void TSelectPanel::PartDockDrop(TObject* Sender, TDragDockObject* Source, int X, int Y) {
  TPoint P = PanelPoint(Sender, {X, Y});
  OnDockDrop(this, Source, P.X, P.Y);
}

// The area goes out and comes back in the panel's coordinates.
void TSelectPanel::PartGetSiteInfo(TObject* Sender, TControl* Client, TRect& InfluenceRect, TPoint MousePos,
                                   bool& CanDock) {
  // O is the part's origin in panel coordinates. For a part at (2, 16), a rectangle at (0, 0) goes
  // out at (2, 16), and the handler's result is shifted back.
  TPoint O = PanelPoint(Sender, {0, 0});
  TRect Area{InfluenceRect.Left + O.X, InfluenceRect.Top + O.Y, InfluenceRect.Right + O.X,
             InfluenceRect.Bottom + O.Y};
  OnGetSiteInfo(this, Client, Area, {MousePos.X + O.X, MousePos.Y + O.Y}, CanDock);
  InfluenceRect = {Area.Left - O.X, Area.Top - O.Y, Area.Right - O.X, Area.Bottom - O.Y};
}

void TSelectPanel::PartUnDock(TObject* /*Sender*/, TControl* Client, TWinControl* NewTarget, bool& Allow) {
  OnUnDock(this, Client, NewTarget, Allow);
}

// --- value text -----------------------------------------------------------------------------

std::string TSelectPanel::RowsText() const {
  // A row "a" with sub-items "b" and "c" gives a, ValueSeparator, b, ValueSeparator, c, RowEnd; an
  // empty list gives an empty text.
  std::string Text;
  for (int I = 0; I < ListBox->Items()->Count(); ++I) {
    TListItem* Row = ListBox->Items()->Item(I);
    Text += Row->Caption();
    for (int K = 0; K < Row->SubItems()->Count(); ++K) Text += ValueSeparator + Row->SubItems()->Strings(K);
    Text += RowEnd;
  }
  return Text;
}

std::string TSelectPanel::ValueText() const {
  // As shown: a mask that does not save its literals must not lose them here.
  std::string Range = edBegin->EditText() + FieldSeparator + edFinal->EditText();
  // The text starts with the style's name and FieldSeparator. For a range it then holds the begin
  // and end texts split by FieldSeparator; for a list it holds RowsText.
  switch (Style_) {
    case sp_Range: return "sp_Range" + std::string(1, FieldSeparator) + Range;
    case sp_Discrete: return "sp_Discrete" + std::string(1, FieldSeparator) + RowsText();
    case sp_UserChoice:
      // sp_UserChoice adds "True" or "False" as a second field, following RangeActive, then the
      // range or the rows.
      if (RangeActive()) return "sp_UserChoice" + std::string(1, FieldSeparator) + "True" + FieldSeparator + Range;
      return "sp_UserChoice" + std::string(1, FieldSeparator) + "False" + FieldSeparator + RowsText();
  }
  return std::string();
}
