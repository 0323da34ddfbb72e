/*
 * Records and delivers the notices for a finished run. ReadRecipients parses the run's recipients
 * XML into TRecipient values; DeliverNotices fills in missing addresses and languages from the
 * user tables, tries the channels each recipient asked for and collects one TAttempt per try.
 * Mails are sent as they are met, while system messages only gather into one shared alert row. All
 * rows are then written in one transaction: an ADMTC alert row when anyone asked for a system
 * message, and one ADMTD row per attempt, numbered from a daily sequence the two tables share.
 */
#include "suite/appserver/Notices.h"

#include <cstdio>

#include "platform/core/SysUtils.h"
#include "platform/xml/XMLDoc.h"
#include "suite/appserver/AppStore.h"
#include "suite/appserver/JobQueue.h"
#include "suite/appserver/NoticeTexts.h"

namespace {

// A list longer than a recipients grid holds would be a forged one.
constexpr size_t MaxRecipients = 500;
// How often the whole transaction is repeated when two writers pick the same notice number.
constexpr int MaxNumberTries = 20;

// One row to be written to ADMTD; Channel and Status point at the NoticeChannel and NoticeStatus
// constants.
struct TAttempt {
  std::string Recipient;
  const char* Channel;
  std::string Address;
  const char* Status;
  std::string Reason;
  TNoticeText Text{};
};

// A NULL column reads as an empty string.
std::string Text(const Variant& V) { return VarIsNull(V) ? std::string() : VarToStr(V); }

// A text cut to the column's width in characters.
std::string Clip(const std::string& Text, size_t Width) {
  // Only bytes that do not start with the bits 10 are counted, so each UTF-8 character counts once
  // and is never cut in half. With Width 2, "abc" gives "ab": the third lead byte is met when
  // Count already equals 2.
  size_t Count = 0;
  for (size_t I = 0; I < Text.size(); ++I) {
    if ((static_cast<unsigned char>(Text[I]) & 0xC0) != 0x80 && Count++ == Width) return Text.substr(0, I);
  }
  return Text;
}

// What the suite knows of a recipient the list gives no address for: a
// system user's, else the company's portal user's.
// and the language a system user reads; others read the submitter's.
void FillAddresses(TAppStore& Store, const std::string& Company, const std::string& DefaultCodePage, TRecipient& R) {
  R.CodePage = DefaultCodePage;
  if (R.Id.empty()) return;
  // A system user row in ORVMA supplies mobile, mail and language; only without one is the
  // company's portal user looked up in ORVPU, which supplies no language, so the default code page
  // stays.
  auto Rows = Store.Select("SELECT MA003, MA004, MA005 FROM ORVMA WHERE MA001 = :ID", {{"ID", R.Id}});
  if (!Rows.empty()) {
    R.CodePage = Trim(Text(Rows[0][2]));
  } else {
    Rows = Store.Select("SELECT PU004, PU005 FROM ORVPU WHERE PU001 = :CMP AND PU002 = :ID", {{"CMP", Company}, {"ID", R.Id}});
  }
  if (Rows.empty()) return;
  // Addresses given in the list win; the user tables only fill empty ones.
  if (R.Mobile.empty()) R.Mobile = Trim(Text(Rows[0][0]));
  if (R.Mail.empty()) R.Mail = Trim(Text(Rows[0][1]));
}

std::string CodePageOf(TAppStore& Store, const std::string& UserCode) {
  const auto Rows = Store.Select("SELECT MA005 FROM ORVMA WHERE MA001 = :ID", {{"ID", UserCode}});
  // A submitter with no system user row gets code page 936.
  return Rows.empty() ? "936" : Trim(Text(Rows[0][0]));
}

// The day's next number of the alert and notice tables, which share one
// sequence: yyyymmdd and six digits.
int64_t NextNumber(TAppStore& Store, const std::string& Day) {
  // The LIKE pattern limits both tables to numbers starting with the day, and the outer MAX takes
  // the larger of the two maxima.
  const auto Rows = Store.Select(
      "SELECT MAX(N) FROM (SELECT MAX(TC001) N FROM ADMTC WHERE TC001 LIKE :DAY UNION "
      "SELECT MAX(TD001) N FROM ADMTD WHERE TD001 LIKE :DAY) B",
      {{"DAY", Day + "%"}});
  const std::string Last = Rows.empty() ? "" : Text(Rows[0][0]);
  // With no number yet for the day, or a value not fourteen characters long, numbering starts at
  // the day's digits followed by 000001; otherwise the last number plus one, so ...000041 is
  // followed by ...000042.
  if (Last.size() != 14) return std::stoll(Day) * 1000000 + 1;
  return std::stoll(Last) + 1;
}

// A unique-key violation is recognised by its message text: the SQLSTATE 23505 form or a message
// naming a UNIQUE constraint.
bool IsDuplicateKey(const std::exception& E) {
  const std::string Message = E.what();
  return Message.find("[SQLSTATE 23505]") != std::string::npos || Message.find("UNIQUE constraint") != std::string::npos;
}

}  // namespace

