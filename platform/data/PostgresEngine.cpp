/*
 * Opens PostgreSQL connections through a libpq that is loaded on first use, and runs SQL on them.
 * The connection string's keys become libpq keywords; Execute sends each parameter as text, or
 * Null, and turns a result set into typed columns and variant rows, or a command into an
 * affected-row count. Loading or connecting failures raise EDatabaseError or EDBEngineError, and
 * TResult releases every result.
 */
#include <dlfcn.h>
#include <libpq-fe.h>

#include <charconv>
#include <cstdlib>
#include <string>
#include <type_traits>

#include "platform/core/Exceptions.h"
#include "platform/core/SysUtils.h"
#include "platform/data/ConnectionString.h"
#include "platform/data/DbEngine.h"
#include "platform/data/RecordBuffers.h"

// PostgreSQL: a company database DB (DB..TABLE) is the schema "db" of the
// database the connection opens. Values travel as text in both directions,
// which the server reads by the column each one lands in.

namespace {

// libpq and the twenty libraries it needs (TLS, Kerberos, LDAP) are loaded
// when the first PostgreSQL connection opens, not by every program that
// links the platform: they were most of a program's start-up.
struct TLibPq {
  decltype(&::PQclear) PQclear;
  decltype(&::PQcmdTuples) PQcmdTuples;
  decltype(&::PQconnectdbParams) PQconnectdbParams;
  decltype(&::PQerrorMessage) PQerrorMessage;
  decltype(&::PQexec) PQexec;
  decltype(&::PQexecParams) PQexecParams;
  decltype(&::PQfinish) PQfinish;
  decltype(&::PQfmod) PQfmod;
  decltype(&::PQfname) PQfname;
  decltype(&::PQftype) PQftype;
  decltype(&::PQgetisnull) PQgetisnull;
  decltype(&::PQgetlength) PQgetlength;
  decltype(&::PQgetvalue) PQgetvalue;
  decltype(&::PQnfields) PQnfields;
  decltype(&::PQntuples) PQntuples;
  decltype(&::PQresultErrorField) PQresultErrorField;
  decltype(&::PQresultErrorMessage) PQresultErrorMessage;
  decltype(&::PQresultStatus) PQresultStatus;
  decltype(&::PQsetNoticeProcessor) PQsetNoticeProcessor;
  decltype(&::PQstatus) PQstatus;
};

const TLibPq& LibPq() {
  // The loader runs once, on the first call; when it raises, the static is left uninitialised and
  // the next call tries again.
  static const TLibPq Lib = [] {
    // RTLD_NOW resolves every symbol at once, so a broken library fails here; RTLD_LOCAL keeps its
    // symbols from modules loaded later.
    void* Module = dlopen("libpq.so.5", RTLD_NOW | RTLD_LOCAL);
    if (Module == nullptr) {
      const char* Error = dlerror();
      throw EDatabaseError(std::string("The PostgreSQL client library could not be loaded: ") +
                           (Error != nullptr ? Error : "libpq.so.5"));
    }
    TLibPq Loaded{};
    auto Load = [&](auto& Function, const char* Name) {
      // Each address is cast to the member's own pointer type, which decltype took from the libpq
      // declarations, so calls through it are checked against them.
      Function = reinterpret_cast<std::remove_reference_t<decltype(Function)>>(dlsym(Module, Name));
      if (Function == nullptr) throw EDatabaseError(std::string("libpq.so.5 has no ") + Name);
    };
    Load(Loaded.PQclear, "PQclear");
    Load(Loaded.PQcmdTuples, "PQcmdTuples");
    Load(Loaded.PQconnectdbParams, "PQconnectdbParams");
    Load(Loaded.PQerrorMessage, "PQerrorMessage");
    Load(Loaded.PQexec, "PQexec");
    Load(Loaded.PQexecParams, "PQexecParams");
    Load(Loaded.PQfinish, "PQfinish");
    Load(Loaded.PQfmod, "PQfmod");
    Load(Loaded.PQfname, "PQfname");
    Load(Loaded.PQftype, "PQftype");
    Load(Loaded.PQgetisnull, "PQgetisnull");
    Load(Loaded.PQgetlength, "PQgetlength");
    Load(Loaded.PQgetvalue, "PQgetvalue");
    Load(Loaded.PQnfields, "PQnfields");
    Load(Loaded.PQntuples, "PQntuples");
    Load(Loaded.PQresultErrorField, "PQresultErrorField");
    Load(Loaded.PQresultErrorMessage, "PQresultErrorMessage");
    Load(Loaded.PQresultStatus, "PQresultStatus");
    Load(Loaded.PQsetNoticeProcessor, "PQsetNoticeProcessor");
    Load(Loaded.PQstatus, "PQstatus");
    return Loaded;
  }();
  return Lib;
}

}  // namespace

