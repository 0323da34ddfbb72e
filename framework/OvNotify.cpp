/*
 * Edits a notification recipients list as grid rows and converts it to and from the recipients
 * XML, with free functions that open the dialog, build the portal's user request, read the
 * portal's users and make the default list. PickRecipients sets the portal mode and constructs the
 * form, then loads the current XML with LoadRecipients and shows it modally. On OK it takes
 * RecipientsXml, which BitBtn1Click sets only when BuildRecipients accepts every row. FormCreate
 * trims the type memo to the one type of the mode; its lines are what LoadRecipients and both
 * lookups write into the type column, matched by their first character. Lookups run from F2 or the
 * cell button and use either the owner form's lookup or the portal web service, whose answer
 * FetchPortalAnswer checks before ReadPortalUsers reads it.
 */
#include "framework/OvNotify.h"

#include <memory>
#include <string_view>
#include <vector>

#include "framework/BaseGene.h"
#include "framework/OvWebService.h"
#include "framework/OvXml.h"
#include "language/OvLangController.h"
#include "platform/core/Automation.h"
#include "platform/core/Classes.h"
#include "platform/core/SysUtils.h"
#include "platform/rtti/Publish.h"
#include "platform/ui/AlignGrid.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Keys.h"

// Registers the grid, memos, buttons and the four handlers by name for the platform's runtime type
// information, through which the designed form reaches these members.
TANDREL_PUBLISH(TfrmNotify) {
  Info.Field("grReceive", &TfrmNotify::grReceive);
  Info.Field("me01", &TfrmNotify::me01);
  Info.Field("me04", &TfrmNotify::me04);
  Info.Field("BitBtn1", &TfrmNotify::BitBtn1);
  Info.Field("BitBtn2", &TfrmNotify::BitBtn2);
  Info.Method<&TfrmNotify::FormCreate>("FormCreate");
  Info.Method<&TfrmNotify::FormKeyDown>("FormKeyDown");
  Info.Method<&TfrmNotify::grReceiveEditButtonClick>("grReceiveEditButtonClick");
  Info.Method<&TfrmNotify::BitBtn1Click>("BitBtn1Click");
}

namespace {

// Put in front of the root element's text by BuildRecipients and DefaultRecipients, and used for
// the empty document BuildRecipients starts from.
constexpr const char* GbDeclaration = "<?xml version=\"1.0\" encoding=\"GB2312\"?>";
constexpr const char* PortalMethod = "PORTAL.getAllUser";
constexpr const char* PortalError = "Call portal webservice error! ";

// Columns of the recipients grid.
enum TRecipientColumn { colUser, colName, colMobile, colMail, colType, colMessage, colShortText, colEmail };
// Fallback headers indexed by TRecipientColumn, used when the language file has no "Cells<col>0"
// phrase; there are eight, which is why FormCreate stops at column 8.
const char* const ColumnHeaders[] = {"收件人", "姓名", "手机号码", "邮箱地址", "类型", "消息", "短信", "邮件"};

// The first character of a text (a whole UTF-8 sequence).
std::string FirstChar(const std::string& Text) { return Utf8Copy(Text, 1, 1); }

// user@domain.part: one "@", something before it, a dotted domain after
// it, no blanks, controls or characters that end an address.
bool IsMailAddress(const std::string& Text) {
  const size_t At = Text.find('@');
  if (At == std::string::npos || At == 0 || Text.find('@', At + 1) != std::string::npos) return false;
  // Any byte at or below space, DEL, or one of the listed delimiters anywhere rejects the text;
  // bytes from 0x80 up pass, so UTF-8 letters are allowed.
  for (unsigned char C : Text)
    if (C <= ' ' || C == 0x7F || std::string_view("<>()[]\\,;:\"").find(static_cast<char>(C)) != std::string_view::npos)
      return false;
  const std::string Domain = Text.substr(At + 1);
  const size_t Dot = Domain.find('.');
  // The domain needs a dot that is not its first character, must not end in a dot and has no empty
  // part: "b.c" passes; ".b", "b", "b.c." and "b..c" fail.
  return Dot != std::string::npos && Dot > 0 && Domain.back() != '.' && Domain.find("..") == std::string::npos;
}

}  // namespace

