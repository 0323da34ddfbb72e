#pragma once

#include <memory>
#include <string>

#include "platform/core/Variant.h"
#include "platform/data/RemoteServer.h"
#include "platform/net/SocketIO.h"

// A remote-data socket connection: the link of a form to an application
// server hosted by a TSocketDispatcher. Open connects to Address:Port, asks
// for the server object named ServerName and hands it out as AppServer, an
// automation object whose calls cross the connection synchronously: each
// call waits at most Timeout for its answer. A callee's failure arrives as
// EOleException with the callee's message and source; a lost, silent or
// misbehaving server as EOleError, and the connection is then closed.
//
//   Conn->SetAddress("10.0.0.5"); Conn->SetPort(211);
//   Conn->SetServerName("Suite.AppServer");
//   Conn->Open();                              // raises ESocketError
//   VarCall(Conn->AppServer(), "Request", {Params});
//
// An object created in this process can be handed over with SetAppServer
// instead; the connection then counts as connected until Close.
//
// With an ObjectBroker, Open takes the address (and the port, when the
// broker names one) from the broker, and tries the next server it offers
// after a failure. As a remote server it feeds client data sets:
//
//   Cds->SetRemoteServer(Conn); Cds->SetProviderName("pvdConSave");
//   Cds->Open();                               // connects when needed

struct TClientChannel;
class TCustomObjectBroker;

class TSocketConnection : public TCustomRemoteServer {
  TANDREL_CLASS(TSocketConnection, TCustomRemoteServer)

  explicit TSocketConnection(TComponent* AOwner);
  ~TSocketConnection() override;

  const std::string& Address() const { return Address_; }
  void SetAddress(const std::string& Value);
  int Port() const { return Port_; }
  void SetPort(int Value);
  const std::string& ServerName() const { return ServerName_; }
  void SetServerName(const std::string& Value);
  // The secret a server with a key asks the connection to prove it holds
  // (ServerKey.h); it never crosses the connection. Not published: a key
  // belongs to the configuration, not to a form.
  const std::string& ServerKey() const { return ServerKey_; }
  void SetServerKey(const std::string& Value) { ServerKey_ = Value; }
  // Milliseconds for connecting, the hello and each call (default 30000).
  int Timeout() const { return Timeout_; }
  void SetTimeout(int Value);
  // Calls from the server back to the client are not carried: true raises
  // ESocketError.
  bool SupportCallbacks() const { return false; }
  void SetSupportCallbacks(bool Value);
  // Nil: the connection's own address and port are used.
  TCustomObjectBroker* ObjectBroker() const { return ObjectBroker_; }
  void SetObjectBroker(TCustomObjectBroker* Value);

  // A server object is held (remote, and its connection still up, or local).
  bool Connected() const;
  void SetConnected(bool Value);
  // Does nothing when connected. Raises ESocketError when no server name is
  // set, the server cannot be reached, does not answer in time, or refuses
  // (its reason, such as "Server 'X' is not registered", is in the message).
  void Open();
  // Releases the server object and ends the connection.
  void Close();

  // The server object; empty when not connected.
  Variant AppServer() const;
  // The server object for a client data set: opens the connection first
  // when needed (raising as Open does).
  Variant GetServer() override;
  // Takes an automation object of this process as the server object (any
  // connection is closed first).
  void SetAppServer(const Variant& Server);

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  void CheckClosed(const char* What) const;
  void OpenAt(const std::string& Address, int Port);

  std::string Address_;
  int Port_ = 211;
  std::string ServerName_;
  std::string ServerKey_;
  int Timeout_ = 30000;
  std::shared_ptr<TClientChannel> Channel_;
  Variant AppServer_;
  TCustomObjectBroker* ObjectBroker_ = nullptr;
};
