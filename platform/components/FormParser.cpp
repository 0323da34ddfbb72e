/*
 * Turns form resource text into a tree of TFormObject values without touching any component.
 * TLexer scans the text once and hands out one TToken at a time, each tagged with its starting
 * line. TParser keeps exactly one token of lookahead in Token_, refilled by Advance, and builds
 * objects, properties and values by recursive descent. Every lexical or grammatical error is
 * thrown as an EReadError naming the source and line.
 */
#include "platform/components/FormParser.h"

#include <cctype>
#include <cstdlib>

#include "platform/core/SysUtils.h"
#include "platform/core/SysUtilsInternal.h"

EReadError FormReadError(const std::string& SourceName, int Line, const std::string& What) {
  return EReadError("Error reading " + SourceName + ", line " + std::to_string(Line) + ": " + What);
}

namespace {

// Only the field that matches Kind is filled: Text for identifiers, symbols and strings, Integer
// for tkInteger and Float for tkFloat.
struct TToken {
  enum TKind { tkEnd, tkIdent, tkInteger, tkFloat, tkString, tkSymbol };
  TKind Kind = tkEnd;
  int Line = 1;
  std::string Text;  // identifier, symbol, or the decoded string
  int64_t Integer = 0;
  double Float = 0;
};

bool IsIdentStart(char C) { return std::isalpha(static_cast<unsigned char>(C)) || C == '_'; }
bool IsIdentChar(char C) { return std::isalnum(static_cast<unsigned char>(C)) || C == '_' || C == '.'; }
bool IsDigit(char C) { return C >= '0' && C <= '9'; }

class TLexer {
 public:
  TLexer(const std::string& Text, const std::string& Source) : Text_(Text), Source_(Source) {}

  // Once the text is used up this returns tkEnd with the current line, and it keeps doing so on
  // later calls. A sign starts a number only when a digit or '$' follows directly: "-5" is one
  // integer, but "- 5" is the symbol '-' followed by 5. Any other character becomes a
  // one-character symbol.
  TToken Next() {
    SkipBlanks();
    TToken T;
    T.Line = Line_;
    if (Pos_ >= Text_.size()) return T;
    char C = Text_[Pos_];
    if (IsIdentStart(C)) {
      T.Kind = TToken::tkIdent;
      while (Pos_ < Text_.size() && IsIdentChar(Text_[Pos_])) T.Text += Text_[Pos_++];
    } else if (IsDigit(C) || C == '$' || ((C == '-' || C == '+') && Pos_ + 1 < Text_.size() &&
                                         (IsDigit(Text_[Pos_ + 1]) || Text_[Pos_ + 1] == '$'))) {
      ReadNumber(T);
    } else if (C == '\'' || C == '#') {
      ReadString(T);
    } else if (C == '{') {
      throw FormReadError(Source_, Line_, "binary property data is not supported");
    } else {
      T.Kind = TToken::tkSymbol;
      T.Text = std::string(1, C);
      ++Pos_;
    }
    return T;
  }

  // Takes the line from the caller, so the parser can report the line of the token it holds rather
  // than the lexer's position, which may already be past it.
  [[noreturn]] void Fail(int Line, const std::string& What) const { throw FormReadError(Source_, Line, What); }

 private:
  // Every byte at or below a space is blank, including tabs and carriage returns. Only '\n'
  // advances Line_, so LF and CRLF texts number their lines alike.
  void SkipBlanks() {
    while (Pos_ < Text_.size() && static_cast<unsigned char>(Text_[Pos_]) <= ' ') {
      if (Text_[Pos_] == '\n') ++Line_;
      ++Pos_;
    }
  }

