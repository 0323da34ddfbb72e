/*
 * Holds the fixed table of lookups and runs them. Find selects a definition by table and kind.
 * KeyTexts and RightsLimits turn the caller's keys and rights text into strings, and RunLookup
 * builds a parameterised SELECT from the definition. The answer carries captions in the code
 * page's language and the matching rows. RowsToVariant packs rows for automation callers.
 */
#include "suite/manager/SuiteLookups.h"

#include "platform/core/Automation.h"
#include "platform/core/SysUtils.h"
#include "platform/data/ADODB.h"
#include "platform/data/DbEngine.h"
#include "suite/db/SchemaUpgrade.h"
#include "suite/db/SuiteDatabase.h"

namespace {

// Caps the IN list that RunLookup builds from the rights limits.
const size_t MaxLimits = 200;

// Exact compares the whole column with the key; Prefix compares only the key's length of leading
// characters and is skipped for an empty key.
enum class TMatch { Exact, Prefix };

// One selected column with its caption in each of the three languages.
struct TColumn {
  const char* Name;
  const char* Simplified;
  const char* Traditional;
  const char* English;
};

// Keys beyond RequiredKeys are optional, but keys are positional, so the caller can only leave out
// keys at the end.
struct TLookupDef {
  const char* Table;
  const char* Kind;
  bool Company;
  std::vector<TColumn> Columns;
  std::vector<std::pair<const char*, TMatch>> Keys;  // key I matches column Keys[I]
  size_t RequiredKeys;
  const char* Filter;  // fixed condition, or ""
  const char* OrderBy;
  const char* LimitColumn;  // the column the rights limits apply to, or ""
};

const TColumn ProgramColumns[] = {{"MB002", "程序名称", "程式名稱", "Name"},
                                  {"MB003", "系统", "系統", "System"},
                                  {"MB004", "类别", "類別", "Kind"},
                                  {"MB001", "程序编号", "程式編號", "Program"},
                                  {"MB005", "记录日志", "記錄日誌", "Log"},
                                  {"MB006", "直接处理", "直接處理", "Direct"},
                                  {"MB007", "繁体名称", "繁體名稱", "Traditional name"},
                                  {"MB008", "英文名称", "英文名稱", "English name"}};

const TColumn UserColumns[] = {{"MA001", "用户编号", "使用者編號", "User"},
                               {"MA002", "姓名", "姓名", "Name"},
                               {"MA003", "手机号码", "手機號碼", "Mobile"},
                               {"MA004", "邮箱地址", "郵箱地址", "E-mail"}};

const TColumn ReturnColumns[] = {{"TI001", "单别", "單別", "Type"},
                                 {"TI002", "单号", "單號", "Number"},
                                 {"TI003", "销退日期", "銷退日期", "Date"},
                                 {"TI004", "客户编号", "客戶編號", "Customer"},
                                 {"TI005", "客户名称", "客戶名稱", "Customer name"},
                                 {"TI006", "流程编号", "流程編號", "Trade flow"},
                                 {"TI012", "作废", "作廢", "Void"},
                                 {"TI013", "已抛转", "已拋轉", "Transferred"}};

// Copies the first Count columns; for example, COPTI 02 shows only the first five return columns.
std::vector<TColumn> Take(const TColumn* Columns, size_t Count) { return {Columns, Columns + Count}; }

const TColumn SetColumns[] = {{"NCONDITION", "方案名称", "方案名稱", "Set"},
                              {"CREATOR", "创建人", "建立者", "Creator"},
                              {"PROGRAMME", "程序编号", "程式編號", "Program"},
                              {"CREATE_DATE", "创建时间", "建立時間", "Created"}};

const std::vector<TLookupDef>& Definitions() {
  const TMatch E = TMatch::Exact, P = TMatch::Prefix;
  // clang-format off: one lookup a row.
  static const std::vector<TLookupDef> List = {
      {"ADMMB", "01", false, Take(ProgramColumns, 8), {{"MB001", E}}, 1, "", "MB001", ""},
      {"ADMMB", "11", false, Take(ProgramColumns, 8), {{"MB001", E}}, 1, "MB006 <> 'N'", "MB001", ""},
      {"GENES", "01", false, Take(SetColumns, 4), {{"NCONDITION", E}, {"CREATOR", E}, {"PROGRAMME", E}}, 3, "",
       "NCONDITION", ""},
      {"ORVMA", "01", false, Take(UserColumns, 4), {{"MA001", E}}, 1, "MA006 = 'Y'", "MA001", ""},
      {"ORVMA", "04", false, Take(UserColumns, 4), {{"MA001", P}}, 0, "MA006 = 'Y'", "MA001", ""},
      {"COPTI", "01", true, Take(ReturnColumns, 8), {{"TI001", E}, {"TI002", E}}, 2, "", "TI001, TI002", "TI001"},
      // The documents to pick from: never a void one.
      {"COPTI", "02", true, Take(ReturnColumns, 5), {{"TI001", P}, {"TI002", P}, {"TI013", E}, {"TI014", E}}, 0,
       "TI012 = 'N'", "TI001, TI002", "TI001"},
      {"COPTI", "04", true, Take(ReturnColumns, 6),
       {{"TI001", E}, {"TI002", E}, {"TI012", E}, {"TI013", E}, {"TI014", E}}, 5, "", "TI001, TI002", "TI001"},
  };
  // clang-format on
  return List;
}

// The table matches without regard to case; the kind must match exactly once trimmed.
const TLookupDef* Find(const std::string& Table, const std::string& Kind) {
  for (const TLookupDef& Def : Definitions())
    if (SameText(Def.Table, Trim(Table)) && Trim(Kind) == Def.Kind) return &Def;
  return nullptr;
}

// An empty or null Variant gives no keys, a scalar gives one, and a one-dimensional array gives
// one per element.
std::vector<std::string> KeyTexts(const Variant& Keys) {
  std::vector<std::string> Texts;
  if (VarIsEmpty(Keys) || VarIsNull(Keys)) return Texts;
  if (!VarIsArray(Keys)) {
    Texts.push_back(VarToStr(Keys));
    return Texts;
  }
  if (VarArrayDimCount(Keys) != 1) throw ELookupError("The keys must be a list of values");
  for (int I = VarArrayLowBound(Keys, 1); I <= VarArrayHighBound(Keys, 1); ++I) {
    const Variant Key = Keys.GetElement(I);
    if (VarIsArray(Key) || VarIsDispatch(Key)) throw ELookupError("A key must be a plain value");
    Texts.push_back(VarToStr(Key));
  }
  return Texts;
}

// "437" gives English, "950" Traditional, and anything else Simplified.
const char* Caption(const TColumn& Column, const std::string& UICodePage) {
  if (UICodePage == "437") return Column.English;
  if (UICodePage == "950") return Column.Traditional;
  return Column.Simplified;
}

}  // namespace

