#pragma once

#include <string>
#include <vector>

#include "framework/OVForm.h"
#include "framework/PortalUser.h"

class TBitBtn;
class TMemo;
class TStringAlignGrid;
class TfrmBaseGene;
class TXMLNode;

// The recipients of a job's completion notices: one grid row a recipient
// (user code, name, mobile, e-mail, type, and the three flags: system
// message, short text message, e-mail), filled by hand, from the suite's
// users (F2 or the cell's button in the first column) or from the portal's
// users when the company runs a portal. OK turns the rows into the
// recipients XML.
class TfrmNotify : public TOVForm {
  TANDREL_CLASS(TfrmNotify, TOVForm)

  explicit TfrmNotify(TComponent* AOwner);
  ~TfrmNotify() override;

  TStringAlignGrid* grReceive = nullptr;
  // The type texts, one line a type; the header of the first column.
  TMemo* me01 = nullptr;
  TMemo* me04 = nullptr;
  TBitBtn* BitBtn1 = nullptr;
  TBitBtn* BitBtn2 = nullptr;

  // Set before the dialog is made (PickRecipients does).
  std::string PortalEnabled;
  std::string PortalServiceAddress;
  // The recipients XML, or "N" for no recipient; set by OK.
  std::string RecipientsXml;

  // "Y" with a service address: users come from the portal.
  bool PortalMode() const;
  // The one type text of this mode.
  std::string TypeLine() const;

  // Fills the grid from a recipients XML (anything else leaves one empty row).
  void LoadRecipients(const std::string& Xml);
  // The recipients XML of the rows ("N" for none); false, with the first
  // wrong cell shown and focused, when a row cannot be sent.
  bool BuildRecipients(std::string& Xml);
  // Runs the user lookup on the current row when its user-code cell is
  // being edited.
  void LookupUser();
  // The portal's answer, checked: '' with the failure shown.
  std::string FetchPortalAnswer();
  // The portal's users of the owner form's company; none with the failure
  // shown.
  std::vector<TPortalUser> FetchPortalUsers();

  void FormCreate(TObject* Sender);
  void FormKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  void grReceiveEditButtonClick(TObject* Sender, int ACol, int ARow);
  void BitBtn1Click(TObject* Sender);

 private:
  TfrmBaseGene* OwnerForm() const;
  void LookupSystemUser();
  void LookupPortalUser();
  void AppendRow();
  void DeleteCurrentRow();
  // A refusal of OK: the message, and the focus on the wrong cell.
  bool Refuse(int ACol, int ARow, const std::string& Key, const std::string& DefaultText, const std::string& Detail);
  void ShowPortalFailure(const std::string& Detail);
};

// Opens the recipients dialog on Current; the new recipients XML on OK,
// Current otherwise.
std::string PickRecipients(TComponent* Owner, const std::string& Current, const std::string& PortalEnabled,
                           const std::string& PortalServiceAddress);

// The portal's request for the users of Company, asked by User, in the
// language of the system code page.
std::string PortalUsersRequest(const std::string& User, const std::string& Company, const std::string& SysCodePage);
// The users of an answer's Record elements, in document order; a record
// without a number is no user.
std::vector<TPortalUser> ReadPortalUsers(const TXMLNode& Answer);

// The default list: the GB2312 declaration and one recipient, the user.
std::string DefaultRecipients(const std::string& UserCode);
