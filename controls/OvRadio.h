#pragma once

#include <memory>
#include <vector>

#include "platform/ui/CheckBox.h"
#include "platform/ui/Panels.h"

class TBitmap;
class TCanvas;
class TStrings;
class TStringList;
class TOvRadioGroup;

// A radio button whose caption it paints itself over the native one, in its
// own font and colour (also when disabled). Checking it unchecks every other
// TOvRadioButton of the same parent, group buttons included, and no radio
// button of another kind.
class TOvRadioButton : public TRadioButton {
  TANDREL_CLASS(TOvRadioButton, TRadioButton)

  explicit TOvRadioButton(TComponent* AOwner);
  ~TOvRadioButton() override;

  // Where the caption starts after the circle, by the font's point size.
  static int CaptionOffset(int PointSize);

  // The picture the caption is painted on, bound to this control.
  TCanvas* Canvas();
  // The native paint, then the caption over it.
  void Repaint() override;

  // taLeftJustify puts the caption left of the circle; a change recreates
  // the window.
  void SetAlignment(TAlignment Value);
  void SetEnabled(bool Value) override;

 protected:
  bool SharesGroupWith(const TControl* Sibling) const override;
  void Ctl3DChanged() override;
  virtual void PaintCaption();

 private:
  void RecreateWnd();

  std::unique_ptr<TBitmap> Surface_;
};

// One button of a TOvRadioGroup, made and freed by the group (never read
// from a form resource). Its clicks are the group's; its keys go on to the
// group after its own handling.
class TOvGroupButton : public TOvRadioButton {
  TANDREL_CLASS(TOvGroupButton, TOvRadioButton)

  explicit TOvGroupButton(TOvRadioGroup* Group);
  ~TOvGroupButton() override;

  TOvRadioGroup* Group() const { return Group_; }
  void DblClick() override;

 protected:
  void Toggle() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(char32_t& Key) override;

 private:
  // Runs a click or double click once at a time; a failure goes to the
  // application's exception handler.
  template <class Fn>
  void Notify(Fn&& Action);

  TOvRadioGroup* Group_;
  bool InClick_ = false;
  // Set while a click runs: the group's click may drop this button's item,
  // and the button must not touch itself once freed.
  bool* FreedInClick_ = nullptr;
};

// A group box with one TOvGroupButton per line of Items, laid out in
// Columns; ItemIndex is the checked one (-1: none).
class TOvRadioGroup : public TGroupBox {
  TANDREL_CLASS(TOvRadioGroup, TGroupBox)

  explicit TOvRadioGroup(TComponent* AOwner);
  ~TOvRadioGroup() override;

  TStrings* Items() const;
  void SetItems(TStrings* Value);
  // Limited to -1 .. the last button; checking the new button runs OnClick.
  int ItemIndex() const { return ItemIndex_; }
  void SetItemIndex(int Value);
  // 1 to 16; other values are limited to that range.
  int Columns() const { return Columns_; }
  void SetColumns(int Value);

  int ButtonCount() const { return static_cast<int>(Buttons_.size()); }
  TOvGroupButton* Buttons(int Index) const;

  // Whether the user may change the choice.
  virtual bool CanModify() const { return true; }

  void SetEnabled(bool Value) override;

 protected:
  void Loaded() override;
  void BoundsChanged() override;
  void FontChanged() override;

 private:
  friend class TOvGroupButton;

  void ItemsChange(TStrings* Sender);
  void UpdateButtons();
  void SetButtonCount(int Value);
  void ArrangeButtons();
  void ButtonClick(TObject* Sender);
  void ButtonKeyDown(Word& Key, TShiftState Shift) { KeyDown(Key, Shift); }
  void ButtonKeyPress(char32_t& Key) { KeyPress(Key); }

  std::unique_ptr<TStringList> Items_;
  std::vector<TOvGroupButton*> Buttons_;
  int ItemIndex_ = -1;
  int Columns_ = 1;
  // While the buttons are brought up to date, their clicks are not the user's.
  bool Updating_ = false;
};
