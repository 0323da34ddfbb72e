#pragma once

#include "platform/rtti/Publish.h"
#include "platform/ui/PublishControls.h"

// The published properties of a control with a lookup button
// (LookupButton.h), for the TANDREL_PUBLISH of each such class.
template <class T>
void PublishLookupButtonProperties(TClassBuilder<T>& Info) {
  Info.Property("ButtonSpacing", &T::ButtonSpacing, &T::SetButtonSpacing);
  Info.Property("GlyphIndex", &T::GlyphIndex, &T::SetGlyphIndex);
  Info.Property("ButtonHint", &T::ButtonHint, &T::SetButtonHint);
  PublishMember(Info, "OnDialog", &T::OnDialog);
}