bool IsKnownLookup(const std::string& Table, const std::string& Kind) { return Find(Table, Kind) != nullptr; }

// Fields are split at the character with code 3. Field 1 holds the count, and the values follow
// it. For example, "X", "2", "A", " B " gives the limits A and B. Fewer than two fields means no
// limits, and blank values are dropped.
std::vector<std::string> RightsLimits(const std::string& RightsText) {
  std::vector<std::string> Fields;
  size_t Start = 0;
  while (Start < RightsText.size()) {
    const size_t End = RightsText.find('\x03', Start);
    Fields.push_back(RightsText.substr(Start, End == std::string::npos ? std::string::npos : End - Start));
    if (End == std::string::npos) break;
    Start = End + 1;
  }
  if (Fields.size() < 2) return {};
  const int Count = StrToIntDef(Trim(Fields[1]), -1);
  // The count may not exceed the number of value fields actually present.
  if (Count < 0 || static_cast<size_t>(Count) > Fields.size() - 2)
    throw ELookupError("The rights text does not hold the number of values it names");
  if (static_cast<size_t>(Count) > MaxLimits)
    throw ELookupError("The rights text limits to more than " + IntToStr(MaxLimits) + " values");
  std::vector<std::string> Limits;
  for (int I = 0; I < Count; ++I)
    if (!Trim(Fields[2 + I]).empty()) Limits.push_back(Trim(Fields[2 + I]));
  return Limits;
}

