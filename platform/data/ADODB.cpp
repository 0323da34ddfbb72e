/*
 * Runs ADO-style parameters, connections and queries on top of an engine chosen from the
 * connection string. A TADOQuery registers in its connection's Queries_ list and for free
 * notification, so either side can detach the other when it is destroyed or disconnected. A run
 * goes from TADOQuery::Execute, which joins the SQL lines and parses parameters only when they are
 * stale, to TADOConnection::Run. Run connects if needed, adapts the text to the engine's dialect
 * through a bounded per-connection cache, binds values by name and hands them to the engine.
 * Errors are raised as EDatabaseError, prefixed with the connection's name when it has one.
 */
#include "platform/data/ADODB.h"

#include <algorithm>

#include "platform/core/Exceptions.h"
#include "platform/core/SysUtils.h"
#include "platform/data/DbEngine.h"
#include "platform/data/SqlTokenizer.h"
#include "platform/rtti/Publish.h"

namespace {

// Upper bound on cached adapted texts per connection; reaching it empties the whole cache before
// the next text is added, so the map never holds more than 256 entries.
constexpr size_t MaxAdaptedTexts = 256;

}  // namespace

TANDREL_PUBLISH(TADOConnection) {
  Info.Property("ConnectionString", &TADOConnection::ConnectionString, &TADOConnection::SetConnectionString);
  Info.Property("LoginPrompt", &TADOConnection::LoginPrompt, &TADOConnection::SetLoginPrompt);
  Info.Property("Connected", &TADOConnection::Connected, &TADOConnection::SetConnected);
}

TANDREL_PUBLISH(TADOQuery) {
  Info.Property("Connection", &TADOQuery::Connection, &TADOQuery::SetConnection);
  Info.Property("SQL", &TADOQuery::SQL, &TADOQuery::SetSQL);
}

// --- parameters ------------------------------------------------------------------

void TParameter::SetValue(const Variant& Value) {
  // Arrays and dispatch values are refused, with the value's type named in the message. Clear also
  // comes through here, so a cleared parameter holds Null and HasValue stays true.
  if (VarIsArray(Value) || VarType(Value) == varDispatch)
    throw EDatabaseError("Parameter '" + Name_ + "' cannot hold a value of type " + VarTypeAsText(VarType(Value)));
  Value_ = Value;
  HasValue_ = true;
}

TParameter& TParameters::Items(int Index) {
  if (Index < 0 || Index >= Count()) throw EDatabaseError("Parameter index out of range (" + IntToStr(Index) + ")");
  return Items_[static_cast<size_t>(Index)];
}

TParameter* TParameters::FindParam(const std::string& Name) {
  for (TParameter& P : Items_)
    if (SameText(P.Name(), Name)) return &P;
  return nullptr;
}

TParameter& TParameters::ParamByName(const std::string& Name) {
  TParameter* P = FindParam(Name);
  if (P == nullptr) throw EDatabaseError("Parameter '" + Name + "' not found");
  return *P;
}

// The new list is built before Items_ is replaced, so FindParam still searches the old parameters:
// a name kept in the text keeps its value and HasValue, while names no longer in the text are
// dropped with their values.
void TParameters::ParseSQL(const std::string& Sql) {
  std::vector<TParameter> Parsed;
  for (const std::string& Name : SqlParameterNames(Sql)) {
    TParameter* Known = FindParam(Name);
    Parsed.push_back(Known != nullptr ? *Known : TParameter(Name));
  }
  Items_ = std::move(Parsed);
}

// --- connection --------------------------------------------------------------------

TADOConnection::TADOConnection(TComponent* AOwner) : TComponent(AOwner) {}

TADOConnection::~TADOConnection() {
  // Iterates over a copy because SetConnection(nullptr) erases each query from Queries_; detaching
  // here leaves no query pointing at a destroyed connection.
  for (TADOQuery* Query : std::vector<TADOQuery*>(Queries_)) Query->SetConnection(nullptr);
}

