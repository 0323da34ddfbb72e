#pragma once

#include <memory>
#include <string>
#include <vector>

#include "controls/BitCheckBox.h"
#include "env/LibStrs.h"
#include "platform/ui/ListView.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/Panels.h"

class TCustomLabel;
class TF2Button;
class TGSpeedButton;
class TSelectPanel;
class TStringList;
class TStrings;

// Names and order are stored in form resources and saved condition sets.
enum TSelectStyle { sp_Range, sp_Discrete, sp_UserChoice };
TANDREL_ENUM(TSelectStyle);
enum TValueType { vt_String, vt_Number, vt_Date, vt_Time, vt_Float, vt_OtherMask };
TANDREL_ENUM(TValueType);
// The date layouts of the helpers (env/LibStrs.h), published by name.
TANDREL_ENUM(TDateType);
enum TCheckDuplicate { cd_None, cd_CheckCase, cd_CaseInsensitive };
TANDREL_ENUM(TCheckDuplicate);

using TOpenWinClickEvent = TEvent<"TOpenWinClickEvent", TSelectPanel*, TObject*>;
using TDeleteClickEvent = TEvent<"TDeleteClickEvent", TObject*, bool&>;
using TStyleChangingEvent =
    TEvent<"TStyleChangingEvent", TObject*, TSelectStyle, TSelectStyle&, bool&>;
using TStyleChangeEvent = TEvent<"TStyleChangeEvent", TObject*, TSelectStyle, TSelectStyle>;
using TListViewSelectItemEvent =
    TEvent<"TListViewSelectItemEvent", TObject*, TListItem*, int, bool>;
using TListViewDataChangeEvent = TEvent<"TListViewDataChangeEvent", TObject*, TListItem*, TItemChange>;
using TListViewDataChangingEvent =
    TEvent<"TListViewDataChangingEvent", TObject*, TListItem*, TItemChange, bool&>;

// The date a range text stands for, as the panel compares dates: 0 (the
// zero date) when the text is empty, equals EmptyText (both trimmed), or is
// no possible date. A text of a year and a month reads as the month's first day.
double ReadSelectDate(const std::string& Text, TDateType DateType, const std::string& DateSign,
                      const std::string& EmptyText = std::string());

// The panel's list: report rows of a caption and sub-items.
class TVexListView : public TListView {
  TANDREL_CLASS(TVexListView, TListView)

  explicit TVexListView(TComponent* AOwner);
  ~TVexListView() override;

  bool ColumnsAutoSize() const { return ColumnsAutoSize_; }
  void SetColumnsAutoSize(bool Value) { ColumnsAutoSize_ = Value; }

  // Appends a row of Values (caption first), adding columns "Data1" ... as
  // needed and padding every row to the same number of sub-items; false
  // for no values or when anything failed (what was added stays).
  bool AddRow(const std::vector<std::string>& Values);
  // Each column as wide as its longest text (caption included) in "W"s.
  void AutoSizeColumns();

 protected:
  // A left press takes the focus first and goes on only when it got it.
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;

 private:
  struct TRowFacts;
  // Learns the facts of all rows afresh: pads them, removes duplicates,
  // sizes the columns.
  void SettleAllRows();
  // The same for one new row, from facts still current.
  void SettleNewRow(TListItem* Row);
  void SizeColumns();

  bool ColumnsAutoSize_ = true;
  // What AddRow knows of the rows; current while the list's Revision is
  // the one it noted, so a row added costs no walk over the others.
  std::unique_ptr<TRowFacts> Facts_;
};

// The panel's begin and end edits.
class TVexMaskEdit : public TMaskEdit {
  TANDREL_CLASS(TVexMaskEdit, TMaskEdit)

  explicit TVexMaskEdit(TComponent* AOwner);

  // While set, changes of the text raise no OnChange.
  bool ChangeSuppressed() const { return ChangeSuppressed_; }
  void SetChangeSuppressed(bool Value) { ChangeSuppressed_ = Value; }

 protected:
  void Change() override;

 private:
  bool ChangeSuppressed_ = false;
};

// The panel's range/list switch.
class TVexCheckBox : public TBitCheckBox {
  TANDREL_CLASS(TVexCheckBox, TBitCheckBox)

  explicit TVexCheckBox(TComponent* AOwner);
};

// A group box that asks for one condition as a range (begin and end edits)
// or as a list of single values, with F2 lookup buttons beside each, and,
// in sp_UserChoice, a check box that switches between the two.
class TSelectPanel : public TGroupBox {
  TANDREL_CLASS(TSelectPanel, TGroupBox)

  explicit TSelectPanel(TComponent* AOwner);
  ~TSelectPanel() override;