TfrmNotify::TfrmNotify(TComponent* AOwner) : TOVForm(AOwner) {}

TfrmNotify::~TfrmNotify() = default;

TfrmBaseGene* TfrmNotify::OwnerForm() const { return dynamic_cast<TfrmBaseGene*>(Owner()); }

// Both settings are trimmed, so " Y " with a non-blank address counts; lower-case "y" does not.
bool TfrmNotify::PortalMode() const { return Trim(PortalEnabled) == "Y" && !Trim(PortalServiceAddress).empty(); }

// After FormCreate the memo holds at most the one kept type line, so this is that line, or '' when
// the memo had none of the mode's type.
std::string TfrmNotify::TypeLine() const { return me01->Lines()->Count() > 0 ? me01->Lines()->Strings(0) : ""; }

void TfrmNotify::FormCreate(TObject* Sender) {
  TOVForm::FormCreate(Sender);
  // The one type of this mode: portal users, or the suite's users.
  SayInInterfaceLanguage();
  // Type lines start with their number: "1" for the suite's users, "5" for portal users, the same
  // values BuildRecipients accepts.
  const std::string Kept = PortalMode() ? "5" : "1";
  TStrings* Types = me01->Lines();
  // Walks backward so that deleting a line does not shift the lines still to be checked.
  for (int I = Types->Count() - 1; I >= 0; --I)
    if (FirstChar(Types->Strings(I)) != Kept) Types->Delete(I);
  ConvertTexts();

  grReceive->MakeColProperties(colUser).SetEditStyle(esEllipsis);
  // The user column's hint is the first line of me04; with an empty memo the column gets no hint.
  if (me04->Lines()->Count() > 0) grReceive->MakeColProperties(colUser).SetHint(me04->Lines()->Strings(0));
  TCellProperties& Type = grReceive->MakeColProperties(colType);
  Type.SetEditStyle(esPickList);
  Type.MakePickList()->Clear();
  // The type pick list offers only the one kept type, so picking from it cannot give the other
  // mode's type.
  if (Types->Count() > 0) Type.MakePickList()->Add(Types->Strings(0));
  for (int Col = colMessage; Col <= colEmail; ++Col) {
    TCellProperties& Flag = grReceive->MakeColProperties(Col);
    Flag.SetEditStyle(esPickList);
    // Each of the three flag columns offers Y or N; typed text is still checked by
    // BuildRecipients.
    Flag.MakePickList()->SetText("Y\r\nN");
  }
  // Bounded by both the grid's column count and the eight fallback headers, so a wider grid keeps
  // its extra headers and a narrower one is not overrun.
  for (int Col = 0; Col < grReceive->ColCount() && Col < 8; ++Col) {
    std::string Header;
    GetPhrase("TfrmNotify", "Cells" + IntToStr(Col) + "0", Header, true, ColumnHeaders[Col]);
    grReceive->SetCells(Col, 0, Header);
  }
}

