/*
 * Turns a caller's SimpleSQL text into a TSimpleSelect and then into parameterised SQL. Tokens
 * splits the text into words, quoted texts, commas and equals signs. TParser checks these against
 * the one grammar and the fixed table list. SimpleSelectSql rebuilds the statement from the
 * checked parts only, so quoted values travel as :V1, :V2 parameters.
 */
#include "suite/manager/SimpleSql.h"

#include <cctype>

#include "platform/core/SysUtils.h"

namespace {

// Checked on the raw text in ParseSimpleSelect, before any tokenizing.
const size_t MaxStatementLength = 2000;
// Limits both the column list and the WHERE terms. It also sets the token cap in Tokens: 4 * 32 +
// 8 = 136 tokens.
const size_t MaxTerms = 32;

// Company marks a table of the company database, which SimpleSelectSql prefixes with "DB..".
struct TTableColumns {
  const char* Table;
  bool Company;
  std::vector<const char*> Columns;
};

const std::vector<TTableColumns>& Tables() {
  static const std::vector<TTableColumns> List = {
      {"ORVINTMA", true, {"MA001", "MA002", "MA003"}},
      {"ORVMA", false, {"MA001", "MA002", "MA003", "MA004"}},
      {"ORVPU", false, {"PU001", "PU002", "PU003", "PU004", "PU005"}},
      {"ORVCA", false, {"CA001", "CA002", "CA003"}},
  };
  return List;
}

enum class TTokenKind { Word, Text, Comma, Equals, End };
struct TToken {
  TTokenKind Kind;
  std::string Text;
};

// Words are upper-cased, so keywords, table names and column names match whatever case the caller
// used. Quoted texts keep their case. For example, "select ma001 from orvma where ma002 =
// 'O''Neil'" gives SELECT, MA001, FROM, ORVMA, WHERE, MA002, =, the text O'Neil, End.
std::vector<TToken> Tokens(const std::string& Sql) {
  std::vector<TToken> List;
  size_t I = 0;
  while (I < Sql.size()) {
    const unsigned char C = static_cast<unsigned char>(Sql[I]);
    if (std::isspace(C)) {
      ++I;
    } else if (std::isalpha(C) || C == '_') {
      size_t End = I;
      while (End < Sql.size() && (std::isalnum(static_cast<unsigned char>(Sql[End])) || Sql[End] == '_')) ++End;
      List.push_back({TTokenKind::Word, UpperCase(Sql.substr(I, End - I))});
      I = End;
    } else if (C == '\'') {
      std::string Text;
      ++I;
      for (;;) {
        if (I >= Sql.size()) throw ELookupError("SimpleSQL: a text is not closed");
        if (Sql[I] == '\'') {
          // A doubled quote inside a text stands for one quote; a single quote ends the text.
          if (I + 1 < Sql.size() && Sql[I + 1] == '\'') {
            Text += '\'';
            I += 2;
            continue;
          }
          ++I;
          break;
        }
        Text += Sql[I++];
      }
      List.push_back({TTokenKind::Text, Text});
    } else if (C == ',') {
      List.push_back({TTokenKind::Comma, ","});
      ++I;
    } else if (C == '=') {
      List.push_back({TTokenKind::Equals, "="});
      ++I;
    } else {
      throw ELookupError(std::string("SimpleSQL: the character '") + Sql[I] + "' is not allowed");
    }
    // Checked on every token, so an overlong list stops tokenizing as soon as it passes 136
    // tokens.
    if (List.size() > 4 * MaxTerms + 8) throw ELookupError("SimpleSQL: the statement is too long");
  }
  // The End token is a sentinel: Peek and Next never read past it, and Parse requires it after the
  // last term.
  List.push_back({TTokenKind::End, ""});
  return List;
}

class TParser {
 public:
  explicit TParser(std::vector<TToken> List) : List_(std::move(List)) {}

