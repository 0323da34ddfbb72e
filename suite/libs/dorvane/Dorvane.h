#pragma once

// The suite's web-service library. A caller loads it by name and calls
// DorvaneFx with four UTF-8 texts: the service address (an http or https
// URL), the method name, the request text and the name of the file to write
// the answer into.
//
// The request is POSTed to the address as "text/xml; charset=utf-8" with the
// method name in the header "X-Method". The answer file always exists
// afterwards (unless it cannot be written):
//   - a 2xx answer with a body: the body, byte for byte;
//   - anything else (no connection, time-out, an HTTP error, an empty or
//     oversized answer): a failure answer the caller reads like a service's
//     own refusal,
//       <?xml version="1.0" encoding="UTF-8"?>
//       <Response><Status code="..." Description="..."/></Response>
//     where code is the HTTP status for HTTP errors and "-1" otherwise.
//
// A call never hangs: connecting is bounded by 10 seconds and the whole call
// by 60 (the variable DORVANE_TIMEOUT_MS lowers or raises the whole-call
// bound, 100 ms to 10 minutes). Only http and https are spoken; redirects are
// not followed.
//
// Result: 0 when the service answered, 1 for a failure answer, 2 when the
// answer file could not be written or an argument was missing.

extern "C" int DorvaneFx(const char* Address, const char* Method, const char* Request, const char* AnswerFile);

// The largest answer kept; a longer one becomes a failure answer.
constexpr long DorvaneMaxAnswerBytes = 32L << 20;