// The type lines and the user column's hint reach the grid before the form
// is translated on show, so the two memos take their lines from the dialog's
// language file first, by their designed positions (FormCreate then drops
// the other mode's type), and are left out of the translation on show,
// which would find the lines moved. A type line must keep its type number
// first: the grid is read by it.
void TfrmNotify::SayInInterfaceLanguage() {
  // Without a language controller the designed lines stay and the memos are not excluded from the
  // translation on show.
  if (LangController == nullptr) return;
  TStrings* Types = me01->Lines();
  // Snapshot of the designed type lines, needed to undo what the package does to their count and
  // leading numbers.
  std::vector<std::string> Designed;
  for (int I = 0; I < Types->Count(); ++I) Designed.push_back(Types->Strings(I));
  for (TMemo* Memo : {me01, me04}) {
    LangController->ApplyPackage("TfrmNotify", Memo);
    LangController->ExcludeControls()->Add(Memo->Name());
  }
  while (Types->Count() > static_cast<int>(Designed.size())) Types->Delete(Types->Count() - 1);
  // A translated line stays only if it starts with the same type number; otherwise the designed
  // line returns. Designed "1 …", "5 …" with package lines "5 …", "1 …" gives both designed lines
  // back.
  for (int I = 0; I < Types->Count(); ++I)
    if (FirstChar(Types->Strings(I)) != FirstChar(Designed[static_cast<size_t>(I)]))
      Types->SetStrings(I, Designed[static_cast<size_t>(I)]);
}

void TfrmNotify::LoadRecipients(const std::string& Xml) {
  // Clearing row 1 and shrinking to header plus one row first means each early return below leaves
  // one empty row, not the previous contents.
  for (int Col = 0; Col < grReceive->ColCount(); ++Col) grReceive->SetCells(Col, 1, "");
  grReceive->SetRowCount(2);
  // A text that is no list ("N", '') gives the one empty row.
  TXMLDocumentPtr Document = LoadXmlText(Xml);
  TXMLNode* Root = Document->DocumentElement();
  if (Root == nullptr) return;
  // Only element children count, so comments or text under the root add no rows.
  int Children = 0;
  for (TXMLNode* Child : Root->ChildNodes())
    if (Child->NodeType() == ntElement) ++Children;
  if (Children == 0) return;
  grReceive->SetRowCount(Children + 1);
  for (int Row = 1; Row <= Children; ++Row) {
    // Rows are found by their number: an element whose number is no row
    // number is not read.
    const TXMLNode* R = FindChildElement(Root, "R" + IntToStr(Row), false);
    if (R == nullptr) continue;
    // ID and Name are written even when absent, as ''; Mob and Mail are set only when the
    // attribute exists.
    grReceive->SetCells(colUser, Row, GetAttributeText(R, "ID"));
    grReceive->SetCells(colName, Row, GetAttributeText(R, "Name"));
    if (R->HasAttribute("Mob")) grReceive->SetCells(colMobile, Row, GetAttributeText(R, "Mob"));
    if (R->HasAttribute("Mail")) grReceive->SetCells(colMail, Row, GetAttributeText(R, "Mail"));
    // The Type attribute holds just the number; the cell gets the memo line starting with it. In
    // portal mode only the "5" line is kept, so a "1" leaves the type cell empty.
    const std::string Type = GetAttributeText(R, "Type");
    if (!Type.empty())
      for (int I = 0; I < me01->Lines()->Count(); ++I)
        if (FirstChar(me01->Lines()->Strings(I)) == Type) grReceive->SetCells(colType, Row, me01->Lines()->Strings(I));
    // Msg holds the three flags by position: "YNY" sets the message and e-mail cells to Y; an N,
    // another letter or a shorter Msg leaves that cell as it was.
    const std::string Msg = GetAttributeText(R, "Msg");
    for (int Flag = 0; Flag < 3; ++Flag)
      if (Msg.size() > static_cast<size_t>(Flag) && Msg[Flag] == 'Y') grReceive->SetCells(colMessage + Flag, Row, "Y");
  }
}

// Always returns false, so a check in BuildRecipients can return its result directly; the row
// number replaces "%d" in the localized row prefix, followed by the message and the offending
// text.
bool TfrmNotify::Refuse(int ACol, int ARow, const std::string& Key, const std::string& DefaultText,
                        const std::string& Detail) {
  std::string Text;
  GetPhrase("TfrmNotify", Key, Text, true, DefaultText);
  std::string RowText;
  GetPhrase("TfrmNotify", "MsgRow", RowText, true, "第 %d 行: ");
  MessageBox(StringReplaceAll(RowText, "%d", IntToStr(ARow)) + Text + Detail, mtError, TMsgDlgButtons{mbOK}.Bits());
  // Moves the grid's current cell to the wrong one, and focuses the grid only when it can take
  // focus.
  grReceive->FocusCell(ACol, ARow);
  if (grReceive->CanFocus()) grReceive->SetFocus();
  return false;
}