  bool AutoChangeDateSite() const { return AutoChangeDateSite_; }
  void SetAutoChangeDateSite(bool Value) { AutoChangeDateSite_ = Value; }
  TStrings* BeginWords() const;
  void SetBeginWords(TStrings* Value);
  bool ColumnsAutoSize() const;
  void SetColumnsAutoSize(bool Value);
  bool CanOpenWin() const { return CanOpenWin_; }
  void SetCanOpenWin(bool Value);
  TCheckDuplicate CheckDuplicate() const { return CheckDuplicate_; }
  void SetCheckDuplicate(TCheckDuplicate Value);
  TStrings* ChildHints() const;
  void SetChildHints(TStrings* Value);
  TStrings* ColumnCaptions() const;
  void SetColumnCaptions(TStrings* Value);
  TListColumns* Columns() const;
  void SetColumns(TListColumns* Value);
  TDateType DateType() const { return DateType_; }
  void SetDateType(TDateType Value) { DateType_ = Value; }
  const std::string& DateSign() const { return DateSign_; }
  void SetDateSign(const std::string& Value) { DateSign_ = Value; }
  const std::string& Discard() const { return Discard_; }
  void SetDiscard(const std::string& Value) { Discard_ = Value; }
  const std::string& EditMask() const { return EditMask_; }
  void SetEditMask(const std::string& Value);
  TStrings* FinalWords() const;
  void SetFinalWords(TStrings* Value);
  int GlyphIndex() const { return GlyphIndex_; }
  void SetGlyphIndex(int Value);
  const std::string& HintWord() const { return HintWord_; }
  void SetHintWord(const std::string& Value);
  bool HideSelection() const;
  void SetHideSelection(bool Value);
  TListItems* Items() const;
  void SetItems(TListItems* Value);
  int OtherHeight() const { return OtherHeight_; }
  void SetOtherHeight(int Value) { OtherHeight_ = Value; }
  int OtherWidth() const { return OtherWidth_; }
  void SetOtherWidth(int Value) { OtherWidth_ = Value; }
  bool ShowColumnHeader() const;
  void SetShowColumnHeader(bool Value);
  bool SortListBox() const;
  void SetSortListBox(bool Value);
  TSelectStyle Style() const { return Style_; }
  void SetStyle(TSelectStyle Value);
  bool UseDiscard() const { return UseDiscard_; }
  void SetUseDiscard(bool Value) { UseDiscard_ = Value; }
  bool UserChoice() const { return UserChoice_; }
  void SetUserChoice(bool Value);
  bool UseVertical() const { return UseVertical_; }
  void SetUseVertical(bool Value);
  TValueType ValueType() const { return ValueType_; }
  void SetValueType(TValueType Value) { ValueType_ = Value; }

  // What edBegin shows when empty under EditMask; empty without a mask.
  const std::string& EmptyMaskText() const { return EmptyMaskText_; }
  // The range is what the user enters now: sp_Range, or sp_UserChoice with
  // chkType checked.
  bool RangeActive() const;
  // The content as one text for the saved condition sets (style name, then
  // the range as shown, mask literals included, or the rows, separated by 0x03).
  std::string ValueText() const;
  // The rows in list order, each ending with 0x04, values split by 0x01.
  std::string RowsText() const;
  // Removes rows whose caption repeats an earlier one's, as CheckDuplicate says.
  void RemoveDuplicates();
  // What RemoveDuplicates compares of a row.
  std::string DuplicateKey(TListItem* Row) const;
  // Empties the list; the columns stay.
  void ClearList();

  void SetFocus() override;
  void SetEnabled(bool Value) override;

  // The parts, in creation order.
  TVexCheckBox* chkType = nullptr;
  TPanel* pnRange = nullptr;
  TCustomLabel* lblBegin = nullptr;
  TVexMaskEdit* edBegin = nullptr;
  TF2Button* btnBegin = nullptr;
  TCustomLabel* lblFinal = nullptr;
  TVexMaskEdit* edFinal = nullptr;
  TF2Button* btnFinal = nullptr;
  TPanel* pnList = nullptr;
  TF2Button* btnList = nullptr;
  TGSpeedButton* btnDelete = nullptr;
  TGSpeedButton* btnClear = nullptr;
  TVexListView* ListBox = nullptr;

  TOpenWinClickEvent OnOpenWinClick;
  TNotifyEvent OnClearClick;
  TDeleteClickEvent OnDeleteClick;
  TNotifyEvent OnTypeClick;
  TStyleChangingEvent OnStyleChanging;
  TStyleChangeEvent OnStyleChange;
  // The panel's own: for the panel as a whole, not the group box's window.
  TNotifyEvent OnExit;
  TKeyEvent OnKeyDown;
  TKeyEvent OnKeyUp;
  TKeyPressEvent OnKeyPress;
  TListViewSelectItemEvent OnItemSelect;
  TListViewDataChangeEvent OnItemChange;
  TListViewDataChangingEvent OnItemChanging;