namespace {

const char* const DefaultConnectTimeoutSeconds = "10";

// Connection string keys and the libpq keyword each one sets.
struct TKeyword {
  const char* Key;
  const char* LibPq;
};
// Several keys set one keyword; as SetKeyword replaces a keyword already set, the later key of
// this table wins: given both Host and Server, the host is Server's value.
const TKeyword Keywords[] = {
    {"Host", "host"},       {"Server", "host"},          {"Port", "port"},
    {"Database", "dbname"}, {"Initial Catalog", "dbname"}, {"User ID", "user"},
    {"UID", "user"},        {"Password", "password"},    {"PWD", "password"},
    {"Connect Timeout", "connect_timeout"},              {"SSL Mode", "sslmode"},
};

// Type numbers of the server's built-in types.
enum : Oid {
  BoolOid = 16, Int8Oid = 20, Int2Oid = 21, Int4Oid = 23, TextOid = 25, Float4Oid = 700, Float8Oid = 701,
  BpCharOid = 1042, VarCharOid = 1043, DateOid = 1082, TimestampOid = 1114, TimestampTzOid = 1184, NumericOid = 1700
};

TFieldType TypeOfOid(Oid Type) {
  switch (Type) {
    case BoolOid: return ftBoolean;
    case Int2Oid:
    case Int4Oid: return ftInteger;
    case Int8Oid: return ftLargeint;
    case Float4Oid:
    case Float8Oid:
    case NumericOid: return ftFloat;
    case DateOid:
    case TimestampOid:
    case TimestampTzOid: return ftDateTime;
    // Text columns become memo fields; any type not listed here is read as a string.
    case TextOid: return ftMemo;
    default: return ftString;
  }
}

Variant ParseValue(TFieldType Type, const char* Text, int Length) {
  const std::string S(Text, static_cast<size_t>(Length));
  switch (Type) {
    case ftBoolean:
      // The server's text form of a Boolean is "t" or "f".
      return S == "t";
    case ftInteger:
      // libpq ends every value with a terminating zero, so strtol may read Text directly; a text
      // it cannot read yields 0.
      return static_cast<int>(std::strtol(Text, nullptr, 10));
    case ftLargeint:
      return static_cast<long long>(std::strtoll(Text, nullptr, 10));
    case ftFloat: {
      double D = 0;
      // A text from_chars cannot read leaves D at 0.
      std::from_chars(Text, Text + Length, D);
      return D;
    }
    case ftDateTime: {
      TDateTime D;
      // A date-time text that is not in ISO form is kept as text.
      return TryIsoTextToDateTime(S, D) ? VarFromDateTime(D) : Variant(S);
    }
    default:
      return S;
  }
}

// The text form of a parameter value; false for Null.
bool ValueText(const Variant& V, std::string& Text) {
  if (VarIsNull(V) || VarIsEmpty(V)) return false;
  if (VarIsStr(V)) {
    Text = *V.StrPtr();
  } else if (VarType(V) == varDate) {
    Text = DateTimeToIsoText(VarToDateTime(V));
  } else if (VarType(V) == varBoolean) {
    Text = VarToBoolean(V) ? "1" : "0";  // read as true/false by Boolean columns, as 1/0 by numbers
  } else if (VarIsFloat(V)) {
    char Buffer[32];
    // to_chars writes the shortest text that reads back as the same double.
    const auto End = std::to_chars(Buffer, Buffer + sizeof Buffer, VarToDouble(V)).ptr;
    Text.assign(Buffer, End);
  } else if (VarIsOrdinal(V)) {
    Text = IntToStr(VarToInt64(V));
  } else {
    throw EDatabaseError("A value of type " + VarTypeAsText(VarType(V)) + " cannot be sent to the database");
  }
  return true;
}

[[noreturn]] void RaiseResultError(const PGresult* Res) {
  const char* State = LibPq().PQresultErrorField(Res, PG_DIAG_SQLSTATE);
  const std::string Message = Trim(LibPq().PQresultErrorMessage(Res));
  const std::string Code = State != nullptr ? State : "";
  // libpq's messages end with a line break, which Trim removes; the SQLSTATE code is added only
  // when the server gave one.
  throw EDBEngineError(Message + (Code.empty() ? "" : " [SQLSTATE " + Code + "]"), {{0, Message}});
}

class TResult {
 public:
  // Owns the result, so it is cleared on every path out of Execute, raised errors included.
  explicit TResult(PGresult* Res) : Res_(Res) {}
  ~TResult() { LibPq().PQclear(Res_); }
  TResult(const TResult&) = delete;
  TResult& operator=(const TResult&) = delete;
  PGresult* Get() const { return Res_; }

