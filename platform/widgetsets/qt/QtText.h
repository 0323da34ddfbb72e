#pragma once

#include <string>

#include <QColor>
#include <QFont>

#include "platform/graphics/Graphics.h"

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