void TADOConnection::DatabaseError(const std::string& Message) const {
  // With Name "Db", an empty connection string raises "Db: Missing ConnectionString".
  throw EDatabaseError(Name().empty() ? Message : Name() + ": " + Message);
}

void TADOConnection::SetConnectionString(const std::string& Value) {
  if (Connected()) DatabaseError("Cannot change the connection string of an open connection");
  ConnectionString_ = Value;
}

void TADOConnection::SetConnected(bool Value) {
  // While a form resource is being read, the value is only remembered; Loaded applies it, so the
  // connection is not opened in the middle of reading.
  if (ComponentState().Contains(csLoading)) {
    StreamedConnected_ = Value;
    return;
  }
  if (Value == Connected()) return;
  if (Value)
    Connect();
  else
    Disconnect();
}

void TADOConnection::Loaded() {
  TComponent::Loaded();
  if (StreamedConnected_) SetConnected(true);
}

void TADOConnection::Connect() {
  // A string of only blanks counts as missing too. Connected() is just Engine_ being non-null, so
  // a throwing OpenDbEngine leaves the connection closed.
  if (Trim(ConnectionString_).empty()) DatabaseError("Missing ConnectionString");
  Engine_ = OpenDbEngine(ConnectionString_);
}

void TADOConnection::Disconnect() {
  // Queries are closed before the engine goes away. The adapted texts are dropped because they
  // were made for this engine's dialect, and the transaction flag is reset because the engine that
  // held it is gone.
  for (TADOQuery* Query : Queries_) Query->Close();
  Engine_.reset();
  AdaptedTexts_.clear();
  InTransaction_ = false;
}

TSqlDialect TADOConnection::Dialect() const {
  if (!Connected()) DatabaseError("Connection is not open");
  return Engine_->Dialect();
}

void TADOConnection::Run(const std::string& Sql, TParameters* Params, TDbResult& Result) {
  // Connects implicitly, so an Execute or a query open on a closed connection opens it.
  if (!Connected()) Connect();
  const TAdaptedSql& Adapted = this->Adapted(Sql);
  std::vector<Variant> Values;
  Values.reserve(Adapted.ParamNames.size());
  // Values are collected in the adapted text's parameter order and looked up by name without
  // regard to case. DatabaseError does not return, so P is never dereferenced when null; a null
  // Params fails on the first parameter.
  for (const std::string& Name : Adapted.ParamNames) {
    TParameter* P = Params != nullptr ? Params->FindParam(Name) : nullptr;
    if (P == nullptr || !P->HasValue()) DatabaseError("No value given for parameter '" + Name + "'");
    Values.push_back(P->Value());
  }
  Result = Engine_->Execute(Adapted, Values);
}

const TAdaptedSql& TADOConnection::Adapted(const std::string& Sql) {
  const auto Known = AdaptedTexts_.find(Sql);
  // The key is the exact text, so texts that differ only in spacing or case are adapted
  // separately.
  if (Known != AdaptedTexts_.end()) return Known->second;
  // Bounded: a program that builds its texts with the values in them
  // starts over now and then.
  if (AdaptedTexts_.size() >= MaxAdaptedTexts) AdaptedTexts_.clear();
  // Engine_ is set here because Run connects first. References into an unordered_map survive
  // rehashing, so the returned reference stays valid until the next clear or Disconnect.
  return AdaptedTexts_.emplace(Sql, AdaptSql(Sql, Engine_->Dialect())).first->second;
}

int TADOConnection::Execute(const std::string& CommandText) {
  TDbResult Result;
  // Without a parameter list, any :NAME in CommandText makes Run fail.
  Run(CommandText, nullptr, Result);
  return static_cast<int>(Result.RowsAffected);
}

void TADOConnection::BeginTrans() {
  if (InTransaction_) DatabaseError("A transaction is already active");
  // InTransaction_ changes only after the statement succeeds, so a failing BEGIN leaves it false
  // and a failing COMMIT or ROLLBACK leaves it true.
  Execute("BEGIN");
  InTransaction_ = true;
}