  // Scans greedily, then converts the whole slice with its sign and '$' included. '.', 'E' and 'e'
  // mark a float and are accepted any number of times, so the strtod end check is what rejects
  // "1.2.3" or "1e". Example: "-1.5E+3" becomes tkFloat -1500. In hexadecimal, 'E' is a digit, so
  // "$1E5" stays an integer.
  void ReadNumber(TToken& T) {
    size_t Start = Pos_;
    if (Text_[Pos_] == '-' || Text_[Pos_] == '+') ++Pos_;
    bool Hex = Text_[Pos_] == '$';
    bool Float = false;
    if (Hex) ++Pos_;
    while (Pos_ < Text_.size()) {
      char C = Text_[Pos_];
      if (IsDigit(C) || (Hex && std::isxdigit(static_cast<unsigned char>(C)))) {
        ++Pos_;
      } else if (!Hex && (C == '.' || C == 'E' || C == 'e')) {
        Float = true;
        ++Pos_;
        if ((C == 'E' || C == 'e') && Pos_ < Text_.size() && (Text_[Pos_] == '-' || Text_[Pos_] == '+')) ++Pos_;
      } else {
        break;
      }
    }
    std::string Number = Text_.substr(Start, Pos_ - Start);
    if (Float) {
      // The resource format always writes '.', whatever the user's settings.
      char* End = nullptr;
      T.Float = std::strtod(Number.c_str(), &End);
      if (End == nullptr || *End != '\0') Fail(Line_, "invalid number " + Number);
      T.Kind = TToken::tkFloat;
    } else {
      if (!TryStrToInt64(Number, T.Integer)) Fail(Line_, "invalid number " + Number);
      T.Kind = TToken::tkInteger;
    }
  }

  // 'quoted' parts ('' is a quote) and #code parts, side by side.
  void ReadString(TToken& T) {
    // Pieces are joined until a character that is neither a quote nor '#', so a blank between
    // pieces ends the string. Example: 'It''s'#13#10'ok' gives It's, CR, LF, ok in one token. A
    // quoted piece may not cross a line end.
    T.Kind = TToken::tkString;
    while (Pos_ < Text_.size()) {
      if (Text_[Pos_] == '\'') {
        ++Pos_;
        while (true) {
          if (Pos_ >= Text_.size() || Text_[Pos_] == '\n' || Text_[Pos_] == '\r')
            Fail(Line_, "unterminated string");
          if (Text_[Pos_] == '\'') {
            if (Pos_ + 1 < Text_.size() && Text_[Pos_ + 1] == '\'') {
              T.Text += '\'';
              Pos_ += 2;
              continue;
            }
            ++Pos_;
            break;
          }
          T.Text += Text_[Pos_++];
        }
      } else if (Text_[Pos_] == '#') {
        // The slice passed to TryStrToInt64 keeps an optional '$'. The code must lie between 0 and
        // 0x10FFFF and is appended as UTF-8, so #233 adds two bytes.
        size_t Start = ++Pos_;
        bool Hex = Pos_ < Text_.size() && Text_[Pos_] == '$';
        if (Hex) ++Pos_;
        while (Pos_ < Text_.size() && (IsDigit(Text_[Pos_]) || (Hex && std::isxdigit(static_cast<unsigned char>(Text_[Pos_])))))
          ++Pos_;
        int64_t Code = 0;
        if (!TryStrToInt64(Text_.substr(Start, Pos_ - Start), Code) || Code < 0 || Code > 0x10FFFF)
          Fail(Line_, "invalid character code #" + Text_.substr(Start, Pos_ - Start));
        tandrel::detail::Utf8Append(T.Text, static_cast<uint32_t>(Code));
      } else {
        break;
      }
    }
  }

  // These are references, so the text and source name given to the constructor must outlive the
  // lexer, as they do within ParseFormText.
  const std::string& Text_;
  const std::string& Source_;
  size_t Pos_ = 0;
  int Line_ = 1;
};

// Objects, lists and collections inside each other: real forms nest a few
// levels; a text nested thousands deep would exhaust the stack.
constexpr int MaxNesting = 256;

class TParser {
 public:
  // Reading the first token here means Token_ always holds the next unconsumed token when any
  // parse method starts.
  TParser(const std::string& Text, const std::string& Source) : Lexer_(Text, Source) { Advance(); }

