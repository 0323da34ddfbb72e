#pragma once

#include <string>

#include "platform/components/Component.h"
#include "platform/rtti/Events.h"

class TGSpeedButton;
class TWinControl;

// A control of class Base with its own lookup button ("F2Button", a flat
// glyph button owned by the control) square at its right, ButtonSpacing
// pixels away; the button follows the control's parent, enabled state and
// visibility. A click on the button raises OnDialog when it is assigned,
// else asks the control's form for the F2 lookup of the control.
template <class Base>
class TLookupButtonHost : public Base {
 public:
  explicit TLookupButtonHost(TComponent* AOwner);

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
