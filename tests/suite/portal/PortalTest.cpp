// The portal round trip over loopback HTTP: the real web-service library,
// loaded by name as the module loads it, against the real portal service
// on a SQLite suite database, and against portals that fail.
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>
#include <utility>
#include <vector>

#include "platform/data/ADODB.h"
#include "platform/data/DbEngine.h"
#include "platform/os/DynLib.h"
#include "platform/xml/XMLDoc.h"
#include "suite/db/SuiteDatabase.h"
#include "suite/libs/dorvane/Dorvane.h"
#include "suite/portal/PortalRequest.h"
#include "suite/portal/PortalService.h"
#include "tests/platform/TestSupport.h"
#include "tests/suite/portal/FaultyPortal.h"

namespace {

using portaltest::ClosedPort;
using portaltest::FaultyPortal;

using TDorvaneFx = int (*)(const char*, const char*, const char*, const char*);
using TUser = std::pair<std::string, std::string>;

// User and Company are pasted in without escaping, so tests can send padded names like "DS  "
// exactly as written.
std::string PortalRequest(const std::string& User, const std::string& Company) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Request><Access>"
         "<Authentication user=\"" + User + "\" password=\"\"/><Connection application=\"VEMORA\" source=\"\"/>"
         "<Organization name=\"" + Company + "\"/><Locale language=\"zh_CN\"/></Access><RequestContent/></Request>";
}

// What a call left in the answer file, read as the module reads it.
struct TAnswer {
  // Stays -1 only if the call never returns a value; the entry point returns 0 for success and 1
  // for a failure status.
  int Result = -1;
  std::string Text;
  // Null when the answer file was not parseable XML; IsXml tests exactly this.
  TXMLDocumentPtr Document;

  bool IsXml() const { return Document != nullptr; }
  std::string StatusAttribute(const std::string& Name) const {
    // The first Status element that carries the attribute. "<no Status>" stands in when there is
    // none or no document, so a mismatch prints something readable.
    const TXMLNode* Status = Document ? Document->SelectSingleNode("//Status[@" + Name + "]") : nullptr;
    return Status ? Status->GetAttribute(Name) : "<no Status>";
  }
  // Id and Name of every Record, in document order, which is the order the portal answered.
  std::vector<TUser> Users() const {
    std::vector<TUser> Users;
    for (const TXMLNode* Record : Document->SelectNodes("//Record"))
      Users.emplace_back(Record->SelectSingleNode("Field[@name='Id']")->GetAttribute("value"),
                         Record->SelectSingleNode("Field[@name='Name']")->GetAttribute("value"));
    return Users;
  }
};

// Loads the library and its entry point by name and throws runtime_error with the loader's message
// if either is missing. Each instance owns a temp folder, so callers on different threads never
// share an answer file.
class DorvaneCaller {
 public:
  DorvaneCaller() {
    std::string Error;
    Library_ = LoadLibrary("Dorvane", &Error);
    if (Library_ == nullptr) throw std::runtime_error("Dorvane: " + Error);
    Fx_ = GetProc<TDorvaneFx>(Library_, "DorvaneFx", &Error);
    if (Fx_ == nullptr) throw std::runtime_error("DorvaneFx: " + Error);
  }

  TAnswer Call(const std::string& Address, const std::string& Request,
               const std::string& Method = PortalGetAllUser) {
    // The same file is reused and overwritten by every call of this caller.
    const std::string File = Folder_ / "answer.tmp";
    TAnswer Answer;
    Answer.Result = Fx_(Address.c_str(), Method.c_str(), Request.c_str(), File.c_str());
    // Read in binary so the text is exactly what was written; the 2xx test compares it byte for
    // byte.
    std::ifstream In(File, std::ios::binary);
    std::stringstream Text;
    Text << In.rdbuf();
    Answer.Text = Text.str();
    auto Document = CoDOMDocument::Create();
    if (Document->LoadXML(Answer.Text)) Answer.Document = Document;
    return Answer;
  }

