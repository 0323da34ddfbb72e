#pragma once

#include <string>

#include "platform/core/Exceptions.h"

// A mail the relay did not take: refused, unreachable, timed out.
TANDREL_EXCEPTION(EMailError, Exception);

struct TMailRelay {
  std::string Url;   // "smtp://host:port" (or smtps://)
  std::string From;  // the sender's address
  int TimeoutMs = 30000;
  // Credentials, when the relay wants them.
  std::string User;
  std::string Password;
  // STARTTLS required on an smtp:// relay.
  bool RequireTls = false;
};

// Sends one plain-text mail (UTF-8) through the relay with libcurl. Raises
// EMailError with the relay's or the network's reason; an address or a
// subject holding a line break is refused before anything is sent, and so
// are credentials that would cross the network in clear (a relay other than
// loopback, neither smtps:// nor RequireTls).
void SendMail(const TMailRelay& Relay, const std::string& To, const std::string& Subject, const std::string& Body);