bool TfrmNotify::BuildRecipients(std::string& Xml) {
  // The document starts with the GB2312 declaration and an empty Root, to which each accepted row
  // adds an R element.
  TXMLDocumentPtr Document = LoadXmlText(std::string(GbDeclaration) + "<Root/>");
  TXMLNode* Root = Document->DocumentElement();
  TfrmBaseGene* Form = OwnerForm();
  // Stays false when no row has a user code; the result is then "N" rather than an empty Root.
  bool Written = false;
  for (int Row = 1; Row < grReceive->RowCount(); ++Row) {
    const std::string User = Trim(grReceive->Cells(colUser, Row));
    // A row without a user code is no recipient; its number stays unused.
    if (User.empty()) continue;
    const std::string Mobile = Trim(grReceive->Cells(colMobile, Row));
    const std::string Mail = Trim(grReceive->Cells(colMail, Row));
    // Only the first character of the type cell counts: "5 …" gives "5"; an empty cell gives ''
    // and passes, writing no Type attribute.
    const std::string Type = FirstChar(Trim(grReceive->Cells(colType, Row)));
    // Checks run in row order and stop at the first wrong cell, so later rows are checked only
    // after it is corrected and OK is pressed again.
    if (!Type.empty() && Type != "1" && Type != "5")
      return Refuse(colType, Row, "MsgType", "类型只能是 1 (系统用户) 或 5 (Portal 用户): ", grReceive->Cells(colType, Row));
    if (!Mail.empty() && !IsMailAddress(Mail))
      return Refuse(colMail, Row, "MsgMail", "邮箱地址不正确: ", Mail);
    // The flags are read by their place: an empty one is "N", so that a
    // later flag keeps its meaning.
    std::string Msg;
    for (int Col = colMessage; Col <= colEmail; ++Col) {
      // Flags are trimmed and upper-cased, so "y" is accepted: cells "y", "" and "N" give Msg
      // "YNN".
      const std::string Flag = UpperCase(Trim(grReceive->Cells(Col, Row)));
      if (!Flag.empty() && Flag != "Y" && Flag != "N")
        return Refuse(Col, Row, "MsgFlag", "通知方式只能是 Y 或 N: ", grReceive->Cells(Col, Row));
      Msg += Flag.empty() ? "N" : Flag;
    }
    // Portal users are the portal's to know; the suite's users are checked
    // with the suite.
    if (Type != "5" && Form != nullptr && VarIsDispatch(Form->Validator)) {
      Variant Found;
      if (!Form->QueryValidator("ORVMA", "01", false, Found, VarArrayOf({Variant(User)})))
        return Refuse(colUser, Row, "MsgUser", "用户不存在或已停用: ", User);
    }
    // The element is named after the grid row, and FindChildElement must create it because the new
    // document has none yet.
    TXMLNode* R = FindChildElement(Root, "R" + IntToStr(Row), true);
    SetAttributeText(R, "ID", User);
    SetAttributeText(R, "Name", Trim(grReceive->Cells(colName, Row)));
    if (!Mobile.empty()) SetAttributeText(R, "Mob", Mobile);
    if (!Mail.empty()) SetAttributeText(R, "Mail", Mail);
    if (!Type.empty()) SetAttributeText(R, "Type", Type);
    SetAttributeText(R, "Msg", Msg);
    Written = true;
  }
  // A refusal returns before this point, so Xml is assigned only when every row passed; otherwise
  // the caller's string is untouched.
  Xml = Written ? std::string(GbDeclaration) + Root->Xml() : "N";
  return true;
}