 private:
  PGresult* Res_;
};

void IgnoreNotice(void*, const char*) {}

class TPostgresEngine : public TDbEngine {
 public:
  explicit TPostgresEngine(const TConnectionString& Settings) {
    std::vector<const char*> Known;
    for (const TKeyword& K : Keywords) Known.push_back(K.Key);
    CheckConnectionKeys(Settings, Known, "PostgreSQL");
    std::vector<std::string> Names, Values;
    for (const TKeyword& K : Keywords)
      if (Settings.HasKey(K.Key)) SetKeyword(Names, Values, K.LibPq, Settings.Value(K.Key));
    // The default timeout applies only when the connection string sets none.
    if (!Settings.HasKey("Connect Timeout")) SetKeyword(Names, Values, "connect_timeout", DefaultConnectTimeoutSeconds);
    SetKeyword(Names, Values, "client_encoding", "UTF8");
    std::vector<const char*> NamePtrs, ValuePtrs;
    for (size_t I = 0; I < Names.size(); ++I) {
      NamePtrs.push_back(Names[I].c_str());
      ValuePtrs.push_back(Values[I].c_str());
    }
    // libpq reads both lists up to a terminating null pointer; the 0 passed below keeps a dbname
    // value from being read as a connection string of its own.
    NamePtrs.push_back(nullptr);
    ValuePtrs.push_back(nullptr);
    Conn_ = LibPq().PQconnectdbParams(NamePtrs.data(), ValuePtrs.data(), 0);
    // A failed connection is finished too, so that its memory is freed before the error is raised.
    if (Conn_ == nullptr || LibPq().PQstatus(Conn_) != CONNECTION_OK) {
      const std::string Message =
          "Cannot connect to PostgreSQL: " + (Conn_ != nullptr ? Trim(LibPq().PQerrorMessage(Conn_)) : "out of memory");
      LibPq().PQfinish(Conn_);
      throw EDBEngineError(Message, {{0, Message}});
    }
    // Server notices are dropped instead of being written to standard error.
    LibPq().PQsetNoticeProcessor(Conn_, IgnoreNotice, nullptr);
  }
  ~TPostgresEngine() override { LibPq().PQfinish(Conn_); }