 private:
  testsupport::TTempFolder Folder_;
  HMODULE Library_ = nullptr;
  TDorvaneFx Fx_ = nullptr;
};

std::string Url(int Port) { return "http://127.0.0.1:" + std::to_string(Port) + "/portal"; }

// A suite database with two companies, their portal users and two suite
// users, one of them no longer active, and the portal serving it.
class PortalRoundTrip : public ::testing::Test {
 protected:
  // DS is active (MA006 'Y') and GONE is not. The two DEMO portal users are inserted out of number
  // order, one with XML special characters, and OTHER has one user.
  void SetUp() override {
    ConnectionString_ = "Provider=SQLite;Data Source=" + Folder_ / "suite.db";
    Db_ = OpenSuiteDatabase(ConnectionString_, TOpenMode::Create);
    AddCompanyDatabase(*Db_, "DEMO", "Demo", "DEMO");
    AddCompanyDatabase(*Db_, "OTHER", "Other", "OTHER");
    RunSql(*Db_, "INSERT INTO ORVMA (MA001, MA002, MA006) VALUES ('DS', 'Admin', 'Y'), ('GONE', 'Left', 'N')");
    RunSql(*Db_, "INSERT INTO ORVPU (PU001, PU002, PU003) VALUES ('DEMO', 'P002', '王小明'), "
                 "('DEMO', 'P001', 'Anne & \"Bob\" <Co>'), ('OTHER', 'X001', 'Elsewhere')");
  }

  // Adjust may change the config before the service is built; the portal starts only here, so a
  // test can first change the database.
  void StartPortal(const std::function<void(TPortalServiceConfig&)>& Adjust = {}) {
    TPortalServiceConfig Config;
    Config.ConnectionString = ConnectionString_;
    if (Adjust) Adjust(Config);
    Portal_ = std::make_unique<TPortalService>(Config);
    Portal_->Start();
  }

  testsupport::TTempFolder Folder_;
  std::string ConnectionString_;
  std::unique_ptr<TADOConnection> Db_;
  std::unique_ptr<TPortalService> Portal_;
  DorvaneCaller Dorvane_;
};

// Padded names still match, and P001 comes before P002 though inserted second. The name with &,
// quotes and < survives the XML answer unchanged.
TEST_F(PortalRoundTrip, AnswersTheCompanysPortalUsersInNumberOrder) {
  StartPortal();
  const TAnswer Answer = Dorvane_.Call(Url(Portal_->Port()), PortalRequest("DS  ", "DEMO  "));
  EXPECT_EQ(Answer.Result, 0);
  ASSERT_TRUE(Answer.IsXml()) << Answer.Text;
  EXPECT_EQ(Answer.StatusAttribute("code"), "0");
  EXPECT_EQ(Answer.Users(), (std::vector<TUser>{{"P001", "Anne & \"Bob\" <Co>"}, {"P002", "王小明"}}));
}

TEST_F(PortalRoundTrip, ThousandsOfUsersComeBackWhole) {
  // One transaction keeps the 5000 inserts fast.
  Db_->BeginTrans();
  for (int I = 0; I < 5000; ++I)
    RunSql(*Db_, "INSERT INTO ORVPU (PU001, PU002, PU003) VALUES ('OTHER', :N, :M)",
           {{"N", "U" + std::to_string(10000 + I)}, {"M", "用户 " + std::to_string(I)}});
  Db_->CommitTrans();
  StartPortal();
  const TAnswer Answer = Dorvane_.Call(Url(Portal_->Port()), PortalRequest("DS", "OTHER"));
  ASSERT_EQ(Answer.StatusAttribute("code"), "0");
  const std::vector<TUser> Users = Answer.Users();
  // The 5000 new users plus X001. U10000 to U14999 sort before X001, so X001 is last and index
  // 4999 is U14999.
  ASSERT_EQ(Users.size(), 5001u);
  EXPECT_EQ(Users.front(), TUser("U10000", "用户 0"));
  EXPECT_EQ(Users[4999], TUser("U14999", "用户 4999"));
  EXPECT_EQ(Users.back(), TUser("X001", "Elsewhere"));
}

