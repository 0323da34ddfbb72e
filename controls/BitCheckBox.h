#pragma once

#include <memory>

#include "platform/ui/CheckBox.h"
#include "platform/ui/Controls.h"

class TBitmap;

// A check box drawn entirely by itself: one bitmap a state (the built-in
// "CHECKED", "UNCHECKED" and "GRAYED" pictures unless others are given),
// each with one frame, or two when the second is the disabled picture.
// A click toggles it and runs OnClick; its accelerator toggles it without.
class TBitCheckBox : public TCustomControl {
  TANDREL_CLASS(TBitCheckBox, TCustomControl)

  explicit TBitCheckBox(TComponent* AOwner);
  ~TBitCheckBox() override;

  // taRightJustify: the box at the left and the caption after it;
  // taLeftJustify: the caption at the left and the box at the right edge.
  TAlignment Alignment() const { return Alignment_; }
  void SetAlignment(TAlignment Value);
  // Clicks pass through the grayed state.
  bool AllowGrayed() const { return AllowGrayed_; }
  void SetAllowGrayed(bool Value) { AllowGrayed_ = Value; }
  bool Checked() const { return State_ == cbChecked; }
  void SetChecked(bool Value) { SetState(Value ? cbChecked : cbUnchecked); }
  // Changing the state repaints; it runs no OnClick.
  TCheckBoxState State() const { return State_; }
  void SetState(TCheckBoxState Value);

  // The pictures are copied in; nil puts the built-in one back with one frame.
  // A picture whose width is a whole multiple of its height gets that many
  // frames (one or two).
  TBitmap* CheckedGlyph() const { return Glyphs_[cbChecked].get(); }
  void SetCheckedGlyph(TBitmap* Value) { SetGlyph(cbChecked, Value); }
  TBitmap* UncheckedGlyph() const { return Glyphs_[cbUnchecked].get(); }
  void SetUncheckedGlyph(TBitmap* Value) { SetGlyph(cbUnchecked, Value); }
  TBitmap* GrayedGlyph() const { return Glyphs_[cbGrayed].get(); }
  void SetGrayedGlyph(TBitmap* Value) { SetGlyph(cbGrayed, Value); }
  // Frames in a picture: 1 (normal) or 2 (normal, disabled); other values
  // are limited to that range.
  int CheckedNumGlyphs() const { return NumGlyphs_[cbChecked]; }
  void SetCheckedNumGlyphs(int Value) { SetNumGlyphs(cbChecked, Value); }
  int UncheckedNumGlyphs() const { return NumGlyphs_[cbUnchecked]; }
  void SetUncheckedNumGlyphs(int Value) { SetNumGlyphs(cbUnchecked, Value); }
  int GrayedNumGlyphs() const { return NumGlyphs_[cbGrayed]; }
  void SetGrayedNumGlyphs(int Value) { SetNumGlyphs(cbGrayed, Value); }

  // Unchecked goes grayed (with AllowGrayed) or checked; checked goes
  // unchecked; grayed goes checked.
  virtual void Toggle();
  // Toggles, runs OnClick, then takes the focus when it can.
  void Click() override;

  void SetText(const std::string& Value) override;
  void SetEnabled(bool Value) override;
  // It takes no double clicks: the second press of one is a press like the
  // first, so a double click toggles twice.
  void WndProc(TMessage& Message) override;

 protected:
  void Paint() override;
  void KeyPress(char32_t& Key) override;
  bool DialogChar(char32_t Key) override;
  void DoEnter() override;
  void DoExit() override;
  void FontChanged() override;
  void Ctl3DChanged() override;

 private:
  void SetGlyph(TCheckBoxState Which, TBitmap* Value);
  void SetNumGlyphs(TCheckBoxState Which, int Value);
  void LoadBuiltInGlyph(TCheckBoxState Which);
  void GlyphChanged(TObject* Sender);
  void PaintCaption(TCanvas* Canvas, int FrameWidth);

  TAlignment Alignment_ = taRightJustify;
  bool AllowGrayed_ = false;
  TCheckBoxState State_ = cbUnchecked;
  // Indexed by TCheckBoxState.
  std::unique_ptr<TBitmap> Glyphs_[3];
  int NumGlyphs_[3] = {1, 1, 1};
};
