#pragma once

#include <memory>

#include "platform/core/Automation.h"

class TManagerSession;

// The manager's lookup-window object: F2GetData shows the matching rows of a
// lookup in a list to pick from, ShowInputDay a calendar, GetPhrase the
// user's phrases. Each is a modal dialog of the platform; without a person
// the headless widgetset's modal-form callback plays the user.
class TSuiteLookupWindow : public TAutoObject {
 public:
  explicit TSuiteLookupWindow(std::shared_ptr<TManagerSession> Session);

 private:
  Variant F2GetData(TDispArgs& Args);
  Variant ShowInputDay(TDispArgs& Args);
  Variant GetPhrase(TDispArgs& Args);

  std::shared_ptr<TManagerSession> Session_;
};
