#pragma once

#include <string>
#include <vector>

class TADOConnection;

// One message of the suite's message table in its three languages.
struct TSuiteMessage {
  const char* Kind;
  const char* Number;
  const char* Simplified;
  const char* Traditional;
  const char* English;
};

// Every message the job forms show, with the placeholders their callers fill.
const std::vector<TSuiteMessage>& SuiteMessages();

// The demo company's data in the suite database and its company database
// (which must be registered already): users, companies, messages, settings,
// programs, rights, documents, portal users, alert definitions, phrases.
// Rows already there are left as they are, so running it again does no harm.
void FillDemoData(TADOConnection& Db);

// The demo company and its database.
constexpr const char* DemoCompany = "DEMO";
constexpr const char* DemoDatabase = "DEMO";