void TfrmNotify::BitBtn1Click(TObject* /*Sender*/) {
  std::string Xml;
  if (!BuildRecipients(Xml)) {
    // The dialog stays open with everything typed.
    SetModalResult(mrNone);
    return;
  }
  // Only a successful build replaces RecipientsXml; PickRecipients reads it after ShowModal
  // returns mrOk.
  RecipientsXml = Xml;
}

void TfrmNotify::FormKeyDown(TObject* /*Sender*/, Word& Key, TShiftState Shift) {
  TWinControl* Active = ActiveControl();
  // The inplace editor is a child of the grid, so keys typed while a cell is edited still count as
  // in the grid.
  const bool InGrid = Active == grReceive || (Active != nullptr && Active->Parent() == grReceive);
  // F2 is taken anywhere on the form; LookupUser itself ignores it unless the user-code cell is
  // being edited.
  if (Key == VK_F2) {
    // Setting Key to 0 consumes the key so no control acts on it as well.
    Key = 0;
    LookupUser();
    return;
  }
  if (!InGrid) return;
  // A dropped list takes the arrows itself.
  if (TInplaceEditList* Editor = grReceive->InplaceEditList(); Editor != nullptr && Editor->DroppedDown()) return;
  // Down with no modifier on the last row adds a row; on other rows the grid moves as usual.
  if (Key == VK_DOWN && Shift.Empty() && grReceive->Row() == grReceive->RowCount() - 1) {
    Key = 0;
    AppendRow();
  } else if (Key == VK_DELETE && Shift == TShiftState{ssCtrl}) {
    Key = 0;
    DeleteCurrentRow();
  }
}

void TfrmNotify::AppendRow() {
  grReceive->SetRowCount(grReceive->RowCount() + 1);
  // The new last row is entered in the column that was current.
  grReceive->FocusCell(grReceive->Col(), grReceive->RowCount() - 1);
}

void TfrmNotify::DeleteCurrentRow() {
  // The header always keeps one row to type into below it.
  if (grReceive->RowCount() <= 2) {
    for (int Col = 0; Col < grReceive->ColCount(); ++Col) grReceive->SetCells(Col, 1, "");
    return;
  }
  grReceive->DeleteRow(grReceive->Row());
}

void TfrmNotify::grReceiveEditButtonClick(TObject* /*Sender*/, int /*ACol*/, int /*ARow*/) { LookupUser(); }

void TfrmNotify::LookupUser() {
  // The lookup fills the current row, so it runs only in the user-code column, below the header,
  // while the cell is in edit mode.
  if (grReceive->Col() != colUser || grReceive->Row() < 1 || !grReceive->EditorMode()) return;
  if (PortalMode())
    LookupPortalUser();
  else
    LookupSystemUser();
}

void TfrmNotify::LookupSystemUser() {
  TfrmBaseGene* Form = OwnerForm();
  if (Form == nullptr) return;
  Variant Answer;
  // Uses the owner form's F2 lookup; the answer is read as an array of records, each itself an
  // array of fields.
  Form->LookupF2Data("ORVMA", "04", Answer, false, "", Variant(""));
  // An empty or non-array answer leaves the row untouched; otherwise only the first record is
  // used.
  if (!VarIsArray(Answer) || VarArrayHighBound(Answer, 1) < VarArrayLowBound(Answer, 1)) return;
  const Variant Record = Answer.GetElement(VarArrayLowBound(Answer, 1));
  if (!VarIsArray(Record)) return;
  const int Low = VarArrayLowBound(Record, 1);
  const int High = VarArrayHighBound(Record, 1);
  // Fields count from the record's low bound: 0 user code, 1 name, 2 mobile, 3 e-mail. A two-field
  // record gives '' for mobile and e-mail, which then overwrite those cells.
  auto Field = [&](int I) { return Low + I <= High ? VarToStr(Record.GetElement(Low + I)) : std::string(); };
  const int Row = grReceive->Row();
  grReceive->SetCells(colUser, Row, Field(0));
  grReceive->SetCells(colName, Row, Field(1));
  grReceive->SetCells(colMobile, Row, Field(2));
  grReceive->SetCells(colMail, Row, Field(3));
  // The type cell gets the mode's one type line and the message flag becomes Y; the other two
  // flags keep what they held.
  grReceive->SetCells(colType, Row, TypeLine());
  grReceive->SetCells(colMessage, Row, "Y");
}

