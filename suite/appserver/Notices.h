#pragma once

#include <string>
#include <vector>

#include "platform/core/DateUtils.h"
#include "platform/core/Exceptions.h"
#include "suite/appserver/SmtpMail.h"

class TAppStore;
struct TClaimedRun;
struct TRunResult;

// A recipients list that is no XML of recipients.
TANDREL_EXCEPTION(ERecipientsError, Exception);

// One person the job's recipients list (environment slot 12) names:
// <Root><R1 ID=".." Name=".." Mob=".." Mail=".." Type="1" Msg="YNY"/>...</Root>,
// Msg's characters asking for a system message, a text message, an e-mail.
struct TRecipient {
  std::string Id;
  std::string Name;
  std::string Mobile;
  std::string Mail;
  std::string Type;  // "1" system user, "5" portal user
  std::string CodePage;  // the language the notice is written in
  bool Message = false;
  bool TextMessage = false;
  bool EMail = false;
  std::string Element;  // the recipient's element as XML, for the alert row
};

// Empty for an empty list and for "N" (confirmed without rows). Raises
// ERecipientsError for a text that is no XML or has no root element.
std::vector<TRecipient> ReadRecipients(const std::string& Xml);

// Notice channels as ADMTD.TD003 keeps them.
namespace NoticeChannel {
constexpr const char* Message = "1";
constexpr const char* TextMessage = "2";
constexpr const char* EMail = "3";
}  // namespace NoticeChannel

// Notice attempts as ADMTD.TD009 keeps them.
namespace NoticeStatus {
constexpr const char* Sent = "Y";
constexpr const char* NotSent = "N";  // nothing could carry it (no gateway, no relay)
constexpr const char* Failed = "E";
}  // namespace NoticeStatus

struct TNoticeSettings {
  // Off when Url is empty: mails are recorded as not sent.
  TMailRelay Relay;
};

// Tells a finished run's recipients: one alert row for those who asked for
// a system message, a mail for those who asked for one, and a record of
// every attempt (sent, not sent, failed, with the reason). Text messages
// are recorded as not sent: no gateway carries them. Never raises for a
// recipient's fault; a database failure is raised.
void DeliverNotices(TAppStore& Store, const TNoticeSettings& Settings, const TClaimedRun& Run, const TRunResult& Result,
                    TDateTime Now);
