#pragma once

#include <string>

#include "framework/BaseOpt.h"

class TBitBtn;
class TBitCheckBox;
class TOvADOConnection;
class TOvADOQuery;

// The base of every batch job form. Background processing is the inherited
// OK button (the job queued with Request). Direct processing, btnQuery,
// registers the job with Request1 and runs it at once, in-process when the
// application server is local, else on the server; then it writes the
// completion alerts the job's workflow asks for into the result database
// (ADO1) and reports the outcome with UpdateStatus1. Every batch job has
// the log switch chkLog among its conditions, before the print date.
class TfrmBaseBatch : public TfrmBaseOpt {
  TANDREL_CLASS(TfrmBaseBatch, TfrmBaseOpt)

  explicit TfrmBaseBatch(TComponent* AOwner);
  ~TfrmBaseBatch() override;

  // --- components ---------------------------------------------------------
  TBitBtn* btnQuery = nullptr;
  TBitCheckBox* chkLog = nullptr;
  // The result database, connected at the first direct run and kept.
  TOvADOConnection* ADO1 = nullptr;
  TOvADOQuery* Query2 = nullptr;
  TOvADOQuery* Query3 = nullptr;

  // --- form state -----------------------------------------------------------
  // A direct run ends with its completion message.
  bool ShowCompletion = false;

  // --- template hooks ---------------------------------------------------------
  void DefineJob() override;
  bool FillConditionCaptions(Variant& Captions, int Offset) override;
  bool FillConditionValues(Variant& Values, int Offset) override;
  // btnQuery serves only a local application server, and only a program
  // whose registration allows direct runs.
  bool Initialize(const Variant& Params) override;
  // Mode 5 runs direct processing, whatever btnQuery's state; every mode
  // then closes the form.
  bool ExecuteForHost(int Mode) override;

  // --- handlers bound in the form resource --------------------------------------
  // After the inherited one, btnQuery takes its picture.
  void FormCreate(TObject* Sender);
  // A close asked for while a direct run lets messages through waits for
  // the run's end: the form must outlive the run.
  void FormClose(TObject* Sender, TCloseAction& Action);
  void btnQueryClick(TObject* Sender);
  void btnPeriodClick(TObject* Sender);

 private:
  // Disables btnQuery when the program's registration forbids direct runs.
  void ApplyDirectRunRule();
  void RunDirect();
  void ShowRunFailure();
  void ShowCompletionMessage();

  bool DirectRunning_ = false;
  bool CloseAfterRun_ = false;
};