void TfrmNotify::LookupPortalUser() {
  const std::vector<TPortalUser> Users = FetchPortalUsers();
  if (Users.empty()) return;
  TPortalUser Picked;
  if (!PickPortalUser(this, Users, Picked)) return;
  const int Row = grReceive->Row();
  // Only code and name come from the portal; the mobile and e-mail cells keep their contents.
  grReceive->SetCells(colUser, Row, Picked.first);
  grReceive->SetCells(colName, Row, Picked.second);
  grReceive->SetCells(colType, Row, TypeLine());
  grReceive->SetCells(colMessage, Row, "Y");
}

void TfrmNotify::ShowPortalFailure(const std::string& Detail) {
  // Uses the same fixed prefix as the exception message in FetchPortalAnswer.
  MessageBox(std::string(PortalError) + "\n\r" + Detail, mtCustom, TMsgDlgButtons{mbOK}.Bits());
}

std::string TfrmNotify::FetchPortalAnswer() {
  // A blank address gives '' without a message; PortalMode already excludes that case.
  if (Trim(PortalServiceAddress).empty()) return "";
  TfrmBaseGene* Form = OwnerForm();
  // Without an owner form the request carries an empty user and company.
  const std::string Request = PortalUsersRequest(Form != nullptr ? Form->UserCode : "",
                                                 Form != nullptr ? Form->CompanyCode : "", GetSysCodePage());
  std::string Answer;
  // A thrown exception, such as EWebServiceError when the library cannot be loaded, is shown and
  // gives ''.
  try {
    Answer = InvokeWebService(Trim(PortalServiceAddress), PortalMethod, Request);
  } catch (const std::exception& E) {
    MessageBox(std::string(PortalError) + E.what() + "\n\rResult:" + Answer, mtCustom, TMsgDlgButtons{mbOK}.Bits());
    return "";
  }
  // Each way an answer can fail is said, so the user knows why no user is
  // offered.
  if (Answer.empty()) {
    ShowPortalFailure("The portal service gave no answer.");
    return "";
  }
  // The answer may lack a declaration or the stdd entity; LoadXmlWithHeader adds them before
  // parsing.
  TXMLDocumentPtr Document = LoadXmlWithHeader(Answer);
  if (Document->ParseError().Failed()) {
    ShowPortalFailure("The answer is not XML: " + Document->ParseError().Reason);
    return "";
  }
  // The first Status element with a code attribute, at any depth.
  const TXMLNode* Status = Document->SelectSingleNode("//Status[@code]");
  if (Status == nullptr) {
    ShowPortalFailure("The answer has no Status.");
    return "";
  }
  // Only code "0" is success; otherwise the Description attribute is shown, '' when no Status has
  // one.
  if (GetAttributeText(Status, "code") != "0") {
    ShowPortalFailure(GetAttributeText(Document->SelectSingleNode("//Status[@Description]"), "Description"));
    return "";
  }
  return Answer;
}

std::vector<TPortalUser> TfrmNotify::FetchPortalUsers() {
  const std::string Answer = FetchPortalAnswer();
  // An empty answer means a failure was already shown, so no second message is given.
  if (Answer.empty()) return {};
  // Parsed again, completed the same way as in FetchPortalAnswer.
  TXMLDocumentPtr Document = LoadXmlWithHeader(Answer);
  std::vector<TPortalUser> Users = ReadPortalUsers(*Document);
  // A valid answer with no usable Record gets its own message, distinct from the failures above.
  if (Users.empty()) {
    std::string Text;
    GetPhrase("TfrmNotify", "MsgNoPortalUser", Text, true, "Portal 中没有本公司的用户。");
    MessageBox(Text, mtInformation, TMsgDlgButtons{mbOK}.Bits());
  }
  return Users;
}

