#pragma once

// Handlers for every drag and dock event that write what they saw into one
// log, as "event sender [source/target/client] x,y", and answer as told.

#include <set>
#include <string>
#include <vector>

#include "platform/ui/Controls.h"

struct TDragLog {
  std::vector<std::string> Log;
  // Senders that answer Accept, CanDock or Allow with false.
  std::set<TObject*> Refusing;
  // Handed out by OnStartDrag instead of the drag's own object.
  TDragObject* Given = nullptr;
  // What the last OnDragOver named as its source.
  TObject* LastSource = nullptr;
  // Added on every side by OnGetSiteInfo.
  int Widen = 0;

  static std::string NameOf(TObject* Object) {
    if (Object == nullptr) return "nil";
    auto* Component = dynamic_cast<TComponent*>(Object);
    return Component != nullptr ? Component->Name() : Object->ClassName();
  }
  static std::string At(int X, int Y) { return std::to_string(X) + "," + std::to_string(Y); }
  static const char* StateName(TDragState State) {
    return State == dsDragEnter ? "enter" : State == dsDragLeave ? "leave" : "move";
  }
  void Add(const std::string& Line) { Log.push_back(Line); }

  void StartDrag(TObject* Sender, TDragObject*& Object) {
    Add("start " + NameOf(Sender));
    if (Given != nullptr) Object = Given;
  }
  void DragOver(TObject* Sender, TObject* Source, int X, int Y, TDragState State, bool& Accept) {
    Add(std::string("over ") + NameOf(Sender) + " " + StateName(State) + " " + At(X, Y));
    LastSource = Source;
    if (Refusing.count(Sender) != 0) Accept = false;
  }
  void DragDrop(TObject* Sender, TObject* Source, int X, int Y) {
    Add("drop " + NameOf(Sender) + " " + NameOf(Source) + " " + At(X, Y));
  }
  void EndDrag(TObject* Sender, TObject* Target, int X, int Y) {
    Add("end " + NameOf(Sender) + " " + NameOf(Target) + " " + At(X, Y));
  }
  void StartDock(TObject* Sender, TDragDockObject*& /*Object*/) { Add("startdock " + NameOf(Sender)); }
  void EndDock(TObject* Sender, TObject* Target, int X, int Y) {
    Add("enddock " + NameOf(Sender) + " " + NameOf(Target) + " " + At(X, Y));
  }
  void DockOver(TObject* Sender, TDragDockObject* Source, int X, int Y, TDragState State, bool& Accept) {
    Add(std::string("dockover ") + NameOf(Sender) + " " + StateName(State) + " " + At(X, Y) + " " +
        NameOf(Source->Control()));
    if (Refusing.count(Sender) != 0) Accept = false;
  }
  void DockDrop(TObject* Sender, TDragDockObject* Source, int X, int Y) {
    // Docking has placed the control by the time the site hears of it.
    Add("dockdrop " + NameOf(Sender) + " " + At(X, Y) + " in " + NameOf(Source->Control()->Parent()));
  }
  void GetSiteInfo(TObject* Sender, TControl* Client, TRect& Influence, TPoint MousePos, bool& CanDock) {
    Add("siteinfo " + NameOf(Sender) + " " + NameOf(Client) + " " + At(MousePos.X, MousePos.Y) + " " +
        At(Influence.Left, Influence.Top) + "-" + At(Influence.Right, Influence.Bottom));
    Influence = {Influence.Left - Widen, Influence.Top - Widen, Influence.Right + Widen, Influence.Bottom + Widen};
    if (Refusing.count(Sender) != 0) CanDock = false;
  }
  void UnDock(TObject* Sender, TControl* Client, TWinControl* NewTarget, bool& Allow) {
    Add("undock " + NameOf(Sender) + " " + NameOf(Client) + " " + NameOf(NewTarget));
    if (Refusing.count(Sender) != 0) Allow = false;
  }

  // Every drag event of Control goes to this log; a windowed control's dock
  // site events too, unless Sites is false. OnGetSiteInfo, raised on every
  // move, only on request (WatchSiteInfo).
  void Watch(TControl* Control, bool Sites = true) {
    Control->OnStartDrag = TStartDragEvent::Of<&TDragLog::StartDrag>(this);
    Control->OnDragOver = TDragOverEvent::Of<&TDragLog::DragOver>(this);
    Control->OnDragDrop = TDragDropEvent::Of<&TDragLog::DragDrop>(this);
    Control->OnEndDrag = TEndDragEvent::Of<&TDragLog::EndDrag>(this);
    Control->OnStartDock = TStartDockEvent::Of<&TDragLog::StartDock>(this);
    Control->OnEndDock = TEndDragEvent::Of<&TDragLog::EndDock>(this);
    auto* Site = dynamic_cast<TWinControl*>(Control);
    if (Site == nullptr || !Sites) return;
    Site->OnDockOver = TDockOverEvent::Of<&TDragLog::DockOver>(this);
    Site->OnDockDrop = TDockDropEvent::Of<&TDragLog::DockDrop>(this);
    Site->OnUnDock = TUnDockEvent::Of<&TDragLog::UnDock>(this);
  }
  void WatchSiteInfo(TWinControl* Site) {
    Site->OnGetSiteInfo = TGetSiteInfoEvent::Of<&TDragLog::GetSiteInfo>(this);
  }
};
