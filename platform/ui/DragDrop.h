#pragma once

#include "platform/graphics/Graphics.h"

// Drag and drop, and docking: the modes, the objects a drag carries and the
// events controls raise. The machinery lives in DragDrop.cpp; controls start
// it with BeginDrag (or a left press with DragMode dmAutomatic), and while it
// runs it takes the mouse and Esc.

class TControl;
class TWinControl;
struct TMessage;

enum TDragMode { dmManual, dmAutomatic };
TANDREL_ENUM(TDragMode);
// Whether dragging a control moves data (dkDrag) or the control itself into a dock site (dkDock).
enum TDragKind { dkDrag, dkDock };
TANDREL_ENUM(TDragKind);
// Where the pointer is with respect to the control a drag is over: it came
// over it, moved on it, or left it (also when the drag ended anywhere but in
// a drop on it). A drop goes to the target whose last answer was Accept.
enum TDragState { dsDragEnter, dsDragLeave, dsDragMove };
TANDREL_ENUM(TDragState);

// What a drag carries, and where it is. A handler of OnStartDrag may hand
// its own (it keeps ownership); otherwise the drag makes one for the control.
class TDragObject : public TObject {
  TANDREL_CLASS(TDragObject, TObject)

  TDragObject() = default;

  // The pointer, in screen coordinates.
  TPoint DragPos() const { return DragPos_; }
  // The control the drag is over (the dock site when docking); nil over none.
  TControl* DragTarget() const { return DragTarget_; }
  // The pointer in DragTarget's client coordinates.
  TPoint DragTargetPos() const { return DragTargetPos_; }
  // Set once a target took the drop.
  bool Dropped() const { return Dropped_; }

 private:
  friend class TDragOperation;

  TPoint DragPos_;
  TControl* DragTarget_ = nullptr;
  TPoint DragTargetPos_;
  bool Dropped_ = false;
};

// The drag of a control; the drag events name the control as their Source.
class TDragControlObject : public TDragObject {
  TANDREL_CLASS(TDragControlObject, TDragObject)

  explicit TDragControlObject(TControl* AControl) : Control_(AControl) {}
  TControl* Control() const { return Control_; }

 private:
  TControl* Control_;
};

// The dock drag of a control; the dock events carry it as their Source.
class TDragDockObject : public TDragControlObject {
  TANDREL_CLASS(TDragDockObject, TDragControlObject)

  using TDragControlObject::TDragControlObject;
  // Where the control lands if dropped now, in screen coordinates: its size,
  // placed so that the point it was grabbed at stays under the pointer.
  TRect DockRect() const { return DockRect_; }

 private:
  friend class TDragOperation;

  TRect DockRect_;
};

// Sender and positions: X and Y are in the client coordinates of the control
// that raises the event. Source is the dragged control, or the drag object a
// handler of OnStartDrag handed. OnEndDrag and OnEndDock name the target
// that took the drop, nil when none did (then X and Y are 0).
using TStartDragEvent = TEvent<"TStartDragEvent", TObject*, TDragObject*&>;
// Accept comes in true when the control has a handler; a control without one takes no drop.
using TDragOverEvent = TEvent<"TDragOverEvent", TObject*, TObject*, int, int, TDragState, bool&>;
using TDragDropEvent = TEvent<"TDragDropEvent", TObject*, TObject*, int, int>;
using TEndDragEvent = TEvent<"TEndDragEvent", TObject*, TObject*, int, int>;
using TStartDockEvent = TEvent<"TStartDockEvent", TObject*, TDragDockObject*&>;
// Accept comes in true: a dock site takes a control unless its handler refuses.
using TDockOverEvent = TEvent<"TDockOverEvent", TObject*, TDragDockObject*, int, int, TDragState, bool&>;
using TDockDropEvent = TEvent<"TDockDropEvent", TObject*, TDragDockObject*, int, int>;
// Asked of every dock site while a control is dragged to dock: the client,
// the area in which the site takes it (the whole site on entry), the pointer
// (both in the site's client coordinates) and whether it may dock.
using TGetSiteInfoEvent = TEvent<"TGetSiteInfoEvent", TObject*, TControl*, TRect&, TPoint, bool&>;
// Raised by the dock site a control is about to leave for NewTarget; Allow false keeps it.
using TUnDockEvent = TEvent<"TUnDockEvent", TObject*, TControl*, TWinControl*, bool&>;

// How far the pointer moves with the button held before a drag that was not
// begun immediately starts.
constexpr int DefaultDragThreshold = 5;

// For the controls: a mouse message or a key sent to Control while a drag
// runs (or waits for its threshold) goes to the drag; true when it took it.
bool DragTakesInput(TControl* Control, TMessage& Message);
// A control going away leaves the drag: as its source the drag ends without
// events, as its target the drag is over nothing.
void DragControlDestroyed(TControl* Control);
