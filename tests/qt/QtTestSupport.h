#pragma once

// The Qt widgetset on a private X server for the whole test program (or on
// the display TANDREL_QT_DISPLAY names), loaded as a host loads it, and
// helpers that act on its windows as a user does.

#include <functional>
#include <string>

#include <QPoint>

#include "platform/widgetsets/qt/QtWidgetSet.h"

class QImage;
class QWidget;
class TControl;
class TCustomForm;

namespace qttest {

// Nil when it could not start; StartError() says why.
TQtWidgetSet* QtWidgets();
const std::string& StartError();
// Installs the Qt widgetset (fixtures install the headless one); fails the
// test when there is none.
void UseQtWidgets();

// Handles window-system events and posted messages until Condition holds or
// the time is up; gives Condition.
bool WaitFor(const std::function<bool()>& Condition, int TimeoutMs = 5000);
// Runs Action from the event loop once Ready holds, looking every few
// milliseconds, so a test acts inside a modal loop or an open menu only when
// it is really there (a slow machine shows them late); gives up with a
// failure after the time.
void WhenReady(std::function<bool()> Ready, std::function<void()> Action, int TimeoutMs = 20000);
// Runs Action on the pop-up menu once one is open.
void WhenPopupOpens(std::function<void(QWidget* Popup)> Action);
// Lets queued events (paints, deferred deletes) run.
void Settle();

QWidget* WindowOf(const TCustomForm* Form);
// A point of a control (its coordinates) in its window's coordinates,
// below the window's menu bar.
QPoint WindowPoint(const TControl* Control, QPoint Local);
// The point in the middle of a control, in its window's coordinates.
QPoint MiddleOf(const TControl* Control);
// A mouse click in the middle of the control, through its form's window.
void Click(const TControl* Control, Qt::MouseButton Button = Qt::LeftButton);
// The window as it shows on the screen.
QImage Grab(const TCustomForm* Form);
// Pixels that differ from the most common colour: some text or frame was drawn.
int InkPixels(const QImage& Image);
// The form's window once it is exposed and has painted a frame after this call.
QImage PaintedPicture(TCustomForm* Form);
// Writes the picture as a PNG file and checks that the file read back shows
// more than a plain surface.
void SavePicture(const QImage& Picture, const std::string& File);

}  // namespace qttest