  TFormObject ParseRoot() {
    TFormObject Root = ParseObject();
    // The text must be exactly one object block; anything but blanks after its final 'end' fails.
    if (Token_.Kind != TToken::tkEnd) Lexer_.Fail(Token_.Line, "text after the end of the root object");
    return Root;
  }

 private:
  void Advance() { Token_ = Lexer_.Next(); }

  // One level deeper for as long as it lives.
  class TNesting {
   public:
    // Depth rises on entry and the read fails once it passes MaxNesting. The destructor lowers it
    // on normal return and during unwinding, so sibling blocks do not add up. Objects, lists and
    // collections each take a level; sets cannot nest and take none.
    explicit TNesting(TParser& P) : P_(P) {
      if (++P_.Depth_ > MaxNesting)
        P_.Lexer_.Fail(P_.Token_.Line, "nesting deeper than " + std::to_string(MaxNesting) + " levels");
    }
    ~TNesting() { --P_.Depth_; }
    TNesting(const TNesting&) = delete;
    TNesting& operator=(const TNesting&) = delete;

   private:
    TParser& P_;
  };

  bool IsSymbol(const char* S) const { return Token_.Kind == TToken::tkSymbol && Token_.Text == S; }
  // Keywords match without regard to case, so OBJECT and End are accepted; symbols must match
  // exactly.
  bool IsKeyword(const char* S) const { return Token_.Kind == TToken::tkIdent && SameText(Token_.Text, S); }
  bool AtObject() const { return IsKeyword("object") || IsKeyword("inherited") || IsKeyword("inline"); }

  std::string Describe() const {
    switch (Token_.Kind) {
      case TToken::tkEnd: return "the end of the text";
      case TToken::tkString: return "a string";
      case TToken::tkInteger:
      case TToken::tkFloat: return "a number";
      default: return "'" + Token_.Text + "'";
    }
  }

  [[noreturn]] void Expected(const std::string& What) const {
    Lexer_.Fail(Token_.Line, What + " expected but " + Describe() + " found");
  }

  void ExpectSymbol(const char* S) {
    if (!IsSymbol(S)) Expected(std::string("'") + S + "'");
    Advance();
  }

  std::string ExpectIdent(const char* What) {
    if (Token_.Kind != TToken::tkIdent) Expected(What);
    std::string Ident = Token_.Text;
    Advance();
    return Ident;
  }

  // The grammar is ('object' | 'inherited') [Name ':'] ClassName ['[' index ']'], then properties
  // and child objects in any mix, then 'end'. Without a colon the single identifier is the class
  // and Name stays empty. Example: "object Button1: TButton" gives name Button1 and class TButton.
  TFormObject ParseObject() {
    const TNesting Level(*this);
    TFormObject Object;
    Object.Line = Token_.Line;
    if (IsKeyword("inline")) Lexer_.Fail(Token_.Line, "inline components are not supported");
    if (IsKeyword("object"))
      Object.Kind = TFormObject::okObject;
    else if (IsKeyword("inherited"))
      Object.Kind = TFormObject::okInherited;
    else
      Expected("'object' or 'inherited'");
    Advance();
    std::string First = ExpectIdent("a component name or class name");
    if (IsSymbol(":")) {
      Advance();
      Object.Name = First;
      Object.ClassName = ExpectIdent("a class name");
    } else {
      Object.ClassName = First;
    }
    if (IsSymbol("[")) SkipIndex();
    while (!IsKeyword("end")) {
      if (Token_.Kind == TToken::tkEnd) Expected("'end'");
      if (AtObject())
        Object.Children.push_back(ParseObject());
      else
        Object.Properties.push_back(ParseProperty());
    }
    Advance();
    return Object;
  }

  // Creation-order indexes of inherited components; the reader keeps its own order.
  void SkipIndex() {
    // The brackets must hold a plain integer, which is then discarded.
    Advance();
    if (Token_.Kind != TToken::tkInteger) Expected("a number");
    Advance();
    ExpectSymbol("]");
  }

