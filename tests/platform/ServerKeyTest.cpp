/*
 * Tests a dispatcher that requires a server key. With a key set, it serves only connections whose
 * proof matches and refuses the rest before its registered factory runs. Without a key, it serves
 * every client. The fixture counts factory calls in Made, and Open configures the client
 * connection and returns its server object. The last test calls NewNonce, ServerKeyProof and
 * SameProof directly.
 */
#include <gtest/gtest.h>

#include <atomic>

#include "platform/core/Automation.h"
#include "platform/net/ServerKey.h"
#include "platform/net/SocketConnection.h"
#include "platform/net/SocketDispatcher.h"

namespace {

class TKeyedServer : public TAutoObject {
 public:
  TKeyedServer() : TAutoObject("TestServer.Keyed") {
    RegisterMethod("Ping", [](TDispArgs&) { return Variant("pong"); });
  }
};

class ServerKeyTest : public testing::Test {
 protected:
  void SetUp() override {
    // Log lines are discarded.
    Server.SetOnLog([](const std::string&) {});
    // Made is written inside the factory and read by the test afterwards, so it is atomic.
    Server.RegisterServer("Test.Keyed", [this] {
      ++Made;
      return CreateAutoObject<TKeyedServer>();
    });
  }
  Variant Open(const std::string& Key) {
    Connection.SetAddress("127.0.0.1");
    Connection.SetPort(Server.Port());
    Connection.SetServerName("Test.Keyed");
    Connection.SetTimeout(5000);
    Connection.SetServerKey(Key);
    Connection.Open();
    return Connection.AppServer();
  }

  TSocketDispatcher Server;
  TSocketConnection Connection{nullptr};
  std::atomic<int> Made{0};
};

TEST_F(ServerKeyTest, AClientThatProvesTheKeyIsServed) {
  Server.SetServerKey("open sesame");
  // Port 0 lets the system choose a port, and Server.Port() reads it back for the client.
  Server.Open("127.0.0.1", 0);
  EXPECT_EQ(VarToStr(VarCall(Open("open sesame"), "Ping")), "pong");
}

TEST_F(ServerKeyTest, AClientWithoutTheKeyIsRefusedBeforeAnyServerIsMade) {
  Server.SetServerKey("open sesame");
  Server.Open("127.0.0.1", 0);
  const struct {
    const char* Key;
    const char* Reason;
  } Cases[] = {{"", "the connection has none"}, {"open sesame ", "did not prove the server key"}, {"x", "did not prove"}};
  for (const auto& Case : Cases) {
    try {
      Open(Case.Key);
      ADD_FAILURE() << "key '" << Case.Key << "' was served";
    } catch (const ESocketError& E) {
      EXPECT_NE(E.Message().find(Case.Reason), std::string::npos) << E.Message();
    }
    EXPECT_FALSE(Connection.Connected());
  }
  // A count of zero shows that every refusal came before any server object was made.
  EXPECT_EQ(Made, 0);
}

TEST_F(ServerKeyTest, AServerWithoutAKeyServesEveryClient) {
  Server.Open("127.0.0.1", 0);
  EXPECT_EQ(VarToStr(VarCall(Open("a key it does not ask for"), "Ping")), "pong");
}

TEST(ServerKeyProofTest, BindsKeyServerNameAndBothNonces) {
  const std::string S = NewNonce();
  const std::string C = NewNonce();
  ASSERT_EQ(S.size(), 32u);
  EXPECT_NE(S, C);
  // The proof depends on the key, the server name and both nonces in order. A changed letter case
  // in the key or name, swapped nonces, or a shortened proof must all fail SameProof.
  const std::string Proof = ServerKeyProof("k", "Srv", S, C);
  EXPECT_EQ(Proof.size(), 32u);
  EXPECT_TRUE(SameProof(Proof, ServerKeyProof("k", "Srv", S, C)));
  for (const std::string& Other : {ServerKeyProof("K", "Srv", S, C), ServerKeyProof("k", "srv", S, C),
                                   ServerKeyProof("k", "Srv", C, S), Proof.substr(1)}) {
    EXPECT_FALSE(SameProof(Proof, Other));
  }
}

}  // namespace
