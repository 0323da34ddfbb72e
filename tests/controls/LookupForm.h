#pragma once

// A shown form for the controls tests that records the F2 lookup requests
// it is sent, as the job forms answer them; controls are added to it and
// freed with it.

#include <string>
#include <vector>

#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"
#include "platform/ui/HeadlessWidgetSet.h"

struct TLookupRequest {
  TControl* Control = nullptr;
  WPARAM WParam = 0;
  friend bool operator==(const TLookupRequest&, const TLookupRequest&) = default;
};

class TLookupForm : public TForm {
  TANDREL_CLASS(TLookupForm, TForm)

  using TForm::TForm;

  std::vector<TLookupRequest> Lookups;

  template <class T>
  T* Add(TWinControl* Parent = nullptr) {
    T* Control = new T(this);
    Control->SetParent(Parent != nullptr ? Parent : this);
    return Control;
  }

 protected:
  TANDREL_MESSAGE_MAP

 private:
  void WMF2Lookup(TMessage& Message);
};

// A fresh headless widgetset and a shown lookup form of class T, freed at the end.
template <class T = TLookupForm>
class TShownForm {
 public:
  TShownForm() {
    THeadlessDriver::Reset();
    Form = CreateForm<T>(nullptr);
    Form->Show();
  }
  ~TShownForm() {
    Form->Free();
    Application().ProcessMessages();
  }
  TShownForm(const TShownForm&) = delete;
  TShownForm& operator=(const TShownForm&) = delete;

  T* Form = nullptr;
};
