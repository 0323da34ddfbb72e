// Direct processing: registering the job, running it at once, writing the
// completion alerts and reporting the outcome.

#include "framework/BaseBatchDirect.h"

#include <algorithm>
#include <string>

#include "env/LibStrs.h"
#include "framework/BaseGene.h"
#include "platform/core/Automation.h"
#include "platform/core/CodePage.h"
#include "platform/core/DateUtils.h"
#include "platform/core/Exceptions.h"
#include "platform/core/SysUtils.h"
#include "platform/data/ADODB.h"
#include "platform/data/Fields.h"
#include "platform/net/SocketConnection.h"
#include "platform/os/SystemInfo.h"
#include "platform/xml/XMLDoc.h"

namespace {

// "$$" becomes the company database code followed by "..", so with the code DEMO the statement
// reads DEMO..TMCMD and DEMO..TMCMC. The WHERE on MC005 keeps only lines whose header names the
// program in upper case, and MD004 picks the alert kind. A null MD007 arrives as '', which
// WriteCompletionAlerts skips.
constexpr const char* DefinitionSql =
    " SELECT MD001, MD002, MD003, MD006, ISNULL(MD007, '') MD007  FROM $$TMCMD "
    " LEFT JOIN $$TMCMC ON MC001 = MD001 AND MC002 = MD002  WHERE UPPER(MC005) = :MC005  AND MD004 = :MD004 ";
// The definition lines of completion alerts.
constexpr const char* CompletionAlertKind = "6";

// The database server's clock, not the client's, stamps each alert and picks the day its sequence
// number continues from.
constexpr const char* ServerTimeSql = " SELECT GETDATE() DATEX ";

// WriteAlert sets each parameter by name before ExecSQL. ADMTC is unqualified, so the row goes to
// the default database of Work's connection.
constexpr const char* InsertAlertSql =
    " INSERT INTO ADMTC (TC001, TC002, TC003, TC004, TC005, TC006, TC007, TC008, TC009,  COMPANY, CREATOR, "
    "CREATE_DATE, FLAG)  VALUES (:TC001, :TC002, :TC003, :TC004, :TC005, :TC006, :TC007, :TC008, :TC009,:COMPANY, "
    ":CREATOR, :CREATE_DATE, :FLAG) ";

constexpr const char* RecipientsDeclaration = "<?xml version=\"1.0\" encoding=\"GB2312\"?>";
// Removed from the alert text wherever it occurs, before the text is trimmed.
constexpr const char* TextPlaceholder = "[**********]";
// Splits a definition into field 1, the XML; field 2, the text; and field 3, the extra value.
constexpr const char* PartSeparator = "||";

// The first alert of day D is D + "000001"; later ones continue from the
// highest number of that day in either alert table.
std::string SequenceSql(const std::string& D) {
  // D comes from a stamp IsTimeStamp checked, so only digits reach the statement text. The inner
  // query takes each table's highest number among rows whose stamp begins with D, and the outer
  // MAX takes the larger. When D followed by 000041 is the highest, the answer is D followed by
  // 000042, as 14 characters.
  return " SELECT (SELECT CASE WHEN MAX(TC001) IS NULL THEN '" + D + "000001" + "' " +
         " ELSE CONVERT(CHAR(14), CAST(MAX(TC001) AS BIGINT) + 1) END " + " FROM " +
         " (SELECT MAX(TC001) TC001 FROM ADMTC WHERE TC004 LIKE '" + D + "%' " + " UNION " +
         " SELECT MAX(TD001) TD001 FROM ADMTD WHERE TD004 LIKE '" + D + "%') B) SEQX ";
}

// The database code becomes part of table names in the statement text: only
// a plain name may.
bool IsPlainDatabaseCode(const std::string& Code) {
  // An empty code fails, and so does anything other than ASCII letters, digits and "_", so "A-B"
  // or "X..Y" cannot reach the spliced table names.
  return !Code.empty() && std::all_of(Code.begin(), Code.end(), [](char C) {
    return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || (C >= '0' && C <= '9') || C == '_';
  });
}

// Closed first so a query left open by the last statement can take new text; the new text replaces
// the old rather than extending it.
void SetSql(TADOQuery& Query, const std::string& Sql) {
  Query.Close();
  Query.SQL()->Clear();
  Query.SQL()->Add(Sql);
}

void OpenSql(TADOQuery& Query, const std::string& Sql) {
  SetSql(Query, Sql);
  Query.Open();
}

// The day digits of a server time stamp go into the sequence statement.
bool IsTimeStamp(const std::string& Stamp) {
  // "YYYYMMDDHHNNSSZZZ" gives 4+2+2+2+2+2+3 = 17 digits. Any other length, or a non-digit, means
  // the first 8 characters are not a day.
  return Stamp.size() == 17 && std::all_of(Stamp.begin(), Stamp.end(), [](char C) { return C >= '0' && C <= '9'; });
}

// One alert row: its sequence number and the row in one transaction, so no
// number is taken without its row and no row is left half written.
void WriteAlert(TfrmBaseGene& Form, TADOQuery& Work, const TAlertDefinition& Alert) {
  // Read before the transaction begins. T serves as both TC004 and CREATE_DATE, and its first 8
  // digits, D, select the day's sequence.
  OpenSql(Work, ServerTimeSql);
  const std::string T = FormatDateTime("YYYYMMDDHHNNSSZZZ", Work.FieldByName("DATEX")->AsDateTime());
  if (!IsTimeStamp(T)) throw EDatabaseError("The database server's time '" + T + "' cannot stamp an alert");
  const std::string D = T.substr(0, 8);
  TADOConnection& Db = *Work.Connection();
  Db.BeginTrans();
  try {
    // The number is taken and the row inserted inside one transaction, so a failed insert rolls
    // back and leaves no number counted.
    OpenSql(Work, SequenceSql(D));
    const std::string S = Trim(Work.FieldByName("SEQX")->AsString());
    SetSql(Work, InsertAlertSql);
    const std::pair<const char*, Variant> Params[] = {
        {"TC001", Variant(S)},           {"TC002", Variant(Form.UserCode)},    {"TC003", Variant(Alert.Recipients)},
        {"TC004", Variant(T)},           {"TC005", Variant("N")},              {"TC006", Variant(Alert.Title)},
        {"TC007", Variant(Alert.Extra)}, {"TC008", Variant(Alert.Text)},       {"TC009", Variant("4")},
        {"COMPANY", Variant(Form.CompanyCode)}, {"CREATOR", Variant(Form.UserCode)}, {"CREATE_DATE", Variant(T)},
        {"FLAG", Variant(1)}};
    for (const auto& [Name, Value] : Params) Work.ParamByName(Name).SetValue(Value);
    Work.ExecSQL();
    Db.CommitTrans();
  } catch (...) {
    try {
      // Rolled back only while the connection still holds the transaction; a failing rollback is
      // swallowed, so the rethrow carries the first error.
      if (Db.InTransaction()) Db.RollbackTrans();
    } catch (const std::exception&) {
      // The failure that ended the row is the one to tell.
    }
    throw;
  }
}

}  // namespace

