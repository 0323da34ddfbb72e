#pragma once

#include <map>
#include <memory>

#include "platform/core/Exceptions.h"
#include "platform/ui/WidgetSet.h"

class QApplication;
class QImage;
class QPainter;
class QWidget;
class TFormWindow;
struct TPaintOptions;

TANDREL_EXCEPTION(EDisplayError, Exception);

// The widgetset of real windows, on Qt 6: a window for every top-level form,
// painted by the model, with the model's messages for the user's input,
// Qt's text metrics and glyphs for every canvas, pop-up menus, hints,
// cursors and modal loops. A host installs it with LoadWidgetSetLibrary.
class TQtWidgetSet : public TWidgetSet {
 public:
  // Connects to the display (DISPLAY, or the Qt platform QT_QPA_PLATFORM
  // names); raises EDisplayError when there is none.
  TQtWidgetSet();
  ~TQtWidgetSet() override;

  void CreatePeer(TWinControl* Control, const TCreateParams& Params) override;
  void DestroyPeer(TWinControl* Control) override;
  void ControlChanged(TControl* Control, TControlChange Change) override;
  void FocusChanged(TWinControl* Control) override;
  void Repaint(TControl* Control) override;
  // Runs the window system's events until the form has a modal result, its
  // window is hidden, or the form is freed.
  void RunModal(TCustomForm* Form) override;
  bool ProcessEvents() override;
  // Blocks until the display has input or a display check is due.
  void WaitForEvents() override;
  // The form's picture (as Picture gives it) into a PNG or other image file.
  bool SavePicture(TCustomForm* Form, const std::string& FileName) override;
  void Popup(TPopupMenu* Menu, int X, int Y) override;
  int ScreenWidth() override;
  int ScreenHeight() override;
  // "open" (or no verb) opens the file or address with the desktop's
  // program; "properties" shows the file's properties. False for a file
  // that does not exist or a verb the desktop has no answer to.
  bool ShellExecute(const TShellRequest& Request) override;
  TSize TextExtent(const TFont& Font, const std::string& Text) override;
  void DrawGlyphs(TBitmap& Target, int X, int Y, const std::string& Text, const TFont& Font,
                  const TRect& Clip) override;

  // The window showing the form; nil when it has none.
  QWidget* WindowOf(const TCustomForm* Form) const;
  // The form as its window shows it.
  QImage Picture(TCustomForm& Form);
  // Frames the form's window has painted.
  int FramesPainted(const TCustomForm* Form) const;
  // Paints the form; the model's repaint requests meanwhile are its own.
  void PaintFormOn(QPainter& Painter, TCustomForm& Form, const TPaintOptions& Options);
  // A window whose form was freed without destroying its peer here (another
  // widgetset was installed meanwhile) goes.
  void ForgetWindow(TFormWindow* Window);

 private:
  TFormWindow* WindowOfControl(const TControl* Control) const;
  void ScreenCursorChanged(TObject* Sender);

  std::unique_ptr<QApplication> OwnApplication_;
  std::map<const TControl*, TFormWindow*> Windows_;
  bool Painting_ = false;
  bool OverrideCursor_ = false;
};

// The export a host calls after loading the library: the widgetset, created
// once per process, or EDisplayError.
extern "C" TWidgetSet* TandrelCreateWidgetSet();
