#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/components/Component.h"
#include "platform/graphics/Graphics.h"
#include "platform/ui/DragDrop.h"
#include "platform/ui/Messages.h"

class TBitmap;
class TCanvas;
class TCustomForm;
class TWinControl;
struct TCreateParams;
enum TControlChange : int;

TANDREL_EXCEPTION(EInvalidControlOperation, EInvalidOperation);

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };
TANDREL_ENUM(TAlign);
// Horizontal placement of a text (labels, list columns, grid cells).
enum TAlignment { taLeftJustify, taRightJustify, taCenter };
TANDREL_ENUM(TAlignment);

// Asks for a control's context menu. MousePos is in client coordinates, or
// (-1, -1) when the keyboard asked; Handled keeps the menu from popping up.
using TContextPopupEvent = TEvent<"TContextPopupEvent", TObject*, TPoint, bool&>;

// A visual thing on a parent: bounds, alignment, visibility, colour, font,
// hints, caption, mouse input and messages.
class TControl : public TComponent {
  TANDREL_CLASS(TControl, TComponent)

  explicit TControl(TComponent* AOwner);
  ~TControl() override;

  TWinControl* Parent() const { return Parent_; }
  virtual void SetParent(TWinControl* AParent);
  void SetParentComponent(TComponent* AParent) override;

