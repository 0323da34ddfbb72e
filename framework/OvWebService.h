#pragma once

#include <string>

#include "platform/core/Exceptions.h"

// The web-service library or its export is missing, or the answer file
// cannot be made.
TANDREL_EXCEPTION(EWebServiceError, Exception);

// Calls a web service through the suite's library "Dorvane" (loaded by name
// at each call and kept loaded): it posts Request to Address under Method
// and writes the answer into a file of the temporary folder, which is read
// and deleted here. Gives the answer text ('' when the library wrote none).
std::string InvokeWebService(const std::string& Address, const std::string& Method, const std::string& Request);

// The name of the answer file of a call made now.
std::string WebServiceAnswerFileName();
