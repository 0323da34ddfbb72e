#pragma once

// A form read from ControlsTestForm.form, laid out as the job forms use the
// framework's controls, recording its lookup requests and events.

#include <string>
#include <vector>

#include "tests/controls/LookupForm.h"

class TDBLabel;
class TExtPageControl;
class TF2Button;
class TGSpeedButton;
class TMaskEdit;
class TOvBtnDBEdit;
class TOvEdit;
class TOvSpinEdit;
class TTabSheet;

class TControlsTestForm : public TLookupForm {
  TANDREL_CLASS(TControlsTestForm, TLookupForm)

  using TLookupForm::TLookupForm;

  TExtPageControl* pgOption = nullptr;
  TTabSheet* tsOption1 = nullptr;
  TTabSheet* tsHidden = nullptr;
  TTabSheet* tsOption2 = nullptr;
  TDBLabel* lblToday = nullptr;
  TF2Button* btnPrintDate = nullptr;
  TMaskEdit* edPrintDate = nullptr;
  TOvEdit* edCode = nullptr;
  TOvBtnDBEdit* edCustomer = nullptr;
  TOvSpinEdit* seCount = nullptr;
  TGSpeedButton* btnClear = nullptr;

  std::vector<std::string> Events;

  void edCustomerDialog(TObject* Sender);
  void seCountChange(TObject* Sender);
};