struct TRefusal {
  const char* Name;
  std::string Method;
  std::string Request;
  std::string Code;
  std::string DescriptionHas;
};

// Each refusal must still be XML with a Status code and a description naming the cause, such as
// the unknown method or company, and must carry no Record.
TEST_F(PortalRoundTrip, RefusesWhatItCannotAnswerWithAStatusAndNoUsers) {
  const std::vector<TRefusal> Cases = {
      {"other method", "PORTAL.getAllGroups", PortalRequest("DS", "DEMO"), PortalUnknownMethod, "PORTAL.getAllGroups"},
      {"no method", "", PortalRequest("DS", "DEMO"), PortalUnknownMethod, "Unknown method"},
      {"not XML", PortalGetAllUser, "user=DS&company=DEMO", PortalBadRequest, "not XML"},
      {"no organization", PortalGetAllUser, "<Request><Access/></Request>", PortalBadRequest, "no organization"},
      {"unknown company", PortalGetAllUser, PortalRequest("DS", "NOPE"), PortalUnknownCompany, "NOPE"},
      {"unknown user", PortalGetAllUser, PortalRequest("NOBODY", "DEMO"), PortalUnknownUser, "NOBODY"},
      {"inactive user", PortalGetAllUser, PortalRequest("GONE", "DEMO"), PortalUnknownUser, "GONE"},
  };
  StartPortal();
  for (const TRefusal& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    const TAnswer Answer = Dorvane_.Call(Url(Portal_->Port()), Case.Request, Case.Method);
    ASSERT_TRUE(Answer.IsXml()) << Answer.Text;
    EXPECT_EQ(Answer.StatusAttribute("code"), Case.Code);
    EXPECT_NE(Answer.StatusAttribute("Description").find(Case.DescriptionHas), std::string::npos)
        << Answer.StatusAttribute("Description");
    EXPECT_TRUE(Answer.Users().empty());
  }
}

TEST_F(PortalRoundTrip, ARequestAboveTheLimitIsRefusedAndThePortalStaysUp) {
  // A limit of 1024 bytes; the request below is padded with 4096 spaces to exceed it.
  StartPortal([](TPortalServiceConfig& Config) { Config.MaxRequestBytes = 1024; });
  const TAnswer Big = Dorvane_.Call(Url(Portal_->Port()), PortalRequest("DS", "DEMO") + std::string(4096, ' '));
  // Result 1 with status 413 is the refusal; the next call proves the service still answers both
  // DEMO users.
  EXPECT_EQ(Big.Result, 1);
  EXPECT_EQ(Big.StatusAttribute("code"), "413");
  EXPECT_EQ(Dorvane_.Call(Url(Portal_->Port()), PortalRequest("DS", "DEMO")).Users().size(), 2u);
}

TEST_F(PortalRoundTrip, CallersAtTheSameTimeEachGetTheirOwnAnswer) {
  StartPortal();
  // Expected user counts per company; NOPE is refused, so its answer has no Record and counts 0.
  const std::vector<std::pair<std::string, size_t>> Companies = {{"DEMO", 2}, {"OTHER", 1}, {"NOPE", 0}};
  std::vector<std::thread> Callers;
  std::atomic<int> Wrong = 0;
  for (int I = 0; I < 6; ++I)
    Callers.emplace_back([&, I] {
      // A caller per thread gives each thread its own answer file.
      DorvaneCaller Dorvane;
      const auto& [Company, Count] = Companies[I % Companies.size()];
      for (int Call = 0; Call < 5; ++Call)
        if (Dorvane.Call(Url(Portal_->Port()), PortalRequest("DS", Company)).Users().size() != Count) ++Wrong;
    });
  for (auto& Caller : Callers) Caller.join();
  EXPECT_EQ(Wrong, 0);
}

