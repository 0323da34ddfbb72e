/*
 * Builds the XML answer text for one portal call. Each refusal and the success answer share the
 * Response/Status shape that NewAnswer makes, so the caller always gets a document back unless the
 * database raises. The checks run in this order: the method name, whether the body parses, the
 * organization name, the company's row in ORVCA, and the user's active flag in ORVMA. Only after
 * all of them pass does the ORVPU query run, and its rows become Record elements.
 */
#include "suite/portal/PortalRequest.h"

#include "platform/core/SysUtils.h"
#include "platform/core/Variant.h"
#include "platform/data/ADODB.h"
#include "platform/data/DbEngine.h"
#include "platform/xml/XMLDoc.h"
#include "suite/db/SuiteDatabase.h"

namespace {

TXMLDocumentPtr NewAnswer(const std::string& Code, const std::string& Description) {
  TXMLDocumentPtr Answer = CoDOMDocument::Create();
  Answer->LoadXML("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Response/>");
  TXMLNode* Status = Answer->DocumentElement()->AppendChild(Answer->CreateElement("Status"));
  Status->SetAttribute("code", Code);
  Status->SetAttribute("Description", Description);
  return Answer;
}

std::string Refusal(const std::string& Code, const std::string& Description) {
  return NewAnswer(Code, Description)->Xml();
}

// Reads one attribute of an element under /Request/Access; a missing element gives an empty
// string, the same as a missing attribute.
std::string AccessAttribute(const TXMLDocument& Request, const std::string& Element, const std::string& Name) {
  const TXMLNode* Node = Request.SelectSingleNode("/Request/Access/" + Element);
  return Node != nullptr ? Node->GetAttribute(Name) : "";
}

void AddField(TXMLDocument& Answer, TXMLNode* Record, const std::string& Name, const std::string& Value) {
  TXMLNode* Field = Record->AppendChild(Answer.CreateElement("Field"));
  Field->SetAttribute("name", Name);
  Field->SetAttribute("value", Value);
}

// Right-trims database text so a padded column value compares equal to its code, for example "Y  "
// to "Y".
std::string Text(const Variant& Value) { return TrimRight(VarToStr(Value)); }

}  // namespace

std::string AnswerPortalRequest(TADOConnection& Db, const std::string& Method, const std::string& RequestText) {
  if (Method != PortalGetAllUser) return Refusal(PortalUnknownMethod, "Unknown method '" + Method + "'");
  TXMLDocumentPtr Request = CoDOMDocument::Create();
  if (!Request->LoadXML(RequestText))
    return Refusal(PortalBadRequest, "The request is not XML: " + Request->ParseError().Reason);
  // Codes are stored without trailing blanks; callers may pad them.
  const std::string Company = TrimRight(AccessAttribute(*Request, "Organization", "name"));
  // A request without an Authentication element leaves User empty; that empty name is still looked
  // up and is refused with code 4 when no row matches.
  const std::string User = TrimRight(AccessAttribute(*Request, "Authentication", "user"));
  if (Company.empty()) return Refusal(PortalBadRequest, "The request names no organization");

  // The company code goes in as a parameter and is never spliced into the SQL.
  if (RunSql(Db, "SELECT 1 FROM ORVCA WHERE CA001 = :C", {{"C", Company}}).Rows.empty())
    return Refusal(PortalUnknownCompany, "Unknown organization '" + Company + "'");
  const TDbResult Users = RunSql(Db, "SELECT MA006 FROM ORVMA WHERE MA001 = :U", {{"U", User}});
  // Only the first matching row is read, and its MA006 must be exactly "Y" after trimming.
  if (Users.Rows.empty() || Text(Users.Rows[0][0]) != "Y")
    return Refusal(PortalUnknownUser, "'" + User + "' is not an active user of the suite");

  const TDbResult Portal =
      RunSql(Db, "SELECT PU002, PU003 FROM ORVPU WHERE PU001 = :C ORDER BY PU002", {{"C", Company}});
  // The description carries the row count, for example "3 users" for three rows; a company with no
  // rows still gets code 0 and an empty Records element.
  TXMLDocumentPtr Answer = NewAnswer(PortalOk, std::to_string(Portal.Rows.size()) + " users");
  TXMLNode* Records = Answer->DocumentElement()->AppendChild(Answer->CreateElement("Records"));
  for (const auto& Row : Portal.Rows) {
    TXMLNode* Record = Records->AppendChild(Answer->CreateElement("Record"));
    // Row.at raises when a row has fewer columns than asked for, and the service then answers that
    // call with a 500.
    AddField(*Answer, Record, "Id", Text(Row.at(0)));
    AddField(*Answer, Record, "Name", Text(Row.at(1)));
  }
  return Answer->Xml();
}
