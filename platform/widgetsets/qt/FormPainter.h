#pragma once

#include <QPoint>

class QPainter;
class TControl;
class TCustomForm;

// Paints a form with every visible control on a Qt surface. Controls that
// paint themselves (panels, labels, grids, lists, tabs, graphic buttons) paint
// on their own pictures, which are copied in; the standard controls (edits,
// push buttons, check and radio buttons, combo boxes) get the plain desktop
// look drawn from their state. Graphic controls lie under their windowed
// siblings, as they do on the desktop.
struct TPaintOptions {
  // The focused edit shows its caret (its window is active).
  bool ShowCaret = true;
};

void PaintForm(QPainter& Painter, TCustomForm& Form, const TPaintOptions& Options);

// The control's top-left corner in its form's coordinates.
QPoint FormPosition(const TControl& Control);

// The deepest visible control under Point (form coordinates), windowed
// controls before graphic ones; the form itself when no child is there.
TControl* ControlAt(TCustomForm& Form, QPoint Point);
