#pragma once

#include <functional>

#include "platform/components/Component.h"

// A reference to a component that turns nil when the component is freed:
// Qt events and nested loops may free a form (or its controls) while the
// widgetset still holds them.
template <class T>
class TComponentWatch {
 public:
  explicit TComponentWatch(T* Target = nullptr) { Set(Target); }
  TComponentWatch(const TComponentWatch&) = delete;
  TComponentWatch& operator=(const TComponentWatch&) = delete;
  ~TComponentWatch() { Set(nullptr); }

  T* Get() const { return static_cast<T*>(Receiver_.Target); }
  // Runs once the watched component is freed (not when Set lets it go).
  void OnFreed(std::function<void()> Action) { Receiver_.Freed = std::move(Action); }
  void Set(T* Target) {
    if (Receiver_.Target != nullptr) Receiver_.Target->RemoveFreeNotification(&Receiver_);
    Receiver_.Target = Target;
    if (Target != nullptr) Target->FreeNotification(&Receiver_);
  }

 private:
  struct TReceiver : TComponent {
    TReceiver() : TComponent(nullptr) {}
    void Notification(TComponent* AComponent, TOperation Operation) override {
      TComponent::Notification(AComponent, Operation);
      if (Operation != opRemove || AComponent != Target) return;
      Target = nullptr;
      if (Freed) Freed();
    }
    TComponent* Target = nullptr;
    std::function<void()> Freed;
  };
  TReceiver Receiver_;
};