  // Parses SELECT, one or more comma-separated columns, FROM and a table, then an optional WHERE
  // list of column = 'text' terms joined by AND. Columns are validated only after the whole
  // statement has parsed.
  TSimpleSelect Parse() {
    TSimpleSelect Select;
    Keyword("SELECT");
    do Select.Columns.push_back(Word("a column"));
    while (Take(TTokenKind::Comma));
    Keyword("FROM");
    const std::string Table = Word("a table");
    const TTableColumns* Known = nullptr;
    for (const TTableColumns& T : Tables())
      if (Table == T.Table) Known = &T;
    if (Known == nullptr) throw ELookupError("SimpleSQL: the table '" + Table + "' cannot be read");
    Select.Table = Known->Table;
    Select.Company = Known->Company;
    // WHERE is optional; without it, Equals stays empty.
    if (Peek().Kind == TTokenKind::Word && Peek().Text == "WHERE") {
      ++Pos_;
      do {
        const std::string Column = Word("a column");
        Expect(TTokenKind::Equals, "=");
        const TToken& Value = Next();
        if (Value.Kind != TTokenKind::Text)
          throw ELookupError("SimpleSQL: a column is compared with a quoted text only");
        Select.Equals.emplace_back(Column, Value.Text);
      } while (Peek().Kind == TTokenKind::Word && Peek().Text == "AND" && (++Pos_, true));
    }
    if (Peek().Kind != TTokenKind::End) throw ELookupError("SimpleSQL: unexpected '" + Peek().Text + "'");
    if (Select.Columns.size() > MaxTerms || Select.Equals.size() > MaxTerms)
      throw ELookupError("SimpleSQL: too many columns or conditions");
    // Both the selected columns and the WHERE columns must appear in the table's list.
    auto Check = [&](const std::string& Column) {
      for (const char* Name : Known->Columns)
        if (Column == Name) return;
      throw ELookupError("SimpleSQL: the column '" + Column + "' of " + Select.Table + " cannot be read");
    };
    for (const std::string& Column : Select.Columns) Check(Column);
    for (const auto& Term : Select.Equals) Check(Term.first);
    return Select;
  }

 private:
  const TToken& Peek() const { return List_[Pos_]; }
  // Once at the End token, Next keeps returning it instead of running off the list.
  const TToken& Next() { return List_[Pos_ < List_.size() - 1 ? Pos_++ : Pos_]; }
  bool Take(TTokenKind Kind) {
    if (Peek().Kind != Kind) return false;
    ++Pos_;
    return true;
  }
  void Expect(TTokenKind Kind, const char* What) {
    if (!Take(Kind)) throw ELookupError(std::string("SimpleSQL: '") + What + "' expected");
  }
  void Keyword(const char* Name) {
    if (Peek().Kind != TTokenKind::Word || Peek().Text != Name)
      throw ELookupError(std::string("SimpleSQL: ") + Name + " expected");
    ++Pos_;
  }
  std::string Word(const char* What) {
    if (Peek().Kind != TTokenKind::Word) throw ELookupError(std::string("SimpleSQL: ") + What + " expected");
    return Next().Text;
  }

  std::vector<TToken> List_;
  size_t Pos_ = 0;
};

}  // namespace

TSimpleSelect ParseSimpleSelect(const std::string& Sql) {
  if (Sql.size() > MaxStatementLength) throw ELookupError("SimpleSQL: the statement is too long");
  return TParser(Tokens(Sql)).Parse();
}

// For example, columns MA001 and MA002 of ORVMA with Equals {MA004, "x"} give "SELECT MA001, MA002
// FROM ORVMA WHERE MA004 = :V1 ORDER BY MA001". For ORVINTMA with DatabaseCode "D1", the table
// becomes "D1..ORVINTMA".
std::string SimpleSelectSql(const TSimpleSelect& Select, const std::string& DatabaseCode) {
  std::string Sql = "SELECT ";
  for (size_t I = 0; I < Select.Columns.size(); ++I) Sql += (I ? ", " : "") + Select.Columns[I];
  Sql += " FROM " + (Select.Company ? DatabaseCode + ".." : std::string()) + Select.Table;
  for (size_t I = 0; I < Select.Equals.size(); ++I)
    Sql += (I ? " AND " : " WHERE ") + Select.Equals[I].first + " = :V" + IntToStr(I + 1);
  // Parse always yields at least one column, so front() has an element to sort by.
  return Sql + " ORDER BY " + Select.Columns.front();
}