  int Left() const { return Left_; }
  int Top() const { return Top_; }
  int Width() const { return Width_; }
  int Height() const { return Height_; }
  void SetLeft(int Value) { SetBounds(Value, Top_, Width_, Height_); }
  void SetTop(int Value) { SetBounds(Left_, Value, Width_, Height_); }
  void SetWidth(int Value) { SetBounds(Left_, Top_, Value, Height_); }
  void SetHeight(int Value) { SetBounds(Left_, Top_, Width_, Value); }
  virtual void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);
  TRect BoundsRect() const { return Bounds(Left_, Top_, Width_, Height_); }
  // The inside, in client coordinates (the whole control unless a
  // descendant keeps a border).
  virtual TRect ClientRect() const { return {0, 0, Width_, Height_}; }
  int ClientWidth() const { return ClientRect().Width(); }
  int ClientHeight() const { return ClientRect().Height(); }
  void SetClientWidth(int Value) { SetWidth(Width_ - ClientWidth() + Value); }
  void SetClientHeight(int Value) { SetHeight(Height_ - ClientHeight() + Value); }
  // The screen position of the client area's top-left corner.
  TPoint ClientOrigin() const;
  TPoint ClientToScreen(TPoint P) const;
  TPoint ScreenToClient(TPoint P) const;

  TAlign Align() const { return Align_; }
  void SetAlign(TAlign Value);

  bool Visible() const { return Visible_; }
  void SetVisible(bool Value);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  // Visible, and so is every parent up to the window.
  virtual bool Showing() const;
  bool Enabled() const { return Enabled_; }
  virtual void SetEnabled(bool Value);

  TColor Color() const { return Color_; }
  void SetColor(TColor Value);
  bool ParentColor() const { return ParentColor_; }
  void SetParentColor(bool Value);
  TFont* Font() const { return Font_.get(); }
  void SetFont(TFont* Value) { Font_->Assign(Value); }
  bool ParentFont() const { return ParentFont_; }
  void SetParentFont(bool Value);

  const std::string& Hint() const { return Hint_; }
  void SetHint(const std::string& Value);
  bool ShowHint() const { return ShowHint_; }
  void SetShowHint(bool Value);
  bool ParentShowHint() const { return ParentShowHint_; }
  void SetParentShowHint(bool Value);

  // Caption and Text are one text; classes publish the name they show.
  const std::string& Caption() const { return Text_; }
  void SetCaption(const std::string& Value) { SetText(Value); }
  const std::string& Text() const { return Text_; }
  virtual void SetText(const std::string& Value);

  TCursor Cursor() const { return Cursor_; }
  void SetCursor(TCursor Value);
  // The context menu (a menu component); cleared when it is freed.
  TComponent* PopupMenu() const { return PopupMenu_; }
  void SetPopupMenu(TComponent* Value);

  // Sends the message to this control's handlers at once.
  LRESULT Perform(unsigned Msg, WPARAM WParam = 0, LPARAM LParam = 0);
  virtual void WndProc(TMessage& Message);
  virtual void Dispatch(TMessage& Message);
  // Messages no handler took.
  virtual void DefaultHandler(TMessage& Message);

  // Runs OnClick; buttons and the like extend it.
  virtual void Click();
  virtual void DblClick();
  // Marks the control for repainting; Repaint paints it at once.
  void Invalidate();
  virtual void Repaint();
  // The form the control sits on, nil when none.
  TCustomForm* ParentForm() const;

  // Dragging and docking (DragDrop.cpp). With dmAutomatic a left press starts
  // the drag; DragKind says whether it drags data or docks the control.
  TDragMode DragMode() const { return DragMode_; }
  void SetDragMode(TDragMode Value) { DragMode_ = Value; }
  TDragKind DragKind() const { return DragKind_; }
  void SetDragKind(TDragKind Value) { DragKind_ = Value; }
  // The screen's cursor while the drag is over a control that takes it.
  TCursor DragCursor() const { return DragCursor_; }
  void SetDragCursor(TCursor Value) { DragCursor_ = Value; }
  // Starts dragging this control at once, or, unless Immediate, once the
  // pointer has moved Threshold pixels (-1: DefaultDragThreshold) with the
  // button held; a release before that is an ordinary click. Nothing
  // happens while another drag runs.
  void BeginDrag(bool Immediate, int Threshold = -1);
  // Ends this control's drag: dropped where the pointer is, or cancelled.
  void EndDrag(bool Drop);
  // From BeginDrag (also while waiting for the threshold) to the end.
  bool Dragging() const;
  // The dock site the control sits in: its parent, when that is a dock site.
  TWinControl* HostDockSite() const;
  // Moves the control into NewDockSite at Position (the site's client
  // coordinates). The dock site it leaves is asked first (OnUnDock); false
  // when it refuses.
  bool ManualDock(TWinControl* NewDockSite, TPoint Position = {});

  TNotifyEvent OnClick;
  TNotifyEvent OnDblClick;
  TMouseEvent OnMouseDown;
  TMouseMoveEvent OnMouseMove;
  TMouseEvent OnMouseUp;
  TStartDragEvent OnStartDrag;
  TDragOverEvent OnDragOver;
  TDragDropEvent OnDragDrop;
  TEndDragEvent OnEndDrag;
  TStartDockEvent OnStartDock;
  TEndDragEvent OnEndDock;
  TContextPopupEvent OnContextPopup;

 protected:
  // Tells the widgetset of a visual change.
  void Changed(TControlChange Change);
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void Loaded() override;

  virtual void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
  virtual void MouseMove(TShiftState Shift, int X, int Y);
  virtual void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
  // An accelerator character reached the form; true when this control took it.
  virtual bool DialogChar(char32_t Key);
  // A key the form offers before the focused control gets it (Esc, Enter).
  virtual bool DialogKey(Word Key, TShiftState Shift);
  virtual void FontChanged();
  virtual void BoundsChanged() {}
  // After Visible changed.
  virtual void VisibleChanged() {}
  // Parent's font, colour and hint setting, for the Parent... flags.
  void ParentFontChanged();
  void ParentColorChanged();
  void ParentShowHintChanged();
  // The default before any change is notified (forms start hidden).
  void SetInitialVisible(bool Value) { Visible_ = Value; }
  // Realigns the parent when this control's place in the layout changed.
  void RequestParentAlign();

 private:
  friend class TWinControl;
  friend class TDragOperation;

  void WMMouse(TMessage& Message);
  void ContextPopup(TPoint Pos);
  // A control disabled or hidden while it (or a child) has the focus gives
  // it up to its form.
  void RemoveFocus();
  void FontChange(TObject* Sender);

  TWinControl* Parent_ = nullptr;
  int Left_ = 0;
  int Top_ = 0;
  int Width_ = 0;
  int Height_ = 0;
  TAlign Align_ = alNone;
  bool Visible_ = true;
  bool Enabled_ = true;
  TColor Color_ = clWindow;
  bool ParentColor_ = true;
  std::unique_ptr<TFont> Font_;
  bool ParentFont_ = true;
  bool TakingParentFont_ = false;
  std::string Hint_;
  bool ShowHint_ = false;
  bool ParentShowHint_ = true;
  std::string Text_;
  TCursor Cursor_ = crDefault;
  TComponent* PopupMenu_ = nullptr;
  bool MouseCaptured_ = false;
  TDragMode DragMode_ = dmManual;
  TDragKind DragKind_ = dkDrag;
  TCursor DragCursor_ = crDrag;
};

// A control with a window (a handle and a peer): children, tab order,
// focus, keys.
class TWinControl : public TControl {
  TANDREL_CLASS(TWinControl, TControl)

  explicit TWinControl(TComponent* AOwner);
  ~TWinControl() override;

  // Children in insertion order, windowed and not.
  int ControlCount() const { return static_cast<int>(Controls_.size()); }
  TControl* Controls(int Index) const;
  // True for this control and everything inside it.
  bool ContainsControl(const TControl* Control) const;

  // Created on first use (with the peer).
  HWND Handle();
  bool HandleAllocated() const { return Handle_ != 0; }
  void DestroyHandle();
  // The window this control sits in when it has no parent control.
  HWND ParentWindow() const { return ParentWindow_; }
  void SetParentWindow(HWND Value);

  // The place among the parent's windowed children in tab order; -1 without
  // parent. Setting moves it there (clamped) and renumbers the siblings.
  int TabOrder() const;
  void SetTabOrder(int Value);
  bool TabStop() const { return TabStop_; }
  void SetTabStop(bool Value) { TabStop_ = Value; }

