#pragma once

#include <string>

class TADOConnection;

// The portal's one method: "PORTAL.getAllUser" answers the portal users of
// the company the request names (table ORVPU), for a user of the suite.
//
// Request:  <Request><Access><Authentication user="..." password=""/>
//           <Connection .../><Organization name="company"/><Locale .../>
//           </Access><RequestContent/></Request>
// Answer:   <?xml version="1.0" encoding="UTF-8"?><Response>
//           <Status code="0" Description="..."/>
//           <Records><Record><Field name="Id" value="..."/>
//           <Field name="Name" value="..."/></Record>...</Records></Response>
//
// Refusals are answers too, with no records and one of these codes:
constexpr const char* PortalOk = "0";
constexpr const char* PortalBadRequest = "1";      // not XML, or no Organization name
constexpr const char* PortalUnknownMethod = "2";
constexpr const char* PortalUnknownCompany = "3";
constexpr const char* PortalUnknownUser = "4";     // no such user, or not active

constexpr const char* PortalGetAllUser = "PORTAL.getAllUser";

// The answer text for one call. Database failures raise (the service turns
// them into an HTTP error).
std::string AnswerPortalRequest(TADOConnection& Db, const std::string& Method, const std::string& RequestText);
