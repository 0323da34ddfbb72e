/*
 * Routes WM_F2LOOKUP messages to WMF2Lookup, which records each request's control and WParam in
 * Lookups.
 */
#include "tests/controls/LookupForm.h"

#include "controls/F2Lookup.h"
#include "platform/rtti/Publish.h"

TANDREL_PUBLISH(TLookupForm) {}

TANDREL_BEGIN_MESSAGE_MAP(TLookupForm)
  TANDREL_MESSAGE_HANDLER(WM_F2LOOKUP, WMF2Lookup)
TANDREL_END_MESSAGE_MAP

void TLookupForm::WMF2Lookup(TMessage& Message) {
  Lookups.push_back({F2LookupControl(Message), Message.WParam});
}