// The first 8 characters stay and "0001" follows: "ABCDEFGH1234" gives "ABCDEFGH0001". A shorter
// number is kept whole, so "ABC" gives "ABC0001".
std::string DirectRunNumber(const std::string& JobNumber) { return JobNumber.substr(0, 8) + "0001"; }

bool DirectRunAllowed(TfrmBaseGene& Form) {
  Variant Record;
  // Only the validator's yes or no counts; the record it fills is dropped.
  return Form.QueryValidator("ADMMB", "11", false, Record, VarArrayOf({Variant(UpperCase(Form.ProgramID))}));
}

std::string RequestDirectRun(TfrmBaseGene& Form) {
  try {
    // Converted in place on the form, which is why ExecuteDirectRun converts JobParams back before
    // using them.
    Form.JobParams = VarCodePageToWide(Form.JobParams, CP_ACP);
    std::string Computer = GetComputerName();
    if (Computer.empty()) Computer = "Unknown";
    return VarToStr(VarCall(Form.AppServer, "Request1", {Form.JobParams, Variant(Computer)}));
  } catch (const std::exception&) {
    // Any failure, the conversion included, becomes "ERROR", the answer RunDirect tests for with
    // SameText.
    return "ERROR";
  }
}

std::string ServerErrorText(TfrmBaseGene& Form) {
  try {
    return VarToStr(VarCall(Form.AppServer, "ErrorDescript"));
  } catch (const std::exception& E) {
    return E.what();
  }
}

void ExecuteDirectRun(TfrmBaseGene& Form, std::string& JobNumber) {
  Form.JobParams = VarWideToCodePage(Form.JobParams, CP_ACP);
  // Element 2 of JobParams holds the condition values handed to the run.
  Variant Values = Form.JobParams.GetElement(2);
  const std::string RunNumber = DirectRunNumber(JobNumber);
  // Without a socket connection the run takes the server path. The in-process path leaves
  // JobNumber as it was registered.
  if (Form.MainMidas != nullptr && IsLocalHostAddress(Form.MainMidas->Address())) {
    // Its outcome reaches the pending error texts; the run goes on either way.
    Form.RunServerModule(JobNumber, Form.ProgramID, "", Form.CompanyCode, Form.UserCode, Form.ServerClass,
                         Form.JobKind, Form.DatabaseCode, Values, 1, RunNumber);
    return;
  }
  Variant Number(JobNumber);
  // Number and Values go by reference, since the server may change both, and the new number is
  // copied back into JobNumber for the caller.
  VarCall(Form.AppServer, "ExecSvrDLL",
          {VarRef(Number), Variant(Form.ProgramID), Variant(""), Variant(Form.CompanyCode), Variant(Form.UserCode),
           Variant(Form.ServerClass), Variant(Form.JobKind), Variant(Form.DatabaseCode), VarRef(Values), Variant(1),
           Variant(RunNumber), Variant(Form.ProductCode)});
  JobNumber = VarToStr(Number);
}

