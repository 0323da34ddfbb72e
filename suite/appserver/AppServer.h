#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/core/Automation.h"
#include "suite/appserver/AppServerConfig.h"

class TAppStore;

// The application server object "ZedediRezevizS.dmZedediRezeviz": condition
// sets and their provider "pvdConSave", rights, the job queue and direct
// runs, over the suite database. One object serves one client (a socket
// connection or a host process); it opens its own database session at the
// first call that needs one and opens it anew after a failure.
//
// Calls that answer a text (InsertConTable, DeleteConTable, ChangeConName)
// answer the error text; Request and Request1 answer "ERROR" and leave the
// reason for ErrorDescript; the others raise it. Nothing is stored half.
class TAppServer : public TAutoObject {
 public:
  explicit TAppServer(TAppServerConfig Config);
  ~TAppServer() override;

  // Called after each job this object queued (Request), so a job runner of
  // the same process takes it at once instead of at its next look.
  void SetOnJobQueued(std::function<void()> OnJobQueued) { OnJobQueued_ = std::move(OnJobQueued); }

 private:
  void RegisterConditionSetCalls();
  void RegisterJobCalls();
  TAppStore& Store();
  // Runs a call whose failure is answered as text.
  Variant AnswerText(const std::function<void()>& Work);
  // Runs a submission; its failure is answered "ERROR".
  Variant AnswerJob(const std::function<std::string()>& Work);
  // Remembers the failure for ErrorDescript; a database failure also drops
  // the session, which may be broken.
  void Failed(const std::exception& E);

  TAppServerConfig Config_;
  std::unique_ptr<TAppStore> Store_;
  std::string LastError_;
  std::string LoadedUser_;
  std::string LoadedProgram_;
  std::function<void()> OnJobQueued_;
};

constexpr const char* AppServerClassName = "ZedediRezevizS.dmZedediRezeviz";
constexpr const char* ConditionSetProvider = "pvdConSave";
// What SQLType answers: the engine of the suite database.
constexpr int SqlTypeSQLite = 1;
constexpr int SqlTypePostgreSQL = 2;
