/*
 * Loads a numbered picture from the Tarnick library into the speed button's glyph. The number is
 * kept as the caption until a picture replaces it.
 */
#include "controls/GSpeedButton.h"

#include "platform/core/SysUtils.h"
#include "platform/graphics/Bitmap.h"
#include "platform/rtti/Publish.h"
#include "platform/ui/Dialogs.h"
#include "suite/libs/tarnick/Tarnick.h"

TANDREL_PUBLISH(TGSpeedButton) {
  Info.Property("GlyphIndex", &TGSpeedButton::GlyphIndex, &TGSpeedButton::SetGlyphIndex);
  Info.Property("HintIndex", &TGSpeedButton::HintIndex, &TGSpeedButton::SetHintIndex);
}

TGSpeedButton::TGSpeedButton(TComponent* AOwner) : TSpeedButton(AOwner) {}

void TGSpeedButton::SetGlyphIndex(int Value) {
  if (Value == GlyphIndex_) return;
  GlyphIndex_ = Value;
  // The number shows until a picture replaces it.
  SetCaption(IntToStr(Value));
  if (Value == 0 || Value > GetMaxBmpID()) {
    SetGlyph(nullptr);
    return;
  }
  bool Loaded = false;
  try {
    // Exceptions thrown by LoadBmp count as a picture that was not loaded.
    Loaded = LoadBmp(Glyph(), Value);
  } catch (const std::exception&) {
    Loaded = false;
  }
  if (Loaded && !Glyph()->Empty()) {
    SetCaption("");
    // Frames follow from width over height, so a 48x16 picture gives 3.
    SetNumGlyphs(Glyph()->Width() / Glyph()->Height());
    Invalidate();
    return;
  }
  // The old picture would belong to another number.
  SetGlyph(nullptr);
  MessageDlg("读取 BMP 发生错误", mtError, {mbOK});
}