  TSqlDialect Dialect() const override { return TSqlDialect::PostgreSQL; }

  TDbResult Execute(const TAdaptedSql& Sql, const std::vector<Variant>& Values) override {
    // A null pointer sends SQL Null; the texts stay alive in Texts until the call returns.
    std::vector<std::string> Texts(Values.size());
    std::vector<const char*> Pointers(Values.size());
    for (size_t I = 0; I < Values.size(); ++I)
      Pointers[I] = ValueText(Values[I], Texts[I]) ? Texts[I].c_str() : nullptr;
    // Only the simple protocol runs several statements in one text.
    TResult Res(Values.empty() ? LibPq().PQexec(Conn_, Sql.Text.c_str())
                               : LibPq().PQexecParams(Conn_, Sql.Text.c_str(), static_cast<int>(Values.size()), nullptr,
                                              Pointers.data(), nullptr, nullptr, 0));
    // A null result means libpq could not send the command or ran out of memory; the connection's
    // message says which.
    if (Res.Get() == nullptr) throw EDBEngineError("PostgreSQL: " + Trim(LibPq().PQerrorMessage(Conn_)), {});
    switch (LibPq().PQresultStatus(Res.Get())) {
      case PGRES_TUPLES_OK:
        return ReadRows(Res.Get());
      case PGRES_COMMAND_OK:
      case PGRES_EMPTY_QUERY: {
        TDbResult Result;
        // PQcmdTuples answers an empty text for commands that report no count, which atoll reads
        // as 0.
        Result.RowsAffected = std::atoll(LibPq().PQcmdTuples(Res.Get()));
        return Result;
      }
      default:
        RaiseResultError(Res.Get());
    }
  }

 private:
  // A keyword already set has its value replaced, so each keyword appears once in the lists.
  static void SetKeyword(std::vector<std::string>& Names, std::vector<std::string>& Values, const std::string& Name,
                         const std::string& Value) {
    for (size_t I = 0; I < Names.size(); ++I)
      if (Names[I] == Name) {
        Values[I] = Value;
        return;
      }
    Names.push_back(Name);
    Values.push_back(Value);
  }

  static TDbResult ReadRows(const PGresult* Res) {
    TDbResult Result;
    Result.HasResultSet = true;
    const int Columns = LibPq().PQnfields(Res);
    for (int C = 0; C < Columns; ++C) {
      const Oid Type = LibPq().PQftype(Res, C);
      const int Modifier = LibPq().PQfmod(Res, C);
      // A varchar or char modifier holds the declared length plus 4: varchar(30) has 34 and gets
      // size 30; without a declared length the modifier is -1 and the size 0.
      const bool HasLength = (Type == VarCharOid || Type == BpCharOid) && Modifier >= 4;
      Result.Columns.push_back({LibPq().PQfname(Res, C), TypeOfOid(Type), HasLength ? Modifier - 4 : 0});
    }
    MakeColumnNamesUnique(Result.Columns);
    for (int R = 0; R < LibPq().PQntuples(Res); ++R) {
      std::vector<Variant> Row = TakeRecordBuffer(static_cast<size_t>(Columns));
      // Each value is parsed by its column's field type; a Null stays Null whatever the type.
      for (int C = 0; C < Columns; ++C)
        Row.push_back(LibPq().PQgetisnull(Res, R, C) ? Null()
                                             : ParseValue(Result.Columns[C].DataType, LibPq().PQgetvalue(Res, R, C),
                                                          LibPq().PQgetlength(Res, R, C)));
      Result.Rows.push_back(std::move(Row));
    }
    return Result;
  }

  PGconn* Conn_ = nullptr;
};

}  // namespace

// Raises when libpq cannot be loaded or the connection fails; the engine closes its connection
// when destroyed.
std::unique_ptr<TDbEngine> OpenPostgresEngine(const TConnectionString& Settings) {
  return std::make_unique<TPostgresEngine>(Settings);
}