void ConnectResultDatabase(TfrmBaseGene& Form, TADOConnection& Connection) {
  // The connection stays open between runs, so only the first direct run reads the counter.
  if (Connection.Connected()) return;
  Variant Value;
  Form.GetCounterValue("ResultConnectString", VarArrayOf({Variant("")}), Value);
  // A blank value, or one of only spaces, raises before any connection is tried. The login prompt
  // is turned off so connecting does not wait on a dialog.
  const std::string Text = VarIsBlank(Value) ? std::string() : Trim(VarToStr(Value));
  if (Text.empty()) throw EDatabaseError("No result database is configured: ResultConnectString is empty");
  Connection.SetLoginPrompt(false);
  Connection.SetConnectionString(Text);
  Connection.SetConnected(true);
}

bool ParseAlertDefinition(const std::string& Definition, TAlertDefinition& Alert, std::string& Reason) {
  TXMLDocument Document;
  // Only the first part is XML, and a load failure reports the parser's reason. Alert is filled
  // only after every check has passed, so a failed parse leaves it unchanged.
  if (!Document.LoadXML(GetSepField(Definition, PartSeparator, 1))) {
    Reason = "its XML does not load: " + Document.ParseError().Reason;
    return false;
  }
  const TXMLNode* Receiver = Document.SelectSingleNode("//MD007/Receiver");
  if (Receiver == nullptr) {
    Reason = "it names no recipients (MD007/Receiver)";
    return false;
  }
  const TXMLNode* Title = Document.SelectSingleNode("//MD007/Title/@Value");
  if (Title == nullptr) {
    Reason = "it has no title (MD007/Title/@Value)";
    return false;
  }
  // Replacing "Receiver>" renames both tags, so "<Receiver>…</Receiver>" is stored as
  // "<Root>…</Root>" behind the declaration.
  Alert.Recipients = RecipientsDeclaration + Trim(StringReplaceAll(Receiver->Xml(), "Receiver>", "Root>"));
  Alert.Title = Title->Text();
  Alert.Text = Trim(StringReplaceAll(GetSepField(Definition, PartSeparator, 2), TextPlaceholder, ""));
  Alert.Extra = GetSepField(Definition, PartSeparator, 3);
  return true;
}

void WriteCompletionAlerts(TfrmBaseGene& Form, TADOQuery& Definitions, TADOQuery& Work) {
  // Checked before anything touches the database, because the code is spliced into the statement
  // rather than bound as a parameter.
  if (!IsPlainDatabaseCode(Form.DatabaseCode))
    throw EDatabaseError("'" + Form.DatabaseCode + "' names no company database");
  SetSql(Definitions, StringReplaceAll(DefinitionSql, "$$", Form.DatabaseCode + ".."));
  Definitions.ParamByName("MC005").SetAsString(UpperCase(Form.ProgramID));
  Definitions.ParamByName("MD004").SetAsString(CompletionAlertKind);
  Definitions.Open();
  // Each definition is handled on its own. A blank MD007 is skipped silently, and an unusable XML
  // or a failing write adds an error text while the loop goes on; only the Open above can raise
  // out.
  for (Definitions.First(); !Definitions.Eof(); Definitions.Next()) {
    const std::string Text = Definitions.FieldByName("MD007")->AsString();
    if (Trim(Text).empty()) continue;
    const std::string Line = "Alert definition " + Definitions.FieldByName("MD001")->AsString() + "/" +
                             Definitions.FieldByName("MD002")->AsString() + "/" +
                             Definitions.FieldByName("MD003")->AsString();
    TAlertDefinition Alert;
    std::string Reason;
    if (!ParseAlertDefinition(Text, Alert, Reason)) {
      Form.AddErrorText(Line + " is skipped: " + Reason);
      continue;
    }
    try {
      WriteAlert(Form, Work, Alert);
    } catch (const std::exception& E) {
      Form.AddErrorText(Line + ": the alert was not written: " + E.what());
    }
  }
}

void ReportDirectRunStatus(TfrmBaseGene& Form, const std::string& JobNumber) {
  try {
    Variant Number(JobNumber);
    // Number goes by reference; the error texts gathered during the run are sent with the current
    // time.
    VarCall(Form.AppServer, "UpdateStatus1",
            {VarRef(Number), Variant(Form.PendingErrorTexts), VarFromDateTime(Now())});
  } catch (const std::exception&) {
    // The job's outcome is shown already; a server that cannot take the
    // report must not turn it into a failure.
  }
}
