#pragma once

#include <memory>
#include <string>

#include "platform/components/Collection.h"
#include "platform/components/Component.h"

// Object brokers pick the application server a connection reaches. A
// socket connection that names a broker asks it for a computer (and its
// port) on every open, tells it whether the try worked, and asks again
// after a failure until the broker has no server left.
class TCustomObjectBroker : public TComponent {
  TANDREL_CLASS(TCustomObjectBroker, TComponent)

  explicit TCustomObjectBroker(TComponent* AOwner) : TComponent(AOwner) {}

  // A computer to reach ServerName on; raises ESocketError when none is left.
  virtual std::string GetComputerForServer(const std::string& ServerName) = 0;
  // The port of that computer; 0 leaves the connection's own.
  virtual int GetPortForComputer(const std::string& ComputerName) = 0;
  // The outcome of a try, so a failed computer is not offered again.
  virtual void SetConnectStatus(const std::string& ComputerName, bool Success) = 0;
};

// One server of a simple broker.
class TServerItem : public TCollectionItem {
  TANDREL_CLASS(TServerItem, TCollectionItem)

  explicit TServerItem(TCollection* Collection) : TCollectionItem(Collection) {}

  const std::string& ComputerName() const { return ComputerName_; }
  void SetComputerName(const std::string& Value) { ComputerName_ = Value; }
  int Port() const { return Port_; }
  // Raises ESocketError outside 0..65535.
  void SetPort(int Value);
  bool Enabled() const { return Enabled_; }
  void SetEnabled(bool Value) { Enabled_ = Value; }
  // A connection to it failed since the broker last ran out of servers.
  bool HasFailed() const { return HasFailed_; }
  void SetHasFailed(bool Value) { HasFailed_ = Value; }

  void Assign(const TPersistent* Source) override;

 private:
  std::string ComputerName_;
  int Port_ = 211;
  bool Enabled_ = true;
  bool HasFailed_ = false;
};

class TServerCollection : public TCollection {
  TANDREL_CLASS(TServerCollection, TCollection)

  explicit TServerCollection(TPersistent* Owner) : TCollection(Owner, &TCollection::NewItem<TServerItem>) {}

  TServerItem* Items(int Index) const { return static_cast<TServerItem*>(TCollection::Items(Index)); }
  TServerItem* AddServer(const std::string& ComputerName, int Port = 211, bool Enabled = true);
  // The first server of that name (without regard to case); nil when none.
  TServerItem* FindServer(const std::string& ComputerName) const;
};

// The classic simple broker: a fixed list of servers. Without load
// balancing every connection gets the first enabled server that has not
// failed; with it, one of them at random. When every enabled server has
// failed, the failures are forgotten (so a later open tries them again)
// and the connection is refused.
//
//   Broker->Servers()->AddServer("appsrv1", 211);
//   Broker->Servers()->AddServer("appsrv2", 212);
//   Conn->SetObjectBroker(Broker);
//   Conn->Open();            // appsrv1, else appsrv2, else ESocketError
class TSimpleObjectBroker : public TCustomObjectBroker {
  TANDREL_CLASS(TSimpleObjectBroker, TCustomObjectBroker)

  explicit TSimpleObjectBroker(TComponent* AOwner);
  ~TSimpleObjectBroker() override;

  TServerCollection* Servers() const { return Servers_.get(); }
  void SetServers(TServerCollection* Value);
  bool LoadBalanced() const { return LoadBalanced_; }
  void SetLoadBalanced(bool Value) { LoadBalanced_ = Value; }

  std::string GetComputerForServer(const std::string& ServerName) override;
  int GetPortForComputer(const std::string& ComputerName) override;
  void SetConnectStatus(const std::string& ComputerName, bool Success) override;

 private:
  std::unique_ptr<TServerCollection> Servers_;
  bool LoadBalanced_ = false;
};
