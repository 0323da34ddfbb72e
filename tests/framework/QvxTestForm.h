#pragma once

// A small job form derived from the condition form, as a job's own form
// is: it names the application server, takes host values [control, text],
// and records what the framework asks of it.

#include <string>
#include <vector>

#include "framework/BaseGene.h"

class TEdit;
class TSelectPanel;
class TMemo;
class TStringGrid;

class TfrmQvxTest : public TfrmBaseGene {
  TANDREL_CLASS(TfrmQvxTest, TfrmBaseGene)

  using TfrmBaseGene::TfrmBaseGene;
  ~TfrmQvxTest() override;

  static constexpr const char* ServerName = "ZedediRezevizS.dmZedediRezeviz";

  TEdit* edCode = nullptr;
  TMemo* meNote = nullptr;
  TStringGrid* grdLines = nullptr;
  TEdit* edLast = nullptr;
  TSelectPanel* spCode = nullptr;

  std::vector<std::string> Log;
  // What ApplyHostValues answers.
  bool AcceptHostValues = true;
  // Set to true when the form is destroyed.
  bool* DestroyedFlag = nullptr;

  void ConfigureConnection(TSocketConnection* Connection) override;
  bool ApplyHostValues(const Variant& Values) override;
  bool ExecuteForHost(int Mode) override;
  // Logs "F2 <control>", then does what the framework does.
  void F2Pressed(Word Key, TControl* Control) override;
  void TestOkClick(TObject* Sender);
};
