#pragma once

#include <string>

#include "framework/BaseBatchCF.h"

class TComboBox;
class TEdit;
class TF2Button;
class TGroupBox;
class TLabel;
class TMaskEdit;
class TSelectPanel;

// The sales-return transfer job form: one condition, the sales-return
// document number in me01 (a document type of 4 characters and a serial
// number of 11), with its F2 lookup and its existence check. Running the
// job is the batch form's; the transfer itself is the job's server library's.
class TfrmQvxb27 : public TfrmBaseBatch {
  TANDREL_CLASS(TfrmQvxb27, TfrmBaseBatch)

  using TfrmBaseBatch::TfrmBaseBatch;

  // Type, "-", serial number; letters and digits, every position optional.
  static constexpr const char* DocumentMask = "!aaaa-aaaaaaaaaaa;0; ";
  static constexpr int TypeWidth = 4;
  static constexpr int NumberWidth = 11;

  // --- components ---------------------------------------------------------
  TLabel* lbl01 = nullptr;
  TMaskEdit* me01 = nullptr;
  TF2Button* F2Button2 = nullptr;
  // Kept on the form for later use; not conditions of the job.
  TGroupBox* GroupBox1 = nullptr;
  TSelectPanel* sp01 = nullptr;
  TLabel* lbl02 = nullptr;
  TEdit* ed02 = nullptr;
  TF2Button* F2Button1 = nullptr;
  TLabel* lbl03 = nullptr;
  TComboBox* cbo03 = nullptr;

  // --- template hooks -------------------------------------------------------
  // Refuses to send a document the existence check does not find (checked
  // now when its text changed since the last check).
  bool BuildJobParams() override;
  void DefineJob() override;
  bool Initialize(const Variant& Params) override;
  bool FillConditionCaptions(Variant& Captions, int Offset) override;
  bool FillConditionValues(Variant& Values, int Offset) override;
  // [control name, text]: true when the form has a control of that name. A
  // masked edit takes the text only when its mask keeps it as given.
  bool ApplyHostValues(const Variant& Values) override;
  void AfterApplyValue(TControl* Control, const std::string& Value) override;
  void F2Pressed(Word Key, TControl* Control) override;

  // --- handlers bound in the form resource --------------------------------------
  // The existence check of the typed document.
  void me01Exit(TObject* Sender);
  void ed02Exit(TObject* Sender);

 private:
  // The run handling clears ValidationFailed before it sends the job, so
  // the last check's text and outcome are kept here.
  bool DocumentAccepted();
  // The lookup window's pick written into me01; a pick that is no row of
  // type and number, or that the mask cannot show as it is, changes nothing.
  void LookupDocument();
  bool ShowDocument(const Variant& Row);
  void RefuseDocument();

  std::string CheckedDocument;
  bool DocumentFound = false;
};
