// The job server library QVXB27S: runs the sales-return transfer for the
// batch job QVXB27 on the installation's database.
#include <memory>

#include "env/LibStrs.h"
#include "framework/SvrCtrller.h"
#include "platform/core/DateUtils.h"
#include "platform/core/SysUtils.h"
#include "platform/data/ADODB.h"
#include "suite/appserver/AppServerConfig.h"
#include "suite/jobserver/SalesReturnTransfer.h"

namespace {

// The parameters of Execute that this job uses.
struct TJobParams {
  std::string JobNumber, Company, User, DatabaseCode, RunNumber;
  std::string Document, LogSwitch, PrintDate;
};

// Index counts from the array's low bound. An index past the end, or an element that is itself an
// array, reads as empty, and values are trimmed.
std::string Element(const Variant& Array, int Index) {
  const int Low = VarArrayLowBound(Array, 1);
  if (Index + Low > VarArrayHighBound(Array, 1)) return "";
  const Variant Item = VarArrayGet(Array, {Low + Index});
  return VarIsArray(Item) ? "" : Trim(VarToStrDef(Item, ""));
}

// A batch job's seven elements, or the twelve of any other kind.
TJobParams ReadParams(const Variant& Params) {
  if (!VarIsArray(Params) || VarArrayDimCount(Params) != 1)
    throw ETransferError("QVXB27S: the job parameters must be an array");
  // Count is the number of elements whatever the low bound is, and it alone decides which layout
  // is read.
  const int Count = VarArrayHighBound(Params, 1) - VarArrayLowBound(Params, 1) + 1;
  if (Count != 7 && Count != 12)
    throw ETransferError("QVXB27S: the job parameters must have 7 or 12 elements, not " + IntToStr(Count));
  const bool Batch = Count == 7;
  const int Low = VarArrayLowBound(Params, 1);
  // The condition values sit at element 3 of a batch array and at element 5 of the other layout;
  // their first three are document, log switch and print date.
  const Variant Values = VarArrayGet(Params, {Low + (Batch ? 3 : 5)});
  if (!VarIsArray(Values) || VarArrayDimCount(Values) != 1)
    throw ETransferError("QVXB27S: the condition values must be an array");
  TJobParams Job;
  Job.JobNumber = Element(Params, 0);
  Job.Company = Element(Params, Batch ? 1 : 2);
  Job.User = Element(Params, Batch ? 2 : 3);
  // The database code is element 4 in both layouts.
  Job.DatabaseCode = Element(Params, 4);
  Job.RunNumber = Element(Params, Batch ? 5 : 8);
  Job.Document = Element(Values, 0);
  Job.LogSwitch = UpperCase(Element(Values, 1));
  Job.PrintDate = Element(Values, 2);
  return Job;
}

// The print date as yyyymmdd: its digits when they make a date, else today.
std::string DocumentDate(const std::string& PrintDate, TDateTime Today) {
  std::string Digits;
  // Only digits are kept, so a date written yyyy/mm/dd or yyyy-mm-dd gives its eight digits; one
  // written with a one-digit month or day has fewer than eight and falls back to today.
  for (char C : PrintDate)
    if (C >= '0' && C <= '9') Digits += C;
  TDateTime Date;
  if (Digits.size() == 8 &&
      TryEncodeDate(StrToInt(Digits.substr(0, 4)), StrToInt(Digits.substr(4, 2)), StrToInt(Digits.substr(6, 2)), Date))
    return Digits;
  return FormatDateTime("yyyymmdd", Today);
}

TTransferRequest MakeRequest(const TJobParams& Job) {
  TTransferRequest Request;
  Request.JobNumber = Job.JobNumber;
  Request.Company = Job.Company;
  Request.User = Job.User;
  Request.DatabaseCode = Job.DatabaseCode;
  // The form sends the type (4) and the number (11) run together.
  Request.DocumentType = TrimRight(Job.Document.substr(0, 4));
  Request.DocumentNumber = Job.Document.size() > 4 ? Trim(Job.Document.substr(4)) : "";
  // One clock reading serves both the fallback document date and the millisecond time stamp
  // written on every row.
  const TDateTime Now = ::Now();
  Request.DocumentDate = DocumentDate(Job.PrintDate, Now);
  Request.Time = FormatDateTime("yyyymmddhhnnsszzz", Now);
  return Request;
}

class TQvxb27SvrCtrller : public TSvrCtrller {
 public:
  void GetErrorText(std::string& Text) override { Text = ErrorText_; }

  // The failure's detail is kept for GetErrorText, while the raised exception carries only a fixed
  // message. Each call starts with no detail.
  void Execute(const Variant& Params) override {
    ErrorText_.clear();
    try {
      Run(ReadParams(Params));
    } catch (const Exception& E) {
      ErrorText_ = E.Message();
      throw Exception("QVXB27S: the sales-return transfer was not done");
    }
  }

 private:
  void Run(const TJobParams& Job) {
    const TAppServerConfig Config = ReadAppServerConfig();
    const TTransferRequest Request = MakeRequest(Job);
    // The switch was upper-cased when read, so 'y' turns logging on as well.
    const bool Logging = Job.LogSwitch == "Y";
    const std::string LogName = "QVXB27_" + Job.JobNumber;
    auto Log = [&](const std::string& Text) {
      if (Logging) WriteAlertLogUnder(Config.InstallPath, LogName, Text, "");
    };
    Log("Job " + Job.JobNumber + " run " + Job.RunNumber + ": transfer of sales return " + Request.DocumentType + "-" +
        Request.DocumentNumber + " of " + Job.Company + "/" + Job.DatabaseCode + " by " + Job.User);
    try {
      TADOConnection Db(nullptr);
      Db.SetLoginPrompt(false);
      Db.SetConnectionString(Config.ConnectionString);
      Db.SetConnected(true);
      for (const TMadeDocument& Made : TransferSalesReturn(Db, Request))
        Log(Made.Company + "/" + Made.DatabaseCode + " " + Made.Table + " " + Made.Type + "-" + Made.Number +
            " amount " + FormatFloat("0.00", Made.Amount));
    } catch (const Exception& E) {
      // The failure is logged and passed on unchanged, so Execute records its message.
      Log("Failed: " + E.Message());
      throw;
    }
    Log("Done");
  }

  std::string ErrorText_;
};

}  // namespace

// Each call makes a new controller, which the caller then owns.
extern "C" TSvrCtrller* GetSvrController() { return new TQvxb27SvrCtrller; }