  // The sunken 3-D look; with ParentCtl3D (the default) it follows the
  // parent's. Setting Ctl3D clears ParentCtl3D.
  bool Ctl3D() const { return Ctl3D_; }
  void SetCtl3D(bool Value);
  bool ParentCtl3D() const { return ParentCtl3D_; }
  void SetParentCtl3D(bool Value);

  // The control and every parent up to its form are visible and enabled.
  bool CanFocus() const;
  bool Focused() const;
  // Raises "Cannot focus a disabled or invisible window" when !CanFocus.
  virtual void SetFocus();
  // Focuses the next (or previous) control of this container's tab order
  // after CurControl (nil: from the start).
  void SelectNext(TWinControl* CurControl, bool GoForward, bool CheckTabStop);
  // Across containers; wraps around; nil when nothing qualifies.
  TWinControl* FindNextControl(TWinControl* CurControl, bool GoForward, bool CheckTabStop,
                               bool CheckParent) const;
  // Every windowed control inside, in tab order, containers before their children.
  void GetTabOrderList(std::vector<TWinControl*>& List) const;

  // Lays the aligned children out; DisableAlign/EnableAlign bracket changes.
  void Realign();
  void DisableAlign() { ++AlignDisabled_; }
  void EnableAlign();
  // Sends the message to every child until one sets a non-zero Result.
  void Broadcast(TMessage& Message);

  void Repaint() override;
  void Dispatch(TMessage& Message) override;

  // Controls dragged with DragKind dkDock may dock here.
  bool DockSite() const { return DockSite_; }
  void SetDockSite(bool Value) { DockSite_ = Value; }

  TNotifyEvent OnEnter;
  TNotifyEvent OnExit;
  TKeyEvent OnKeyDown;
  TKeyPressEvent OnKeyPress;
  TKeyEvent OnKeyUp;
  TDockOverEvent OnDockOver;
  TDockDropEvent OnDockDrop;
  TGetSiteInfoEvent OnGetSiteInfo;
  TUnDockEvent OnUnDock;

 protected:
  virtual void CreateParams(TCreateParams& Params);
  virtual void DoEnter() { OnEnter(this); }
  virtual void DoExit() { OnExit(this); }
  // The key handlers of this control (OnKeyDown ...); a key set to 0 is consumed.
  virtual void KeyDown(Word& Key, TShiftState Shift) { OnKeyDown(this, Key, Shift); }
  virtual void KeyPress(char32_t& Key) { OnKeyPress(this, Key); }
  virtual void KeyUp(Word& Key, TShiftState Shift) { OnKeyUp(this, Key, Shift); }
  // Keys the control handles itself instead of the form's navigation (Tab,
  // arrows, Enter, Esc); none by default.
  virtual bool WantsKey(Word /*Key*/, TShiftState /*Shift*/) const { return false; }
  // Whether typed characters are the control's own (edits) rather than
  // accelerators.
  virtual bool WantsChars() const { return false; }
  virtual void AlignControls(TRect& Rect);
  // After Ctl3D changed; repaints.
  virtual void Ctl3DChanged() { Invalidate(); }
  void BoundsChanged() override;
  void FontChanged() override;
  void Loaded() override;
  bool DialogChar(char32_t Key) override;
  bool DialogKey(Word Key, TShiftState Shift) override;

 private:
  friend class TControl;
  friend class TCustomForm;

  void InsertControl(TControl* Control);
  void RemoveControl(TControl* Control);
  void UpdateTabOrder(int Value);
  void FixupTabList();
  void ParentCtl3DChanged();
  void WMKeyDown(TMessage& Message);
  void WMKeyUp(TMessage& Message);
  void WMChar(TMessage& Message);
  // The form's preview, then this control's handler; true when consumed.
  bool DoKeyDown(Word& Key, TShiftState Shift);
  bool DoKeyPress(char32_t& Key);

  std::vector<TControl*> Controls_;
  std::vector<TWinControl*> TabList_;
  int StoredTabOrder_ = -1;
  bool TabStop_ = false;
  bool Ctl3D_ = true;
  bool ParentCtl3D_ = true;
  HWND Handle_ = 0;
  HWND ParentWindow_ = 0;
  int AlignDisabled_ = 0;
  bool Aligning_ = false;
  bool DockSite_ = false;
};

// A control that paints itself on its own canvas (an off-screen picture the
// widgetset shows).
class TCustomControl : public TWinControl {
  TANDREL_CLASS(TCustomControl, TWinControl)

  explicit TCustomControl(TComponent* AOwner);
  ~TCustomControl() override;

  TCanvas* Canvas();
  void Repaint() override;

 protected:
  virtual void Paint() {}

 private:
  std::unique_ptr<TBitmap> Surface_;
};

// A control without a window that paints on its parent (labels, shapes).
class TGraphicControl : public TControl {
  TANDREL_CLASS(TGraphicControl, TControl)

  explicit TGraphicControl(TComponent* AOwner);
  ~TGraphicControl() override;

  TCanvas* Canvas();
  void Repaint() override;

 protected:
  virtual void Paint() {}

 private:
  std::unique_ptr<TBitmap> Surface_;
};
