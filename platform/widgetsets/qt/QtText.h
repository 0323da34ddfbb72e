#pragma once

#include <string>

#include <QColor>
#include <QFont>

#include "platform/graphics/Graphics.h"

class QFontMetrics;
class QString;

QString ToQString(const std::string& Utf8);
std::string FromQString(const QString& Text);
QColor ToQColor(TColor Color);

// The Qt font a model font asks for. Windows face names of the suite's forms
// map to the Noto CJK faces of the user's script (Traditional Chinese for the
// BIG5 character set), so every language of the forms has its glyphs.
QFont ToQFont(const TFont& Font);

// Registers the face substitutions once; false (and a warning on stderr)
// when no CJK face is installed, so Chinese texts would show as boxes.
bool InstallFontSubstitutions();

// The part of a line of the model's text above its baseline, and the whole
// line. The Noto CJK faces keep room above their ideographs (an ascent of
// 1.16 em) that the forms' designed faces did not have; the ideographs reach
// one em up, so a line starts there and texts sit where the forms' fixed
// layouts put them instead of 2 or 3 pixels lower.
int LineAscent(const QFontMetrics& Metrics, const QFont& Font);
int LineHeight(const QFontMetrics& Metrics, const QFont& Font);