std::string PickRecipients(TComponent* Owner, const std::string& Current, const std::string& PortalEnabled,
                           const std::string& PortalServiceAddress) {
  // The unique_ptr frees the form if anything before release throws, AfterConstruction included,
  // which runs only after both mode fields are set.
  std::unique_ptr<TfrmNotify> Made(new TfrmNotify(Owner));
  // The mode is known before the dialog is made: its creation depends on it.
  Made->PortalEnabled = PortalEnabled;
  Made->PortalServiceAddress = PortalServiceAddress;
  Made->AfterConstruction();
  // Ownership passes to the explicit Free calls, which run on both the normal and the exceptional
  // path.
  TfrmNotify* Dialog = Made.release();
  // Anything but mrOk returns Current unchanged.
  std::string Result = Current;
  try {
    Dialog->LoadRecipients(Current);
    if (Dialog->ShowModal() == mrOk) Result = Dialog->RecipientsXml;
  } catch (...) {
    Dialog->Free();
    throw;
  }
  Dialog->Free();
  return Result;
}

// Built on a fixed skeleton: Access gets Authentication (user, empty password), Connection,
// Organization (company) and Locale children, each created by FindChildElement; RequestContent
// stays empty.
std::string PortalUsersRequest(const std::string& User, const std::string& Company, const std::string& SysCodePage) {
  TXMLDocumentPtr Document =
      LoadXmlText("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Request><Access/><RequestContent/></Request>");
  TXMLNode* Access = FindChildElement(Document->DocumentElement(), "Access", false);
  TXMLNode* Authentication = FindChildElement(Access, "Authentication", true);
  SetAttributeText(Authentication, "user", User);
  SetAttributeText(Authentication, "password", "");
  TXMLNode* Connection = FindChildElement(Access, "Connection", true);
  SetAttributeText(Connection, "application", "VEMORA");
  SetAttributeText(Connection, "source", "");
  SetAttributeText(FindChildElement(Access, "Organization", true), "name", Company);
  // Code page 936 gives zh_CN, 950 gives zh_TW; any other value, '' included, gives ch_US.
  const std::string Language = SysCodePage == "936" ? "zh_CN" : SysCodePage == "950" ? "zh_TW" : "ch_US";
  SetAttributeText(FindChildElement(Access, "Locale", true), "language", Language);
  return Document->Xml();
}

std::vector<TPortalUser> ReadPortalUsers(const TXMLNode& Answer) {
  std::vector<TPortalUser> Users;
  // Records anywhere in the answer, in document order; one without an Id field value is skipped,
  // and a missing Name field gives ''.
  for (const TXMLNode* Record : Answer.SelectNodes("//Record")) {
    const std::string Number = GetAttributeText(Record->SelectSingleNode("Field[@name='Id']"), "value");
    if (Number.empty()) continue;
    Users.emplace_back(Number, GetAttributeText(Record->SelectSingleNode("Field[@name='Name']"), "value"));
  }
  return Users;
}

std::string DefaultRecipients(const std::string& UserCode) {
  // One recipient R1 for the user, of portal type 5, with Msg "YNN": only the message flag on.
  TXMLDocumentPtr Document = LoadXmlText("<Root><R1/></Root>");
  TXMLNode* R1 = FindChildElement(Document->DocumentElement(), "R1", false);
  SetAttributeText(R1, "ID", UserCode);
  SetAttributeText(R1, "Name", "");
  SetAttributeText(R1, "Type", "5");
  SetAttributeText(R1, "Msg", "YNN");
  // The declaration goes in front of the root's text, in the same form BuildRecipients gives.
  return std::string(GbDeclaration) + Document->DocumentElement()->Xml();
}