TLookupAnswer RunLookup(TADOConnection& Db, const TLookupRequest& Request, const std::string& UICodePage) {
  const TLookupDef* Def = Find(Request.Table, Request.Kind);
  if (Def == nullptr)
    throw ELookupError("The table '" + Request.Table + "' has no lookup of kind '" + Request.Kind + "'");
  const std::vector<std::string> Keys = KeyTexts(Request.Keys);
  // The number of keys must lie between RequiredKeys and the number of defined keys.
  if (Keys.size() > Def->Keys.size() || Keys.size() < Def->RequiredKeys)
    throw ELookupError("The lookup " + std::string(Def->Table) + " " + Def->Kind + " takes " +
                       IntToStr(Def->RequiredKeys) + " to " + IntToStr(Def->Keys.size()) + " keys, not " +
                       IntToStr(Keys.size()));
  std::string Prefix;
  if (Def->Company) {
    try {
      // Schema errors from resolving the database code are re-raised as ELookupError, so callers
      // handle a single error type.
      Prefix = RegisteredDatabase(Db, Trim(Request.DatabaseCode)) + "..";
    } catch (const ESchemaError& E) {
      throw ELookupError(E.Message());
    }
  }

  TLookupAnswer Answer;
  std::string Sql = "SELECT ";
  for (size_t I = 0; I < Def->Columns.size(); ++I) {
    Sql += (I ? ", " : "") + std::string(Def->Columns[I].Name);
    Answer.Captions.push_back(Caption(Def->Columns[I], UICodePage));
  }
  // "WHERE 1 = 1" lets the filter, key and limit conditions each start with AND.
  Sql += " FROM " + Prefix + Def->Table + " WHERE 1 = 1";
  if (*Def->Filter != '\0') Sql += " AND " + std::string(Def->Filter);
  TSqlParams Params;
  for (size_t I = 0; I < Keys.size(); ++I) {
    const std::string Name = "K" + IntToStr(I + 1);
    const std::string Column = Def->Keys[I].first;
    // Trailing spaces are dropped from every key before comparing.
    const std::string Key = TrimRight(Keys[I]);
    if (Def->Keys[I].second == TMatch::Exact) {
      Sql += " AND " + Column + " = :" + Name;
    } else {
      if (Key.empty()) continue;
      // For example, the key "AB" compares SUBSTR(TI001, 1, 2) with 'AB'.
      Sql += " AND SUBSTR(" + Column + ", 1, LENGTH(:" + Name + ")) = :" + Name;
    }
    Params.emplace_back(Name, Key);
  }
  if (*Def->LimitColumn != '\0' && !Request.Limits.empty()) {
    Sql += " AND " + std::string(Def->LimitColumn) + " IN (";
    for (size_t I = 0; I < Request.Limits.size(); ++I) {
      const std::string Name = "L" + IntToStr(I + 1);
      Sql += (I ? ", :" : ":") + Name;
      Params.emplace_back(Name, Request.Limits[I]);
    }
    Sql += ")";
  }
  // A MaxRows of zero or less still limits the answer to one row.
  Sql += " ORDER BY " + std::string(Def->OrderBy) + " LIMIT " + IntToStr(Request.MaxRows > 0 ? Request.MaxRows : 1);
  Answer.Rows = RunSql(Db, Sql, Params).Rows;
  return Answer;
}

// Packs each row into its own array and wraps those in an outer array.
Variant RowsToVariant(const std::vector<std::vector<Variant>>& Rows) {
  std::vector<Variant> Items;
  Items.reserve(Rows.size());
  for (const auto& Row : Rows) Items.push_back(VarArrayOf(Row));
  return VarArrayOf(Items);
}
