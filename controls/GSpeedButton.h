#pragma once

#include "platform/ui/Buttons.h"

// A speed button whose picture is chosen by number from the suite's bitmap
// library (Tarnick). A number the library has no picture for stays visible
// as the caption.
class TGSpeedButton : public TSpeedButton {
  TANDREL_CLASS(TGSpeedButton, TSpeedButton)

  explicit TGSpeedButton(TComponent* AOwner);

  int GlyphIndex() const { return GlyphIndex_; }
  // 0 or a number above the library's highest clears the picture; a
  // picture that cannot be loaded is reported in an error box.
  void SetGlyphIndex(int Value);
  // Kept for the forms' resources; the button does not use it.
  int HintIndex() const { return HintIndex_; }
  void SetHintIndex(int Value) { HintIndex_ = Value; }

 private:
  int GlyphIndex_ = 0;
  int HintIndex_ = 0;
};