// Clients that connect and say nothing hold a worker only until the read
// time-out; a real caller behind them is still answered.
TEST_F(PortalRoundTrip, IdleConnectionsDoNotShutOutACaller) {
  StartPortal([](TPortalServiceConfig& Config) {
    // Two workers and a queue of two leave less room than the six idle connections made below.
    Config.Threads = 2;
    Config.MaxQueuedConnections = 2;
    Config.TimeoutSeconds = 1;
  });
  std::vector<int> Idle;
  for (int I = 0; I < 6; ++I) {
    const int Socket = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in Address{};
    Address.sin_family = AF_INET;
    Address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    Address.sin_port = htons(static_cast<uint16_t>(Portal_->Port()));
    ASSERT_EQ(connect(Socket, reinterpret_cast<sockaddr*>(&Address), sizeof Address), 0);
    Idle.push_back(Socket);
  }
  // The caller's time-out is far above the 1 s read time-out, giving the portal time to drop idle
  // connections before the real call must be answered.
  testsupport::TScopedEnv Timeout("DORVANE_TIMEOUT_MS", "15000");
  const TAnswer Answer = Dorvane_.Call(Url(Portal_->Port()), PortalRequest("DS", "DEMO"));
  // Idle sockets are closed only after the answer, so they were open during the whole call.
  for (const int Socket : Idle) close(Socket);
  EXPECT_EQ(Answer.StatusAttribute("code"), "0") << Answer.Text;
  EXPECT_EQ(Answer.Users().size(), 2u);
}

TEST_F(PortalRoundTrip, AFailingDatabaseIsAnHttpErrorNotACrash) {
  StartPortal();
  // The table is dropped after the portal started, so the user query fails inside a running
  // service.
  RunSql(*Db_, "DROP TABLE ORVPU");
  const TAnswer Answer = Dorvane_.Call(Url(Portal_->Port()), PortalRequest("DS", "DEMO"));
  EXPECT_EQ(Answer.Result, 1);
  EXPECT_EQ(Answer.StatusAttribute("code"), "500");
}

struct TFault {
  const char* Name;
  httplib::Server::Handler Handler;
  std::string Code;
  std::string DescriptionHas;
  // Passed on through DORVANE_TIMEOUT_MS; only the slow case lowers it, to 500 ms.
  std::string TimeoutMs = "10000";
};

TEST(FaultyPortalTest, HttpErrorsTimeOutsAndEmptyAnswersBecomeAFailureStatus) {
  const std::vector<TFault> Faults = {
      {"HTTP 500", [](const httplib::Request&, httplib::Response& R) { R.status = 500; R.set_content("boom", "text/plain"); },
       "500", "answered HTTP 500"},
      {"HTTP 404", [](const httplib::Request&, httplib::Response& R) { R.status = 404; }, "404", "HTTP 404"},
      {"slow", [](const httplib::Request&, httplib::Response& R) {
         std::this_thread::sleep_for(std::chrono::milliseconds(1500));
         R.set_content("<Response><Status code=\"0\"/></Response>", "text/xml");
       }, "-1", "did not answer within 500 ms", "500"},
      {"empty", [](const httplib::Request&, httplib::Response& R) { R.set_content("", "text/xml"); }, "-1", "empty answer"},
      {"oversized", [](const httplib::Request&, httplib::Response& R) {
         R.set_content(std::string(DorvaneMaxAnswerBytes + 1, 'x'), "text/plain");
       }, "-1", "more than 32 MB"},
  };
  DorvaneCaller Dorvane;
  for (const TFault& Fault : Faults) {
    SCOPED_TRACE(Fault.Name);
    // The time-out is set before the portal and the call and lasts while this iteration's objects
    // live.
    testsupport::TScopedEnv Timeout("DORVANE_TIMEOUT_MS", Fault.TimeoutMs);
    // A new portal per case, on its own free port; leaving the iteration stops it and joins its
    // thread.
    FaultyPortal Portal(Fault.Handler);
    const TAnswer Answer = Dorvane.Call(Url(Portal.Port()), PortalRequest("DS", "DEMO"));
    EXPECT_EQ(Answer.Result, 1);
    ASSERT_TRUE(Answer.IsXml()) << Answer.Text;
    EXPECT_EQ(Answer.StatusAttribute("code"), Fault.Code);
    EXPECT_NE(Answer.StatusAttribute("Description").find(Fault.DescriptionHas), std::string::npos)
        << Answer.StatusAttribute("Description");
  }
}

