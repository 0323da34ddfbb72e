#pragma once

#include "platform/data/DBComboBox.h"

class TGSpeedButton;

// A data-aware combo box with its own lookup button ("F2Button", a flat
// glyph button owned by the combo) square at its right, ButtonSpacing
// pixels away. A click on the button raises OnDialog when it is assigned,
// else asks the combo's form for the F2 lookup of the combo.
class TOvBtnDBCombo : public TDBComboBox {
  TANDREL_CLASS(TOvBtnDBCombo, TDBComboBox)

  explicit TOvBtnDBCombo(TComponent* AOwner);

  // Nil once the button was freed.
  TGSpeedButton* F2Button() const { return F2Button_; }
  int ButtonSpacing() const { return ButtonSpacing_; }
  void SetButtonSpacing(int Value);
  int GlyphIndex() const { return GlyphIndex_; }
  void SetGlyphIndex(int Value);
  std::string ButtonHint() const;
  void SetButtonHint(const std::string& Value);

  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  void SetParent(TWinControl* AParent) override;
  void SetEnabled(bool Value) override;

  TNotifyEvent OnDialog;

 protected:
  void VisibleChanged() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  void PlaceButton();
  void ButtonClick(TObject* Sender);

  TGSpeedButton* F2Button_ = nullptr;
  int ButtonSpacing_ = 2;
  int GlyphIndex_ = 8;
};
