/*
 * Paints a form and all its visible controls through a QPainter, and finds the control under a
 * point of the form. PaintForm clears the self-painting controls' pictures to their parent's
 * colour, lets the model repaint them, and then walks the control tree. Each control's look is
 * drawn clipped to its box in its own coordinates, followed by its graphic children and then its
 * windowed children on top. Self-painting controls are copied from their canvas bitmap; edits,
 * memos, buttons, check and radio buttons, combo boxes and message dialogs are drawn here in a 3-D
 * desktop style, and any other control is filled with its colour. ControlAt searches in the
 * reverse of painting order, so the control drawn last at a point is the one found.
 */
#include "platform/widgetsets/qt/FormPainter.h"

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>

#include <algorithm>
#include <vector>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/CheckBox.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Grids.h"
#include "platform/ui/InplaceEdit.h"
#include "platform/ui/TextBuffer.h"
#include "platform/widgetsets/qt/QtText.h"

namespace {

QImage ToQImage(const TBitmap& Picture) {
  // A 32-bit RGB image without alpha, filled pixel by pixel from the red, green and blue parts of
  // each TColor.
  QImage Image(Picture.Width(), Picture.Height(), QImage::Format_RGB32);
  for (int Y = 0; Y < Picture.Height(); ++Y) {
    auto* Line = reinterpret_cast<QRgb*>(Image.scanLine(Y));
    for (int X = 0; X < Picture.Width(); ++X) {
      TColor C = Picture.Pixel(X, Y);
      Line[X] = qRgb(GetRValue(C), GetGValue(C), GetBValue(C));
    }
  }
  return Image;
}

// The picture a self-painting control paints on; nil for the others.
TCanvas* OwnCanvas(TControl& Control) {
  // The first matching class wins, so the order of the casts matters.
  if (auto* C = dynamic_cast<TCustomControl*>(&Control)) return C->Canvas();
  if (auto* C = dynamic_cast<TGraphicControl*>(&Control)) return C->Canvas();
  if (auto* C = dynamic_cast<TBitBtn*>(&Control)) return C->Canvas();
  return nullptr;
}

bool IsEnabledChain(const TControl& Control) {
  // One disabled ancestor is enough to paint a control as disabled, so the children of a disabled
  // panel turn grey.
  for (const TControl* C = &Control; C != nullptr; C = C->Parent())
    if (!C->Enabled()) return false;
  return true;
}

// The sunken (or raised) two-pixel frame of the desktop's 3-D look.
void Frame3D(QPainter& P, QRect R, bool Sunken) {
  QColor Light = ToQColor(clBtnHighlight), Shadow = ToQColor(clBtnShadow);
  QColor Dark = ToQColor(cl3DDkShadow), Face = ToQColor(cl3DLight);
  auto Edge = [&P](QRect Box, QColor TopLeft, QColor BottomRight) {
    P.setPen(TopLeft);
    P.drawLine(Box.topLeft(), Box.topRight());
    P.drawLine(Box.topLeft(), Box.bottomLeft());
    P.setPen(BottomRight);
    P.drawLine(Box.bottomLeft(), Box.bottomRight());
    P.drawLine(Box.topRight(), Box.bottomRight());
  };
  // The outer edge is drawn first and then the inner edge one pixel in. Sunken puts the shadows at
  // the top left, raised at the bottom right.
  if (Sunken) {
    Edge(R, Shadow, Light);
    Edge(R.adjusted(1, 1, -1, -1), Dark, Face);
  } else {
    Edge(R, Light, Dark);
    Edge(R.adjusted(1, 1, -1, -1), Face, Shadow);
  }
}

void FocusFrame(QPainter& P, QRect R) {
  QPen Pen(Qt::black, 1, Qt::DotLine);
  P.setPen(Pen);
  P.setBrush(Qt::NoBrush);
  // Shrunk by one pixel because drawRect with a 1-pixel pen covers width+1 by height+1 pixels.
  P.drawRect(R.adjusted(0, 0, -1, -1));
}

QColor TextColor(const TControl& Control) {
  return IsEnabledChain(Control) ? ToQColor(Control.Font()->Color()) : ToQColor(clGrayText);
}

// --- standard controls ---------------------------------------------------------

struct TEditState {
  std::u32string Chars;
  int SelStart = 0;
  int SelLength = 0;
  bool ReadOnly = false;
};

void PaintSingleLine(QPainter& P, const TControl& Control, const TEditState& State, QRect Inner, bool Focused,
                     bool ShowCaret) {
  QFont Font = ToQFont(*Control.Font());
  QFontMetrics Metrics(Font);
  P.setFont(Font);
  QString Text = QString::fromStdU32String(State.Chars);
  // XOf gives the pixel width of the first Index characters.
  auto XOf = [&](int Index) {
    return Metrics.horizontalAdvance(QString::fromStdU32String(State.Chars.substr(0, static_cast<size_t>(Index))));
  };
  int Caret = State.SelStart + State.SelLength;
  // Scrolled so the caret stays inside.
  int Shift = std::max(0, XOf(Caret) - (Inner.width() - 2));
  // Centres the font's line height vertically in Inner.
  int Baseline = Inner.top() + (Inner.height() - Metrics.height()) / 2 + Metrics.ascent();
  P.save();
  P.setClipRect(Inner, Qt::IntersectClip);
  P.setPen(TextColor(Control));
  P.drawText(Inner.left() - Shift, Baseline, Text);
  // The band is filled over the text, and the text is drawn again in the highlight colour clipped
  // to the band, so only the selected characters change colour. A selection shows only while
  // focused, and the caret only when there is no selection.
  if (Focused && State.SelLength > 0) {
    int X1 = Inner.left() - Shift + XOf(State.SelStart), X2 = Inner.left() - Shift + XOf(Caret);
    QRect Band(X1, Baseline - Metrics.ascent(), X2 - X1, Metrics.height());
    P.fillRect(Band, ToQColor(clHighlight));
    P.setPen(ToQColor(clHighlightText));
    P.setClipRect(Band, Qt::IntersectClip);
    P.drawText(Inner.left() - Shift, Baseline, Text);
  } else if (Focused && ShowCaret) {
    int X = Inner.left() - Shift + XOf(Caret);
    P.fillRect(QRect(X, Baseline - Metrics.ascent(), 1, Metrics.height()), ToQColor(Control.Font()->Color()));
  }
  P.restore();
}

// Lines split at CR LF (or a lone LF); the caret is the memo's CaretPos.
void PaintMemo(QPainter& P, TCustomMemo& Memo, QRect Inner, bool Focused, bool ShowCaret) {
  QFont Font = ToQFont(*Memo.Font());
  QFontMetrics Metrics(Font);
  P.save();
  P.setFont(Font);
  P.setClipRect(Inner, Qt::IntersectClip);
  P.setPen(TextColor(Memo));
  QStringList Lines = ToQString(Memo.Text()).split('\n');
  int Y = Inner.top();
  for (QString& Line : Lines) {
    if (Line.endsWith('\r')) Line.chop(1);
    P.drawText(Inner.left(), Y + Metrics.ascent(), Line);
    Y += Metrics.height();
  }
  if (Focused && ShowCaret) {
    TPoint Caret = Memo.CaretPos();
    // A caret line past the last line is measured as empty, which puts the caret at the left edge.
    QString Line = Caret.Y < Lines.size() ? Lines[Caret.Y] : QString();
    int X = Inner.left() + Metrics.horizontalAdvance(Line.left(Caret.X));
    P.fillRect(QRect(X, Inner.top() + Caret.Y * Metrics.height(), 1, Metrics.height()), ToQColor(Memo.Font()->Color()));
  }
  P.restore();
}

void PaintEditBox(QPainter& P, TWinControl& Control, const TEditState& State, bool ShowCaret, bool Framed) {
  QRect R(0, 0, Control.Width(), Control.Height());
  // Disabled or read-only boxes take the button face colour; an enabled, editable one keeps its
  // own colour.
  TColor Back = IsEnabledChain(Control) && !State.ReadOnly ? Control.Color() : clBtnFace;
  P.fillRect(R, ToQColor(Back == clWindow || !State.ReadOnly ? Back : clBtnFace));
  if (Framed) Frame3D(P, R.adjusted(0, 0, -1, -1), true);
  // The text area sits 3 pixels in horizontally and 2 vertically inside the frame, or 1 pixel in
  // without a frame.
  QRect Inner = R.adjusted(Framed ? 3 : 1, Framed ? 2 : 1, Framed ? -3 : -1, Framed ? -2 : -1);
  bool Focused = Control.Focused();
  // A memo draws its own lines and caret from the memo; State is not used for it.
  if (auto* Memo = dynamic_cast<TCustomMemo*>(&Control)) return PaintMemo(P, *Memo, Inner, Focused, ShowCaret);
  PaintSingleLine(P, Control, State, Inner, Focused, ShowCaret);
}

void PaintButton(QPainter& P, TButton& Button) {
  QRect R(0, 0, Button.Width(), Button.Height());
  P.fillRect(R, ToQColor(clBtnFace));
  QRect Face = R;
  // A default or focused button gets a dark 1-pixel outline, and its 3-D frame moves one pixel in.
  if (Button.Default() || Button.Focused()) {
    P.setPen(ToQColor(clWindowFrame));
    P.drawRect(R.adjusted(0, 0, -1, -1));
    Face = R.adjusted(1, 1, -1, -1);
  }
  Frame3D(P, Face.adjusted(0, 0, -1, -1), false);
  P.setFont(ToQFont(*Button.Font()));
  P.setPen(TextColor(Button));
  // With TextShowMnemonic an '&' in the caption underlines the next character instead of showing
  // itself.
  P.drawText(R, Qt::AlignCenter | Qt::TextShowMnemonic, ToQString(Button.Caption()));
  if (Button.Focused()) FocusFrame(P, R.adjusted(4, 4, -4, -4));
}

// A check box or radio button: the mark, then the caption beside it.
void PaintCheck(QPainter& P, TButtonControl& Control, bool Radio, TCheckBoxState State) {
  QRect R(0, 0, Control.Width(), Control.Height());
  // In its parent's colour the button shows its parent's painting around the
  // mark and caption, as themed desktops do: forms place the first button of
  // a group box over the lower part of the box's caption.
  const TControl* Parent = Control.Parent();
  if (Parent == nullptr || Control.Color() != Parent->Color()) P.fillRect(R, ToQColor(Control.Color()));
  constexpr int Mark = 13;
  // With taRightJustify the mark is on the left and the caption to its right; otherwise the mark
  // sits at the right edge.
  bool MarkLeft = Control.Alignment() == taRightJustify;
  QRect Box(MarkLeft ? 0 : R.width() - Mark, (R.height() - Mark) / 2, Mark, Mark);
  bool Enabled = IsEnabledChain(Control);
  P.save();
  // Antialiasing is on only for the round radio mark.
  P.setRenderHint(QPainter::Antialiasing, Radio);
  P.setBrush(ToQColor(Enabled && State != cbGrayed ? clWindow : clBtnFace));
  P.setPen(ToQColor(clBtnShadow));
  if (Radio) P.drawEllipse(QRectF(Box).adjusted(0.5, 0.5, -0.5, -0.5));
  else P.drawRect(Box.adjusted(0, 0, -1, -1));
  P.setPen(QPen(ToQColor(Enabled ? clWindowText : clGrayText), 2));
  // A radio button shows a filled dot 4 pixels inside its circle; a check box shows the tick when
  // checked and when grayed.
  if (Radio && State == cbChecked) {
    P.setBrush(ToQColor(Enabled ? clWindowText : clGrayText));
    P.drawEllipse(QRectF(Box).adjusted(4, 4, -4, -4));
  } else if (!Radio && State != cbUnchecked) {
    QPainterPath Tick;
    Tick.moveTo(Box.left() + 3, Box.top() + 6);
    Tick.lineTo(Box.left() + 5, Box.top() + 9);
    Tick.lineTo(Box.left() + 10, Box.top() + 3);
    P.setBrush(Qt::NoBrush);
    P.drawPath(Tick);
  }
  P.restore();
  QRect Text = MarkLeft ? R.adjusted(Mark + 4, 0, 0, 0) : R.adjusted(0, 0, -(Mark + 4), 0);
  P.setFont(ToQFont(*Control.Font()));
  P.setPen(TextColor(Control));
  QRect Used;
  // Used receives the area the text actually covers, so the focus frame hugs the caption.
  P.drawText(Text, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextShowMnemonic, ToQString(Control.Caption()), &Used);
  if (Control.Focused() && !Control.Caption().empty()) FocusFrame(P, Used.adjusted(-1, 0, 1, 0));
}

void PaintComboBox(QPainter& P, TCustomComboBox& Combo, bool ShowCaret) {
  TEditState State;
  State.Chars = DecodeChars(Combo.Text());
  State.SelStart = Combo.SelStart();
  State.SelLength = Combo.SelLength();
  // The caret shows only for combos with an edit part, and the frame follows Ctl3D.
  PaintEditBox(P, Combo, State, ShowCaret && Combo.HasEdit(), Combo.Ctl3D());
  // A square button inset 2 pixels from the top and right: a combo 21 high gets a 17×17 button at
  // x = Width-19.
  int Side = std::max(0, Combo.Height() - 4);
  QRect Button(Combo.Width() - 2 - Side, 2, Side, Side);
  P.fillRect(Button, ToQColor(clBtnFace));
  Frame3D(P, Button.adjusted(0, 0, -1, -1), false);
  QPointF C = QRectF(Button).center();
  QPolygonF Arrow({C + QPointF(-3.5, -1.5), C + QPointF(3.5, -1.5), C + QPointF(0, 2)});
  P.save();
  P.setRenderHint(QPainter::Antialiasing);
  P.setPen(Qt::NoPen);
  P.setBrush(TextColor(Combo));
  P.drawPolygon(Arrow);
  P.restore();
}

QStyle::StandardPixmap IconOf(TMsgDlgType Type) {
  switch (Type) {
    case mtWarning: return QStyle::SP_MessageBoxWarning;
    case mtError: return QStyle::SP_MessageBoxCritical;
    case mtConfirmation: return QStyle::SP_MessageBoxQuestion;
    // Any other dialog type gets the information icon.
    default: return QStyle::SP_MessageBoxInformation;
  }
}

void PaintMessageText(QPainter& P, TMessageForm& Dialog) {
  // An empty icon box means no icon is drawn.
  if (const TRect& Icon = Dialog.IconBox(); !Icon.IsEmpty()) {
    const QIcon Kind = QApplication::style()->standardIcon(IconOf(Dialog.DlgType()));
    P.drawPixmap(Icon.Left, Icon.Top, Kind.pixmap(Icon.Width(), Icon.Height()));
  }
  const TRect& Box = Dialog.TextBox();
  // Down to the buttons: Qt's line may be taller than the measured one.
  QRect Text(Box.Left, Box.Top, Dialog.Width() - Box.Left, Dialog.Height() - Box.Top);
  P.setFont(ToQFont(*Dialog.Font()));
  P.setPen(ToQColor(Dialog.Font()->Color()));
  P.drawText(Text, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, ToQString(Dialog.Message()));
}

// The control's own look, in its coordinates.
void PaintLook(QPainter& P, TControl& Control, const TPaintOptions& Options) {
  if (TCanvas* Canvas = OwnCanvas(Control)) {
    // An empty surface draws nothing, so the painting behind the control shows through.
    if (TBitmap* Surface = Canvas->Surface(); Surface != nullptr && !Surface->Empty())
      P.drawImage(0, 0, ToQImage(*Surface));
    return;
  }
  if (auto* Edit = dynamic_cast<TCustomEdit*>(&Control)) {
    TEditState State{DecodeChars(Edit->Text()), Edit->SelStart(), Edit->SelLength(), Edit->ReadOnly()};
    return PaintEditBox(P, *Edit, State, Options.ShowCaret, Edit->Ctl3D());
  }
  if (auto* Edit = dynamic_cast<TInplaceTextEdit*>(&Control)) {
    // An in-place editor is always painted as editable.
    TEditState State{DecodeChars(Edit->Text()), Edit->SelStart(), Edit->SelLength(), false};
    // A grid's editor fills its cell between the grid's lines, without a frame of its own.
    const bool InGrid = dynamic_cast<const TCustomGrid*>(Edit->Parent()) != nullptr;
    return PaintEditBox(P, *Edit, State, Options.ShowCaret, Edit->Ctl3D() && !InGrid);
  }
  if (auto* Button = dynamic_cast<TButton*>(&Control)) return PaintButton(P, *Button);
  if (auto* Check = dynamic_cast<TCheckBox*>(&Control)) return PaintCheck(P, *Check, false, Check->State());
  if (auto* Radio = dynamic_cast<TRadioButton*>(&Control))
    return PaintCheck(P, *Radio, true, Radio->Checked() ? cbChecked : cbUnchecked);
  if (auto* Combo = dynamic_cast<TCustomComboBox*>(&Control)) return PaintComboBox(P, *Combo, Options.ShowCaret);
  // The fallback for any other control; a message dialog then gets its icon and text on top.
  P.fillRect(QRect(0, 0, Control.Width(), Control.Height()), ToQColor(Control.Color()));
  if (auto* Dialog = dynamic_cast<TMessageForm*>(&Control)) PaintMessageText(P, *Dialog);
}

// Transparent parts of the self-painted pictures show their parent's colour,
// not an older picture.
void ClearSurfaces(TControl& Control, TColor ParentColor) {
  if (TCanvas* Canvas = OwnCanvas(Control)) {
    Canvas->Brush()->SetStyle(bsSolid);
    Canvas->Brush()->SetColor(ParentColor);
    Canvas->FillRect({0, 0, Control.Width(), Control.Height()});
  }
  if (auto* Windowed = dynamic_cast<TWinControl*>(&Control))
    for (int I = 0; I < Windowed->ControlCount(); ++I)
      if (TControl* Child = Windowed->Controls(I); Child->Visible()) ClearSurfaces(*Child, Control.Color());
}

// Box is in the coordinates that the painter has at this call. An empty box skips the control and
// all its children. Clips intersect with the outer ones, so a child is cut off at the edges of
// every ancestor.
void PaintTree(QPainter& P, TControl& Control, QPoint Origin, const TPaintOptions& Options) {
  QRect Box(Origin, QSize(Control.Width(), Control.Height()));
  if (Box.isEmpty()) return;
  P.save();
  P.setClipRect(Box, Qt::IntersectClip);
  P.translate(Origin);
  PaintLook(P, Control, Options);
  P.restore();
  auto* Windowed = dynamic_cast<TWinControl*>(&Control);
  if (Windowed == nullptr) return;
  // The children are clipped to this box without a translation; their origins add up from Origin
  // instead.
  P.save();
  P.setClipRect(Box, Qt::IntersectClip);
  // Graphic children first: windowed siblings cover them.
  for (bool WindowedPass : {false, true})
    for (int I = 0; I < Windowed->ControlCount(); ++I) {
      TControl* Child = Windowed->Controls(I);
      if (!Child->Visible() || (dynamic_cast<TWinControl*>(Child) != nullptr) != WindowedPass) continue;
      PaintTree(P, *Child, Origin + QPoint(Child->Left(), Child->Top()), Options);
    }
  P.restore();
}

// Searches in the reverse of painting order: windowed children first, the last child first. It
// goes down into a windowed child with the point in that child's coordinates, so (50,40) over a
// child at (30,20) becomes (20,20). A windowed child with nothing under the point is itself the
// answer.
TControl* ChildAt(TWinControl& Parent, QPoint Point) {
  for (bool WindowedPass : {true, false})
    for (int I = Parent.ControlCount() - 1; I >= 0; --I) {
      TControl* Child = Parent.Controls(I);
      if (!Child->Visible() || (dynamic_cast<TWinControl*>(Child) != nullptr) != WindowedPass) continue;
      QRect Box(Child->Left(), Child->Top(), Child->Width(), Child->Height());
      if (!Box.contains(Point)) continue;
      auto* Windowed = dynamic_cast<TWinControl*>(Child);
      if (Windowed == nullptr) return Child;
      TControl* Inner = ChildAt(*Windowed, Point - Box.topLeft());
      return Inner != nullptr ? Inner : Child;
    }
  return nullptr;
}

}  // namespace

void PaintForm(QPainter& Painter, TCustomForm& Form, const TPaintOptions& Options) {
  // The pictures are cleared before Repaint so that their transparent parts show the parent's
  // colour.
  ClearSurfaces(Form, Form.Color());
  // The model paints every visible self-painting control on its picture.
  Form.Repaint();
  PaintTree(Painter, Form, QPoint(0, 0), Options);
}

QPoint FormPosition(const TControl& Control) {
  QPoint P;
  // Adds Left and Top of every control below the root; the root's own Left and Top are left out.
  for (const TControl* C = &Control; C->Parent() != nullptr; C = C->Parent()) P += QPoint(C->Left(), C->Top());
  return P;
}

TControl* ControlAt(TCustomForm& Form, QPoint Point) {
  TControl* Found = ChildAt(Form, Point);
  // A point over no child belongs to the form itself.
  return Found != nullptr ? Found : &Form;
}