  TFormProperty ParseProperty() {
    TFormProperty Property;
    Property.Line = Token_.Line;
    Property.Name = ExpectIdent("a property name");
    ExpectSymbol("=");
    Property.Value = ParseValue();
    return Property;
  }

  // Dispatch is on the token kind first; only symbols reach the bracket checks below. Identifiers
  // are kept as text, so True, nil, enum names and component references all arrive as vkIdent for
  // the reader to interpret.
  TFormValue ParseValue() {
    TFormValue Value;
    Value.Line = Token_.Line;
    switch (Token_.Kind) {
      case TToken::tkInteger:
        Value.Kind = TFormValue::vkInteger;
        Value.Integer = Token_.Integer;
        Advance();
        return Value;
      case TToken::tkFloat:
        Value.Kind = TFormValue::vkFloat;
        Value.Float = Token_.Float;
        Advance();
        return Value;
      case TToken::tkString:
        Value.Kind = TFormValue::vkString;
        Value.Text = ParseStringSum();
        return Value;
      case TToken::tkIdent:
        Value.Kind = TFormValue::vkIdent;
        Value.Text = Token_.Text;
        Advance();
        return Value;
      default:
        break;
    }
    if (IsSymbol("[")) return ParseSet(Value);
    if (IsSymbol("(")) return ParseList(Value);
    if (IsSymbol("<")) return ParseCollection(Value);
    Expected("a value");
  }

  // 'a' + 'b', across lines.
  std::string ParseStringSum() {
    std::string Text = Token_.Text;
    Advance();
    while (IsSymbol("+")) {
      Advance();
      // Only another string may follow '+'; numbers and identifiers cannot be joined.
      if (Token_.Kind != TToken::tkString) Expected("a string");
      Text += Token_.Text;
      Advance();
    }
    return Text;
  }

  // Elements are identifiers separated by commas. "[]" is an empty set, while "[a,]" fails at the
  // trailing comma.
  TFormValue ParseSet(TFormValue& Value) {
    Value.Kind = TFormValue::vkSet;
    Advance();
    while (!IsSymbol("]")) {
      TFormValue Element;
      Element.Kind = TFormValue::vkIdent;
      Element.Line = Token_.Line;
      Element.Text = ExpectIdent("a set element");
      Value.Items.push_back(Element);
      if (IsSymbol(",")) {
        Advance();
        if (IsSymbol("]")) Expected("a set element");
      } else if (!IsSymbol("]")) {
        Expected("',' or ']'");
      }
    }
    Advance();
    return Value;
  }

  // Items are separated by blanks, not commas, and may themselves be lists, sets or collections;
  // "(47 50 80)" gives three vkInteger items.
  TFormValue ParseList(TFormValue& Value) {
    const TNesting Level(*this);
    Value.Kind = TFormValue::vkList;
    Advance();
    while (!IsSymbol(")")) {
      if (Token_.Kind == TToken::tkEnd) Expected("')'");
      Value.Items.push_back(ParseValue());
    }
    Advance();
    return Value;
  }

  // Each item is 'item' ['[' index ']'] followed by properties up to 'end'. Items hold properties
  // only, never objects, and "<>" is an empty collection.
  TFormValue ParseCollection(TFormValue& Value) {
    const TNesting Level(*this);
    Value.Kind = TFormValue::vkCollection;
    Advance();
    while (!IsSymbol(">")) {
      if (!IsKeyword("item")) Expected("'item' or '>'");
      TFormItem Item;
      Item.Line = Token_.Line;
      Advance();
      if (IsSymbol("[")) SkipIndex();
      while (!IsKeyword("end")) {
        if (Token_.Kind == TToken::tkEnd) Expected("'end'");
        Item.Properties.push_back(ParseProperty());
      }
      Advance();
      Value.Collection.push_back(std::move(Item));
    }
    Advance();
    return Value;
  }

  TLexer Lexer_;
  TToken Token_;
  int Depth_ = 0;
};

}  // namespace

TFormObject ParseFormText(const std::string& Text, const std::string& SourceName) {
  return TParser(Text, SourceName).ParseRoot();
}
