#pragma once

#include <QWidget>

#include "platform/ui/Messages.h"
#include "platform/widgetsets/qt/ComponentWatch.h"

class QMenuBar;
class TControl;
class TCustomForm;
class TMainMenu;
class TWinControl;
class TQtWidgetSet;

// The real window of one top-level form. It paints the form through the
// model, turns mouse, key and input-method events into the model's messages,
// and hands the window manager's close to the form's close path.
class TFormWindow : public QWidget {
 public:
  TFormWindow(TQtWidgetSet& Owner, TCustomForm& Form);
  ~TFormWindow() override;

  // Nil once the form is gone.
  TCustomForm* Form() const { return Form_; }
  void Detach() {
    Form_ = nullptr;
    FormFreed_.Set(nullptr);
  }

  // The model's geometry, caption, border and state, onto the window.
  void ApplyBounds();
  void ApplyCaption();
  void ApplyBorder();
  void ApplyWindowState();
  void ApplyVisible();
  // The form's menu bar above its client area.
  void ApplyMenu();

  // Frames painted so far.
  int Frames() const { return Frames_; }

 protected:
  void paintEvent(QPaintEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;
  void mouseDoubleClickEvent(QMouseEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;
  void keyReleaseEvent(QKeyEvent* Event) override;
  void inputMethodEvent(QInputMethodEvent* Event) override;
  QVariant inputMethodQuery(Qt::InputMethodQuery Query) const override;
  void closeEvent(QCloseEvent* Event) override;
  void moveEvent(QMoveEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;
  void changeEvent(QEvent* Event) override;
  bool event(QEvent* Event) override;
  bool focusNextPrevChild(bool) override { return false; }

 private:
  // Runs a model action; a failing handler's exception is shown by the
  // application, never thrown through Qt.
  template <class F>
  void Deliver(F Action);
  void SendMouse(TControl* Target, unsigned Msg, QPoint FormPoint, LPARAM Shift);
  // Where keys go: the form's focused control, else the form.
  TWinControl* KeyTarget() const;
  void ShowHint(QPoint FormPoint, QPoint GlobalPoint);
  void FollowCursor(TControl* Under);
  void SyncBoundsToModel();
  // The menu bar's height; the form's client area starts below it.
  int MenuHeight() const;
  QPoint ToForm(QPoint WindowPoint) const;
  void MenuBarTriggered(QAction* Action);

  TQtWidgetSet& Owner_;
  TCustomForm* Form_;
  // A form freed while another widgetset was installed never destroys its
  // peer here: its window learns it from the form itself.
  TComponentWatch<TCustomForm> FormFreed_;
  TComponentWatch<TControl> Captured_;
  QMenuBar* MenuBar_ = nullptr;
  TComponentWatch<TMainMenu> Menu_;
  bool Applying_ = false;
  int Frames_ = 0;
};
