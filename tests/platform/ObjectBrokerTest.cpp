/*
 * Tests a simple object broker that gives a socket connection the address of an application
 * server. SetUp opens a loopback dispatcher that serves one named automation object. It also
 * points the connection at an invalid address, so a successful Open must have taken its address
 * from the broker. The connection skips disabled entries, marks each server that fails and
 * connects to the first one that answers. When all of them fail it throws and clears the marks.
 * Load balancing and reading the server list from a form resource are checked separately.
 */
#include "platform/net/ObjectBroker.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "platform/components/FormReader.h"
#include "platform/core/Automation.h"
#include "platform/net/SocketConnection.h"
#include "platform/net/SocketDispatcher.h"

namespace {

// The name the dispatcher registers and the connection asks for; the refusal message quotes it.
constexpr const char* ServerName = "Test.Brokered";

class TNamedServer : public TAutoObject {
 public:
  TNamedServer() : TAutoObject("TestServer.Brokered") {
    // The one method the tests call through the connection, to show it reached this server.
    RegisterMethod("Hello", [](TDispArgs&) { return Variant("hello"); });
  }
};

// One loopback server; port 1 on 127.0.0.1 stands for a server that is down.
class ObjectBrokerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The log callback discards every message.
    Server_.SetOnLog([](const std::string&) {});
    Server_.RegisterServer(ServerName, [] { return CreateAutoObject<TNamedServer>(); });
    // Port 0 lets the system choose a free port, which Port() reports afterwards.
    Server_.Open("127.0.0.1", 0);
    Conn_.SetServerName(ServerName);
    Conn_.SetTimeout(2000);
    Conn_.SetAddress("nowhere.invalid");
    Conn_.SetObjectBroker(&Broker_);
  }
  void TearDown() override {
    Conn_.Close();
    Server_.Close();
  }

  TSocketDispatcher Server_;
  TSimpleObjectBroker Broker_{nullptr};
  TSocketConnection Conn_{nullptr};
};

TEST_F(ObjectBrokerTest, TheConnectionTriesTheEnabledServersInTurn) {
  Broker_.Servers()->AddServer("disabled.invalid", Server_.Port(), false);  // never tried
  TServerItem* Down = Broker_.Servers()->AddServer("127.0.0.1", 1);
  Broker_.Servers()->AddServer("localhost", Server_.Port());
  // Open skips the disabled entry, fails on port 1 and marks that server, then connects to
  // localhost and copies its address and port into the connection.
  Conn_.Open();
  EXPECT_TRUE(Conn_.Connected());
  EXPECT_EQ(VarCall(Conn_.AppServer(), "Hello"), Variant("hello"));
  EXPECT_EQ(Conn_.Address(), "localhost");
  EXPECT_EQ(Conn_.Port(), Server_.Port());
  EXPECT_TRUE(Down->HasFailed());

  // The failed server is not offered again while another one is left.
  Conn_.Close();
  EXPECT_EQ(Broker_.GetComputerForServer(ServerName), "localhost");
}

TEST_F(ObjectBrokerTest, WhenEveryServerFailedTheConnectionIsRefusedAndTheFailuresForgotten) {
  TServerItem* A = Broker_.Servers()->AddServer("127.0.0.1", 1);
  TServerItem* B = Broker_.Servers()->AddServer("localhost", 1);
  try {
    Conn_.Open();
    ADD_FAILURE() << "connected";
  } catch (const ESocketError& E) {
    // The message names the server and, through 'localhost:1', the last entry tried.
    EXPECT_NE(E.Message().find("No server is available for 'Test.Brokered'"), std::string::npos) << E.Message();
    EXPECT_NE(E.Message().find("localhost:1"), std::string::npos) << "the last failure's reason: " << E.Message();
  }
  EXPECT_FALSE(Conn_.Connected());
  // After the refusal both failure marks are cleared, and the connection keeps its own address.
  EXPECT_FALSE(A->HasFailed());
  EXPECT_FALSE(B->HasFailed());
  EXPECT_EQ(Conn_.Address(), "nowhere.invalid");

  // A broker without servers refuses at once.
  Broker_.Servers()->Clear();
  EXPECT_THROW(Conn_.Open(), ESocketError);
}