std::vector<TRecipient> ReadRecipients(const std::string& Xml) {
  const std::string Trimmed = Trim(Xml);
  // "N" means the list was confirmed without rows, so neither it nor a blank text yields
  // recipients.
  if (Trimmed.empty() || Trimmed == "N") return {};
  const TXMLDocumentPtr Doc = CoDOMDocument::Create();
  if (!Doc->LoadXML(Trimmed)) throw ERecipientsError("The recipients list is no XML: " + Doc->ParseError().Reason);
  const TXMLNode* Root = Doc->DocumentElement();
  if (Root == nullptr) throw ERecipientsError("The recipients list has no root element");
  std::vector<TRecipient> Recipients;
  // Text and comment nodes between elements are skipped; any element counts as a recipient,
  // whatever its name.
  for (const TXMLNode* Node : Root->ChildNodes()) {
    if (Node->NodeType() != ntElement) continue;
    // The check comes before the push, so exactly MaxRecipients elements are accepted and the next
    // one throws.
    if (Recipients.size() == MaxRecipients) {
      throw ERecipientsError("The recipients list names more than " + std::to_string(MaxRecipients) + " people");
    }
    TRecipient R;
    R.Id = Trim(Node->GetAttribute("ID"));
    R.Name = Node->GetAttribute("Name");
    R.Mobile = Trim(Node->GetAttribute("Mob"));
    R.Mail = Trim(Node->GetAttribute("Mail"));
    R.Type = Node->GetAttribute("Type");
    const std::string Flags = Node->GetAttribute("Msg");
    // Each Msg character stands for one channel by position; a short or missing Msg leaves the
    // remaining channels off, so "Y" asks for a system message only.
    R.Message = Flags.size() > 0 && Flags[0] == 'Y';
    R.TextMessage = Flags.size() > 1 && Flags[1] == 'Y';
    R.EMail = Flags.size() > 2 && Flags[2] == 'Y';
    // The element's own XML is kept so the alert row can list exactly these recipients.
    R.Element = Node->Xml();
    Recipients.push_back(std::move(R));
  }
  return Recipients;
}

