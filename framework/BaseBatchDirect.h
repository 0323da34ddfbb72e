#pragma once

#include <string>

class TADOConnection;
class TADOQuery;
class TfrmBaseGene;

// The steps of direct processing, which a batch form runs one after the
// other: the job is registered with Request1, executed at once (in-process
// or on the server), the completion alerts its workflow settings ask for
// are written into the result database, and the outcome is reported with
// UpdateStatus1. Each step works on the form's state (JobParams, AppServer,
// the counter, the pending error texts).

// The run number of a job: its first 8 characters followed by "0001".
std::string DirectRunNumber(const std::string& JobNumber);

// Whether the program's registration allows direct runs: the validator's
// check of "ADMMB" kind "11" for the program ID in upper case.
bool DirectRunAllowed(TfrmBaseGene& Form);

// Registers the form's JobParams (its texts converted to wide text first)
// with Request1 and the computer name; the server's answer, or "ERROR"
// when the call fails.
std::string RequestDirectRun(TfrmBaseGene& Form);

// What ErrorDescript says about the server's last failure; the failure of
// the call itself when it cannot say.
std::string ServerErrorText(TfrmBaseGene& Form);

// Runs the registered job: in-process when the socket connection's address
// is 127.0.0.1, else on the server with ExecSvrDLL, which may give the job
// another number. The texts of JobParams are converted back first. Raises
// what the run raises.
void ExecuteDirectRun(TfrmBaseGene& Form, std::string& JobNumber);

// Connects Connection to the database of the counter's
// "ResultConnectString" unless it is connected already. Raises when the
// string is empty or cannot be connected.
void ConnectResultDatabase(TfrmBaseGene& Form, TADOConnection& Connection);

// An alert definition: "<xml>||text||extra", the XML holding the recipients
// (Receiver) and the title (Title/@Value).
struct TAlertDefinition {
  // The recipients as stored: the GB2312 declaration and a Root element.
  std::string Recipients;
  std::string Title;
  // The alert text, its placeholder removed.
  std::string Text;
  std::string Extra;
};

// False, with the reason, when the XML part does not load or lacks the
// recipients or the title.
bool ParseAlertDefinition(const std::string& Definition, TAlertDefinition& Alert, std::string& Reason);

// Writes one ADMTC row for every completion-alert definition of the program
// (read with Definitions from the company tables), each row with its
// sequence number in one transaction (with Work). A definition that cannot
// be used and a row that cannot be written are skipped and reported with
// AddErrorText. Raises when the definitions cannot be read.
void WriteCompletionAlerts(TfrmBaseGene& Form, TADOQuery& Definitions, TADOQuery& Work);

// UpdateStatus1 with the form's pending error texts and the current time;
// a failure is ignored, the job's outcome is told already.
void ReportDirectRunStatus(TfrmBaseGene& Form, const std::string& JobNumber);
