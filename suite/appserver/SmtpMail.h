#pragma once

#include <string>

#include "platform/core/Exceptions.h"

// A mail the relay did not take: refused, unreachable, timed out.
TANDREL_EXCEPTION(EMailError, Exception);

struct TMailRelay {
  std::string Url;   // "smtp://host:port" (or smtps://)
  std::string From;  // the sender's address
  int TimeoutMs = 30000;
};

// Sends one plain-text mail (UTF-8) through the relay with libcurl. Raises
// EMailError with the relay's or the network's reason; an address or a
// subject holding a line break is refused before anything is sent.
void SendMail(const TMailRelay& Relay, const std::string& To, const std::string& Subject, const std::string& Body);