void TADOConnection::CommitTrans() {
  if (!InTransaction_) DatabaseError("No transaction is active");
  Execute("COMMIT");
  InTransaction_ = false;
}

void TADOConnection::RollbackTrans() {
  if (!InTransaction_) DatabaseError("No transaction is active");
  Execute("ROLLBACK");
  InTransaction_ = false;
}

// --- query ---------------------------------------------------------------------------

TADOQuery::TADOQuery(TComponent* AOwner) : TDataSet(AOwner), SQL_(std::make_unique<TStringList>()) {
  // Every edit of the SQL lines closes the query and marks both the text and the parameters stale.
  SQL_->OnChange = [this](TStrings*) { SQLChanged(); };
}

TADOQuery::~TADOQuery() {
  // Unhooked first, so that nothing done to the list while the query is torn down calls back into
  // SQLChanged.
  SQL_->OnChange = nullptr;
  SetConnection(nullptr);
}

void TADOQuery::SetConnection(TADOConnection* Value) {
  if (Value == Connection_) return;
  Close();
  if (Connection_ != nullptr) {
    auto& Queries = Connection_->Queries_;
    // Leaving the old connection's list and notifications means its Disconnect and destructor no
    // longer reach this query.
    Queries.erase(std::remove(Queries.begin(), Queries.end(), this), Queries.end());
    Connection_->RemoveFreeNotification(this);
  }
  Connection_ = Value;
  if (Connection_ != nullptr) {
    Connection_->Queries_.push_back(this);
    Connection_->FreeNotification(this);
  }
}

void TADOQuery::Notification(TComponent* AComponent, TOperation Operation) {
  TDataSet::Notification(AComponent, Operation);
  // When the connection is destroyed, this query detaches, which closes it and clears Connection_.
  if (Operation == opRemove && AComponent == Connection_) SetConnection(nullptr);
}

TStrings* TADOQuery::SQL() const { return SQL_.get(); }

void TADOQuery::SetSQL(TStrings* Value) { SQL_->Assign(Value); }

void TADOQuery::SQLChanged() {
  Close();
  // Joining and parsing wait for the next SQLText or Parameters call, so adding many lines one at
  // a time re-reads the text only once.
  ParametersStale_ = true;
  SQLTextStale_ = true;
}

const std::string& TADOQuery::SQLText() {
  if (SQLTextStale_) {
    SQLText_ = SQL_->Text();
    SQLTextStale_ = false;
  }
  return SQLText_;
}

TParameters& TADOQuery::Parameters() {
  if (ParametersStale_) {
    // ParseSQL keeps the values of names still present, so values set before an edit of the text
    // survive it.
    Parameters_.ParseSQL(SQLText());
    ParametersStale_ = false;
  }
  return Parameters_;
}

void TADOQuery::Execute(TDbResult& Result) {
  if (Connection_ == nullptr) DatabaseError("Missing Connection or ConnectionString");
  const std::string& Text = SQLText();
  // Checked in place: a statement run in a loop makes no trimmed copy each time.
  if (std::all_of(Text.begin(), Text.end(), [](char C) { return static_cast<unsigned char>(C) <= ' '; }))
    DatabaseError("No SQL statement available");
  Connection_->Run(Text, &Parameters(), Result);
  RowsAffected_ = static_cast<int>(Result.RowsAffected);
}

void TADOQuery::InternalOpen(TDataSetContent& Content) {
  TDbResult Result;
  Execute(Result);
  // A statement such as UPDATE has already run when this raises; ExecSQL is the way to run one.
  if (!Result.HasResultSet) DatabaseError("CommandText does not return a result set");
  Content.Fields = std::move(Result.Columns);
  Content.Records = std::move(Result.Rows);
}

int TADOQuery::ExecSQL() {
  // The query is closed first, so no records stay open while the text runs as a statement.
  Close();
  TDbResult Result;
  Execute(Result);
  return RowsAffected_;
}
