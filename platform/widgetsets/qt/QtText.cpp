/*
 * Converts the model's UTF-8 text, colors and fonts to Qt's. Fonts name the designed face first
 * and a CJK face of the right script second. Face substitutions are registered once per process.
 * The line metrics cap a font's ascent at its pixel size.
 */
#include "platform/widgetsets/qt/QtText.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

QString ToQString(const std::string& Utf8) {
  // The explicit size keeps embedded NUL bytes and needs no terminator.
  return QString::fromUtf8(Utf8.data(), static_cast<qsizetype>(Utf8.size()));
}

std::string FromQString(const QString& Text) { return Text.toUtf8().toStdString(); }

QColor ToQColor(TColor Color) {
  // ColorToRGB resolves a model color into plain RGB before its components are split.
  TColor C = ColorToRGB(Color);
  return QColor(GetRValue(C), GetGValue(C), GetBValue(C));
}

namespace {

constexpr const char* SimplifiedFace = "Noto Sans CJK SC";
constexpr const char* TraditionalFace = "Noto Sans CJK TC";

// Face names the forms were designed with on the suite's home platform.
constexpr const char* DesignedFaces[] = {"MS Sans Serif", "MS Shell Dlg", "MS Shell Dlg 2", "System", "Tahoma",
                                         "Arial", "Microsoft Sans Serif", "宋体", "新宋体", "SimSun", "NSimSun",
                                         "黑体", "SimHei", "微软雅黑", "Microsoft YaHei", "细明体", "新细明体",
                                         "細明體", "新細明體", "MingLiU", "PMingLiU"};

bool IsTraditionalFace(const std::string& Name) {
  for (const char* Face : {"细明体", "新细明体", "細明體", "新細明體", "MingLiU", "PMingLiU"})
    if (Name == Face) return true;
  return false;
}

}  // namespace

bool InstallFontSubstitutions() {
  // The static local runs its initializer once; later calls return the first result with no new
  // registration and no repeated warning.
  static const bool Installed = [] {
    for (const char* Face : DesignedFaces)
      QFont::insertSubstitutions(QString::fromUtf8(Face), {QString::fromUtf8(SimplifiedFace), "DejaVu Sans"});
    const QStringList Families = QFontDatabase::families();
    bool HasCjk = Families.contains(SimplifiedFace) || Families.contains(TraditionalFace);
    if (!HasCjk)
      std::fprintf(stderr,
                   "tandrel: no CJK font is installed (Debian package fonts-noto-cjk); "
                   "Chinese texts will show as boxes\n");
    return HasCjk;
  }();
  return Installed;
}

QFont ToQFont(const TFont& Font) {
  QFont Result;
  // A font is traditional by either its BIG5 character set or a traditional face name.
  bool Traditional = Font.Charset() == CHINESEBIG5_CHARSET || IsTraditionalFace(Font.Name());
  // The designed face first; a face this machine lacks falls to the script's Noto face.
  Result.setFamilies({ToQString(Font.Name()), Traditional ? TraditionalFace : SimplifiedFace});
  // Negative heights count by size, so -12 gives 12 pixels; a zero height gives 12.
  int Height = std::abs(Font.Height());
  Result.setPixelSize(Height > 0 ? Height : 12);
  Result.setBold(Font.Style().Contains(fsBold));
  Result.setItalic(Font.Style().Contains(fsItalic));
  Result.setUnderline(Font.Style().Contains(fsUnderline));
  Result.setStrikeOut(Font.Style().Contains(fsStrikeOut));
  Result.setHintingPreference(QFont::PreferFullHinting);
  return Result;
}

int LineAscent(const QFontMetrics& Metrics, const QFont& Font) {
  const int Em = Font.pixelSize();
  // An ascent of 14 at pixel size 12 gives 12. A font sized in points has pixelSize -1 and keeps
  // its metrics' ascent.
  return Em > 0 ? std::min(Metrics.ascent(), Em) : Metrics.ascent();
}

int LineHeight(const QFontMetrics& Metrics, const QFont& Font) { return LineAscent(Metrics, Font) + Metrics.descent(); }
