#pragma once

#include "platform/ui/PageControl.h"

// A page control that draws its own tabs: the active one bold on the
// active-caption colours, the others on the inactive-caption colours,
// unless OnDrawTab draws them.
class TExtPageControl : public TPageControl {
  TANDREL_CLASS(TExtPageControl, TPageControl)

  explicit TExtPageControl(TComponent* AOwner);

 protected:
  void DrawTab(int TabIndex, const TRect& Rect, bool Active) override;
};