 protected:
  void DoExit() override;
  void BoundsChanged() override;
  void FontChanged() override;
  void Loaded() override;
  // chkType's accelerator switches the mode as a click does.
  bool DialogChar(char32_t Key) override;

 private:
  void CreateParts();
  void LayoutParts();
  void LayoutStyle(TSelectStyle S);
  void RangeFrame();
  void ListFrame();
  void UserChoiceFrame();
  void HorizontalRange();
  void VerticalRange();
  void ListLayout();
  void SizeTypeBox();
  void ShowParts(TSelectStyle S);
  void ExchangeShapes();
  void ModeSwitch();
  bool Loading() const;
  void ApplyHints();
  void ApplyColumnCaptions();
  void WordsChanged();
  // The entry of a words list a layout shows.
  std::string WordAt(const TStringList& Words, int Index) const;
  void AssignWords(TStringList& Words, TStrings* Value, TCustomLabel* Label);
  void TidyRange();
  bool Omitted(const std::string& Text) const;
  bool ExchangeWanted(const std::string& Begin, const std::string& End) const;
  void RequestLookup(TWinControl* Target);
  int CompareRows(TListItem* A, TListItem* B) const;

  // Handlers of the parts.
  void TypeClick(TObject* Sender);
  void BeginClick(TObject* Sender);
  void FinalClick(TObject* Sender);
  void ListClick(TObject* Sender);
  void DeleteClick(TObject* Sender);
  void ClearClick(TObject* Sender);
  void ListColumnClick(TObject* Sender, TListColumn* Column);
  void ListCompare(TObject* Sender, TListItem* A, TListItem* B, int Data, int& Result);
  void ListSelectItem(TObject* Sender, TListItem* Item, bool Selected);
  void ListChange(TObject* Sender, TListItem* Item, TItemChange Change);
  void ListChanging(TObject* Sender, TListItem* Item, TItemChange Change, bool& Allow);
  void PartKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  void PartKeyUp(TObject* Sender, Word& Key, TShiftState Shift);
  void PartKeyPress(TObject* Sender, char32_t& Key);
  void PartClick(TObject* Sender);
  void PartDblClick(TObject* Sender);
  void PartMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void PartMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
  void PartMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  // The sender and position a part's pointer event reports to the panel's owner.
  TObject* PointerSender(TObject* Part, int& X, int& Y);
  // A point of Part's client area in the panel's client coordinates; P itself
  // when Part is no control.
  TPoint PanelPoint(TObject* Part, TPoint P) const;
  void PartStartDrag(TObject* Sender, TDragObject*& DragObject);
  void PartStartDock(TObject* Sender, TDragDockObject*& DragObject);
  void PartDragOver(TObject* Sender, TObject* Source, int X, int Y, TDragState State, bool& Accept);
  void PartDragDrop(TObject* Sender, TObject* Source, int X, int Y);
  void PartEndDrag(TObject* Sender, TObject* Target, int X, int Y);
  void PartEndDock(TObject* Sender, TObject* Target, int X, int Y);
  void PartDockOver(TObject* Sender, TDragDockObject* Source, int X, int Y, TDragState State, bool& Accept);
  void PartDockDrop(TObject* Sender, TDragDockObject* Source, int X, int Y);
  void PartGetSiteInfo(TObject* Sender, TControl* Client, TRect& InfluenceRect, TPoint MousePos, bool& CanDock);
  void PartUnDock(TObject* Sender, TControl* Client, TWinControl* NewTarget, bool& Allow);

  std::unique_ptr<TStringList> BeginWords_;
  std::unique_ptr<TStringList> FinalWords_;
  std::unique_ptr<TStringList> ChildHints_;
  std::unique_ptr<TStringList> ColumnCaptions_;
  bool AutoChangeDateSite_ = true;
  bool CanOpenWin_ = true;
  TCheckDuplicate CheckDuplicate_ = cd_None;
  TDateType DateType_ = dt_NoneCare;
  std::string DateSign_ = "/";
  std::string Discard_;
  std::string EditMask_;
  std::string EmptyMaskText_;
  int GlyphIndex_ = 8;
  std::string HintWord_;
  int OtherHeight_ = 105;
  int OtherWidth_ = 200;
  TSelectStyle Style_ = sp_Range;
  bool UseDiscard_ = false;
  bool UserChoice_ = true;
  bool UseVertical_ = false;
  TValueType ValueType_ = vt_String;
  int SortColumn_ = 0;
  bool SortAscending_ = true;
  bool Building_ = true;
};