TEST_F(ObjectBrokerTest, ABrokerPortOfZeroLeavesTheConnectionsPort) {
  // The port is set while no broker is attached, so a server entry with port 0 then leaves that
  // port in place.
  Conn_.SetObjectBroker(nullptr);
  Conn_.SetPort(Server_.Port());
  Conn_.SetObjectBroker(&Broker_);
  Broker_.Servers()->AddServer("127.0.0.1", 0);
  Conn_.Open();
  EXPECT_EQ(Conn_.Port(), Server_.Port());
}

TEST_F(ObjectBrokerTest, LoadBalancingPicksOnlyServersThatCanServe) {
  Broker_.SetLoadBalanced(true);
  Broker_.Servers()->AddServer("a", 211);
  Broker_.Servers()->AddServer("b", 211, false);
  Broker_.Servers()->AddServer("c", 211);
  Broker_.Servers()->AddServer("d", 211)->SetHasFailed(true);
  std::set<std::string> Picked;
  // 'b' is disabled and 'd' is marked failed; 200 picks give 'a' and 'c' many chances each, so the
  // set shows exactly which servers can be chosen.
  for (int I = 0; I < 200; ++I) Picked.insert(Broker_.GetComputerForServer(ServerName));
  EXPECT_EQ(Picked, (std::set<std::string>{"a", "c"}));
}

TEST_F(ObjectBrokerTest, AFreedBrokerIsForgottenByItsConnection) {
  auto Broker = std::make_unique<TSimpleObjectBroker>(nullptr);
  Conn_.SetObjectBroker(Broker.get());
  // Freeing the broker clears the connection's reference to it.
  Broker.reset();
  EXPECT_EQ(Conn_.ObjectBroker(), nullptr);
}

TEST(ObjectBrokerResource, ServersAreReadFromAFormResource) {
  TComponent Root(nullptr);
  // appsrv2 has no Port line and reads back as 211. ObjectBroker = ObjBroker is resolved to the
  // sibling component by name.
  ReadComponentText(&Root,
                    "object Root: TComponent\n"
                    "  object ObjBroker: TSimpleObjectBroker\n"
                    "    Servers = <\n"
                    "      item\n"
                    "        ComputerName = 'appsrv1'\n"
                    "        Port = 212\n"
                    "      end\n"
                    "      item\n"
                    "        ComputerName = 'appsrv2'\n"
                    "        Enabled = False\n"
                    "      end>\n"
                    "    LoadBalanced = False\n"
                    "  end\n"
                    "  object MainMidas: TSocketConnection\n"
                    "    ObjectBroker = ObjBroker\n"
                    "  end\n"
                    "end\n",
                    "broker");
  auto* Broker = dynamic_cast<TSimpleObjectBroker*>(Root.FindComponent("ObjBroker"));
  auto* Conn = dynamic_cast<TSocketConnection*>(Root.FindComponent("MainMidas"));
  ASSERT_NE(Broker, nullptr);
  ASSERT_NE(Conn, nullptr);
  EXPECT_EQ(Conn->ObjectBroker(), Broker);
  ASSERT_EQ(Broker->Servers()->Count(), 2);
  EXPECT_EQ(Broker->Servers()->Items(0)->ComputerName(), "appsrv1");
  EXPECT_EQ(Broker->Servers()->Items(0)->Port(), 212);
  EXPECT_TRUE(Broker->Servers()->Items(0)->Enabled());
  EXPECT_EQ(Broker->Servers()->Items(1)->Port(), 211);
  EXPECT_FALSE(Broker->Servers()->Items(1)->Enabled());
  EXPECT_FALSE(Broker->LoadBalanced());
  // Computer names match regardless of case, and an unknown name gives port 0.
  EXPECT_EQ(Broker->GetPortForComputer("APPSRV1"), 212);
  EXPECT_EQ(Broker->GetPortForComputer("other"), 0);
}

}  // namespace