TEST(FaultyPortalTest, AnAddressNobodyServesOrCannotBeSpokenToIsAFailureStatus) {
  // 2 s keeps the unreachable cases short.
  testsupport::TScopedEnv Timeout("DORVANE_TIMEOUT_MS", "2000");
  const std::vector<std::pair<std::string, std::string>> Cases = {
      {"http://127.0.0.1:" + std::to_string(ClosedPort()) + "/portal", "cannot be reached"},
      {"", "No web-service address"},
      {"file:///etc/passwd", "cannot be reached"},
      {"not an address", "cannot be reached"},
      {"http://127.0.0.1:" + std::to_string(ClosedPort()) + "/<&\"'>", "cannot be reached"},
  };
  DorvaneCaller Dorvane;
  for (const auto& [Address, DescriptionHas] : Cases) {
    SCOPED_TRACE(Address);
    const TAnswer Answer = Dorvane.Call(Address, PortalRequest("DS", "DEMO"));
    EXPECT_EQ(Answer.Result, 1);
    EXPECT_EQ(Answer.StatusAttribute("code"), "-1");
    EXPECT_NE(Answer.StatusAttribute("Description").find(DescriptionHas), std::string::npos)
        << Answer.StatusAttribute("Description");
  }
}

// A 2xx answer gives Result 0 and is written unchanged, even when it is not XML or has no Status.
TEST(FaultyPortalTest, WhatA2xxAnswerSaysIsPassedOnByteForByte) {
  // Not XML, or XML without a Status: judging it is the caller's business.
  for (const std::string& Body : {std::string("<html>Service Unavailable"), std::string("<Users><Record/></Users>")}) {
    FaultyPortal Portal([Body](const httplib::Request&, httplib::Response& R) { R.set_content(Body, "text/html"); });
    DorvaneCaller Dorvane;
    const TAnswer Answer = Dorvane.Call(Url(Portal.Port()), PortalRequest("DS", "DEMO"));
    EXPECT_EQ(Answer.Result, 0);
    EXPECT_EQ(Answer.Text, Body);
  }
}

TEST(FaultyPortalTest, SendsTheRequestAsXmlWithTheMethodInAHeader) {
  std::string Method, ContentType, Body;
  // The handler records the method header, content type and body of the request it received, then
  // answers success.
  FaultyPortal Portal([&](const httplib::Request& Q, httplib::Response& R) {
    Method = Q.get_header_value("X-Method");
    ContentType = Q.get_header_value("Content-Type");
    Body = Q.body;
    R.set_content("<Response><Status code=\"0\"/></Response>", "text/xml");
  });
  DorvaneCaller Dorvane;
  // A Chinese company name checks that the body is sent unchanged in UTF-8.
  const std::string Request = PortalRequest("DS", "演示");
  EXPECT_EQ(Dorvane.Call(Url(Portal.Port()), Request).Result, 0);
  EXPECT_EQ(Method, PortalGetAllUser);
  EXPECT_EQ(ContentType, "text/xml; charset=utf-8");
  EXPECT_EQ(Body, Request);
  // A line break in the method never reaches the wire as a header.
  const TAnswer Smuggled = Dorvane.Call(Url(Portal.Port()), Request, "PORTAL.getAllUser\r\nX-Evil: 1");
  // The call is refused with the caller's own status -1 instead of reaching the portal.
  EXPECT_EQ(Smuggled.StatusAttribute("code"), "-1");
}

}  // namespace
