/*
 * Draws page tabs itself. The constructor turns on owner drawing, and DrawTab either hands each
 * tab to OnDrawTab or fills it with caption colours and centres the page's caption.
 */
#include "controls/ExtPageControl.h"

#include "platform/graphics/Canvas.h"
#include "platform/rtti/Publish.h"

TANDREL_PUBLISH(TExtPageControl) {}

TExtPageControl::TExtPageControl(TComponent* AOwner) : TPageControl(AOwner) { SetOwnerDraw(true); }

void TExtPageControl::DrawTab(int TabIndex, const TRect& Rect, bool Active) {
  if (OnDrawTab.Assigned()) {
    OnDrawTab(this, TabIndex, Rect, Active);
    return;
  }
  TCanvas* C = Canvas();
  TRect R = Rect;
  TFontStyles Style = C->Font()->Style();
  if (Active) {
    // The active tab fills 2 pixels inside its rectangle; inactive tabs fill fully and push their
    // text 2 pixels down.
    R = {R.Left + 2, R.Top + 2, R.Right - 2, R.Bottom - 2};
    C->Font()->SetColor(clCaptionText);
    Style.Include(fsBold);
    C->Brush()->SetColor(clActiveCaption);
  } else {
    C->Font()->SetColor(clInactiveCaptionText);
    Style.Exclude(fsBold);
    C->Brush()->SetColor(clInactiveCaption);
  }
  C->Font()->SetStyle(Style);
  C->Brush()->SetStyle(bsSolid);
  C->FillRect(R);
  if (!Active) R.Top += 2;
  TTabSheet* Page = PageOfTab(TabIndex);
  // A tab with no page keeps its fill but gets no text.
  if (Page == nullptr) return;
  C->Brush()->SetStyle(bsClear);
  C->DrawText(Page->Caption(), R, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}