void DeliverNotices(TAppStore& Store, const TNoticeSettings& Settings, const TClaimedRun& Run, const TRunResult& Result,
                    TDateTime Now) {
  // A blank list means nothing is tried and nothing is recorded.
  if (Trim(Run.Recipients).empty()) return;
  std::vector<TAttempt> Attempts;
  std::vector<TRecipient> Recipients;
  try {
    Recipients = ReadRecipients(Run.Recipients);
  } catch (const ERecipientsError& E) {
    // An unreadable list becomes a single failed message attempt carrying the parse error, so the
    // failure still shows in ADMTD.
    Attempts.push_back({"", NoticeChannel::Message, "", NoticeStatus::Failed, E.Message()});
  }
  // The alert row speaks the submitter's language, each mail its reader's.
  const TNoticeText Alert = NoticeText(Run, Result, CodePageOf(Store, Run.UserCode));
  // At this point Attempts holds at most the parse failure, which takes the submitter's text;
  // recipients' attempts get their own below.
  for (TAttempt& A : Attempts) A.Text = Alert;
  std::string AlertRecipients;
  for (TRecipient& R : Recipients) {
    // Recipients not found in the user tables read the submitter's language.
    FillAddresses(Store, Run.CompanyCode, CodePageOf(Store, Run.UserCode), R);
    const TNoticeText Own = NoticeText(Run, Result, R.CodePage);
    const size_t Before = Attempts.size();
    // Without a user code no channel is tried: one failed row records the whole element and the
    // recipient's requested channels are skipped.
    if (R.Id.empty() && (R.Message || R.TextMessage || R.EMail)) {
      Attempts.push_back({"", NoticeChannel::Message, "", NoticeStatus::Failed, "A recipient without a user code: " + R.Element});
      continue;
    }
    // A system message is not sent here: the recipient joins the alert row and the attempt is
    // marked sent.
    if (R.Message) {
      AlertRecipients += R.Element;
      Attempts.push_back({R.Id, NoticeChannel::Message, R.Id, NoticeStatus::Sent, ""});
    }
    if (R.TextMessage) {
      if (R.Mobile.empty()) {
        Attempts.push_back({R.Id, NoticeChannel::TextMessage, "", NoticeStatus::Failed, "The recipient has no mobile number"});
      } else {
        // Even with a mobile number, text messages are recorded as not sent.
        Attempts.push_back({R.Id, NoticeChannel::TextMessage, R.Mobile, NoticeStatus::NotSent,
                            "No text-message gateway is configured"});
      }
    }
    if (R.EMail) {
      if (R.Mail.empty()) {
        Attempts.push_back({R.Id, NoticeChannel::EMail, "", NoticeStatus::Failed, "The recipient has no e-mail address"});
      } else if (Settings.Relay.Url.empty()) {
        Attempts.push_back({R.Id, NoticeChannel::EMail, R.Mail, NoticeStatus::NotSent,
                            "No mail relay is configured (SmtpRelay of [Application Server])"});
      } else {
        // An EMailError becomes a failed attempt; any other exception from SendMail leaves
        // DeliverNotices.
        try {
          SendMail(Settings.Relay, R.Mail, Own.Title, Own.Body);
          Attempts.push_back({R.Id, NoticeChannel::EMail, R.Mail, NoticeStatus::Sent, ""});
        } catch (const EMailError& E) {
          Attempts.push_back({R.Id, NoticeChannel::EMail, R.Mail, NoticeStatus::Failed, E.Message()});
        }
      }
    }
    // Every attempt added for this recipient carries the text in the recipient's own language.
    for (size_t I = Before; I < Attempts.size(); ++I) Attempts[I].Text = Own;
  }
  // Nothing is written when the list asked for nothing.
  if (Attempts.empty()) return;

  const std::string Stamp = TimeStamp(Now);
  const std::string Day = Stamp.substr(0, 8);
  // Two servers may number their notices at the same moment: the second
  // insert meets the key and the whole record is written again.
  for (int Try = 1;; ++Try) {
    try {
      Store.Transaction([&] {
        // The number is read inside the transaction so each retry starts from a fresh maximum.
        int64_t Number = NextNumber(Store, Day);
        std::string AlertNumber;
        // The alert row takes the first number and the attempt rows the following ones, in the
        // order the attempts were collected.
        if (!AlertRecipients.empty()) {
          AlertNumber = std::to_string(Number++);
          Store.Change(
              "INSERT INTO ADMTC (TC001, TC002, TC003, TC004, TC005, TC006, TC007, TC008, TC009, COMPANY, CREATOR, "
              "CREATE_DATE, FLAG) VALUES (:NUM, :USR, :RCP, :NOW, 'N', :TTL, :JOB, :TXT, '4', :CMP, :USR, :NOW, 1)",
              {{"NUM", AlertNumber},
               {"USR", Run.UserCode},
               {"RCP", "<?xml version=\"1.0\" encoding=\"GB2312\"?><Root>" + AlertRecipients + "</Root>"},
               {"NOW", Stamp},
               {"TTL", Clip(Alert.Title, 255)},
               {"JOB", Run.JobNumber},
               {"TXT", Alert.Body},
               {"CMP", Run.CompanyCode}});
        }
        for (const TAttempt& A : Attempts) {
          // A sent system message points to the alert row through its reason, "Alert" followed by
          // the alert number.
          const bool IsAlert = A.Channel == NoticeChannel::Message && A.Status == NoticeStatus::Sent;
          Store.Change(
              "INSERT INTO ADMTD (TD001, TD002, TD003, TD004, TD005, TD006, TD007, TD008, TD009, TD010, TD011) "
              "VALUES (:NUM, :RCP, :CHN, :NOW, :TTL, :TXT, :JOB, :ADR, :STA, :WHY, :SEQ)",
              {{"NUM", std::to_string(Number++)},
               {"RCP", Clip(A.Recipient, 20)},
               {"CHN", A.Channel},
               {"NOW", Stamp},
               {"TTL", Clip(A.Text.Title, 255)},
               {"TXT", A.Text.Body},
               {"JOB", Run.JobNumber},
               {"ADR", Clip(A.Address, 120)},
               {"STA", A.Status},
               {"WHY", IsAlert ? "Alert " + AlertNumber : A.Reason},
               {"SEQ", Run.RunSequence}});
        }
      });
      return;
    } catch (const std::exception& E) {
      // Other errors, and a duplicate key on the last try, are raised to the caller.
      if (!IsDuplicateKey(E) || Try >= MaxNumberTries) throw;
    }
  }
}
