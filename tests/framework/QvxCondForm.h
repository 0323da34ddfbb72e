#pragma once

// A small job form with conditions of its own, as a job's form has them: a
// date in a masked edit, a date range panel, a customer list panel and a
// check box, with their captions and values for the job parameters.

#include <string>
#include <vector>

#include "framework/BaseGene.h"

class TCheckBox;
class TMaskEdit;
class TEdit;
class TSelectPanel;

class TfrmQvxCond : public TfrmBaseGene {
  TANDREL_CLASS(TfrmQvxCond, TfrmBaseGene)

  using TfrmBaseGene::TfrmBaseGene;

  static constexpr const char* ServerName = "ZedediRezevizS.dmZedediRezeviz";
  static constexpr const char* Required = "meDate,spDate;;2,spCust,chkAll;N";

  TMaskEdit* meDate = nullptr;
  TSelectPanel* spDate = nullptr;
  TSelectPanel* spCust = nullptr;
  TCheckBox* chkAll = nullptr;
  TEdit* edNote = nullptr;

  std::vector<std::string> Log;
  // Leaves the value of this position unset (0: none).
  int SkipValue = 0;
  // Hands back a captions array of only the job's own conditions.
  bool ShortCaptions = false;

  void DefineJob() override;
  void ConfigureConnection(TSocketConnection* Connection) override;
  bool FillConditionCaptions(Variant& Captions, int Offset) override;
  bool FillConditionValues(Variant& Values, int Offset) override;
  void AfterRightsApplied() override;
  void F2Pressed(Word Key, TControl* Control) override;

  void CondOkClick(TObject* Sender);
  void meDateExit(TObject* Sender);
};
