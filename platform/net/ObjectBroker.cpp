/*
 * Publishes the broker classes' properties and implements the simple broker. Each open filters the
 * server list down to enabled, unfailed items with a name, then picks the first one or a random
 * one. Outcomes reported by name mark or clear each item's failure flag. When no item is left,
 * every flag is cleared before the refusal, so the next open starts over.
 */
#include "platform/net/ObjectBroker.h"

#include <random>
#include <vector>

#include "platform/core/SysUtils.h"
#include "platform/net/SocketIO.h"
#include "platform/rtti/Publish.h"

TANDREL_PUBLISH(TCustomObjectBroker) {}

TANDREL_PUBLISH(TServerItem) {
  Info.Property("ComputerName", &TServerItem::ComputerName, &TServerItem::SetComputerName);
  Info.Property("Port", &TServerItem::Port, &TServerItem::SetPort);
  Info.Property("Enabled", &TServerItem::Enabled, &TServerItem::SetEnabled);
}

TANDREL_PUBLISH(TServerCollection) {}

TANDREL_PUBLISH(TSimpleObjectBroker) {
  Info.Property("Servers", &TSimpleObjectBroker::Servers, &TSimpleObjectBroker::SetServers);
  Info.Property("LoadBalanced", &TSimpleObjectBroker::LoadBalanced, &TSimpleObjectBroker::SetLoadBalanced);
}

void TServerItem::SetPort(int Value) {
  // The range is checked before assigning, so a rejected value leaves the old port in place.
  if (Value < 0 || Value > 65535) throw ESocketError("Port " + std::to_string(Value) + " is out of range");
  Port_ = Value;
}

// A source of another class goes to the base Assign. HasFailed is copied along with the settings,
// so a copied list keeps its failure marks.
void TServerItem::Assign(const TPersistent* Source) {
  const auto* Other = dynamic_cast<const TServerItem*>(Source);
  if (Other == nullptr) {
    TCollectionItem::Assign(Source);
    return;
  }
  ComputerName_ = Other->ComputerName_;
  Port_ = Other->Port_;
  Enabled_ = Other->Enabled_;
  HasFailed_ = Other->HasFailed_;
}

TServerItem* TServerCollection::AddServer(const std::string& ComputerName, int Port, bool Enabled) {
  auto* Item = static_cast<TServerItem*>(Add());
  try {
    Item->SetComputerName(ComputerName);
    Item->SetPort(Port);
    Item->SetEnabled(Enabled);
  } catch (...) {
    delete Item;
    throw;
  }
  return Item;
}

TServerItem* TServerCollection::FindServer(const std::string& ComputerName) const {
  // Names are compared without regard to case, and the first match wins. With duplicate names,
  // GetPortForComputer gets the earlier item's port.
  for (int I = 0; I < Count(); ++I)
    if (SameText(Items(I)->ComputerName(), ComputerName)) return Items(I);
  return nullptr;
}

TSimpleObjectBroker::TSimpleObjectBroker(TComponent* AOwner)
    : TCustomObjectBroker(AOwner), Servers_(std::make_unique<TServerCollection>(this)) {}

TSimpleObjectBroker::~TSimpleObjectBroker() = default;

// The broker keeps its own collection; Value is only read, through Assign.
void TSimpleObjectBroker::SetServers(TServerCollection* Value) { Servers_->Assign(Value); }

std::string TSimpleObjectBroker::GetComputerForServer(const std::string& ServerName) {
  std::vector<TServerItem*> Candidates;
  for (int I = 0; I < Servers_->Count(); ++I) {
    TServerItem* Item = Servers_->Items(I);
    // An item with an empty name is never offered, even when it is enabled.
    if (Item->Enabled() && !Item->HasFailed() && !Item->ComputerName().empty()) Candidates.push_back(Item);
  }
  if (Candidates.empty()) {
    // Disabled items have their marks cleared too, so enabling one later starts it unmarked.
    for (int I = 0; I < Servers_->Count(); ++I) Servers_->Items(I)->SetHasFailed(false);
    throw ESocketError("No server is available for '" + ServerName + "'");
  }
  // Without balancing, list order decides. With servers A (failed), B and C, B is returned.
  if (!LoadBalanced_ || Candidates.size() == 1) return Candidates.front()->ComputerName();
  // One generator, seeded once and shared by every broker, picks a uniform index from 0 to
  // Candidates.size() - 1.
  static std::mt19937 Random{std::random_device{}()};
  std::uniform_int_distribution<size_t> Pick(0, Candidates.size() - 1);
  return Candidates[Pick(Random)]->ComputerName();
}

int TSimpleObjectBroker::GetPortForComputer(const std::string& ComputerName) {
  const TServerItem* Item = Servers_->FindServer(ComputerName);
  // 0 for an unknown name makes the connection fall back to its own port.
  return Item != nullptr ? Item->Port() : 0;
}

void TSimpleObjectBroker::SetConnectStatus(const std::string& ComputerName, bool Success) {
  // Every item of that name is updated, not just the first. Success clears the mark, so a
  // recovered server is offered again.
  for (int I = 0; I < Servers_->Count(); ++I)
    if (SameText(Servers_->Items(I)->ComputerName(), ComputerName)) Servers_->Items(I)->SetHasFailed(!Success);
}
