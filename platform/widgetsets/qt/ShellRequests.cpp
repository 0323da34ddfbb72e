/*
 * Carries out shell requests through Qt's desktop services. Web and mail addresses with no verb or
 * "open" are handed to the desktop as URLs. Local files that exist are opened or described in a
 * properties box, and every other case gives false.
 */
#include "platform/widgetsets/qt/ShellRequests.h"

#include <QDateTime>
#include <QDesktopServices>
#include <QFileInfo>
#include <QLocale>
#include <QMessageBox>
#include <QUrl>

#include "platform/ui/Shell.h"
#include "platform/widgetsets/qt/QtText.h"

namespace {

// Three characters for the current user's access, for example "rw-" for a readable, writable file
// that cannot be run.
QString Permissions(const QFileInfo& File) {
  QString Text;
  Text += File.isReadable() ? "r" : "-";
  Text += File.isWritable() ? "w" : "-";
  Text += File.isExecutable() ? "x" : "-";
  return Text;
}

// A window of its own that stays until the user closes it, as the desktop's
// properties sheet does.
void ShowProperties(const QFileInfo& File) {
  // A folder's size is shown as 0.
  auto* Box = new QMessageBox(QMessageBox::Information, File.fileName(),
                              QString("%1\n\n%2: %3\n%4: %5 bytes\n%6: %7\n%8: %9")
                                  .arg(File.fileName(), "Folder", File.absolutePath(), "Size")
                                  .arg(File.isDir() ? 0 : File.size())
                                  .arg("Modified", QLocale().toString(File.lastModified(), QLocale::ShortFormat),
                                       "Access", Permissions(File)),
                              QMessageBox::Close);
  // The box frees itself when closed and is not modal, so RunShellRequest returns at once.
  Box->setAttribute(Qt::WA_DeleteOnClose);
  Box->setModal(false);
  Box->show();
}

}  // namespace

bool RunShellRequest(const TShellRequest& Request) {
  QString Name = ToQString(Request.FileName);
  // The verb is lowered, so "Open" and "OPEN" act as "open".
  QString Verb = ToQString(Request.Verb).toLower();
  QUrl Address(Name);
  // Only these three schemes count as addresses. Any other name, including one with another
  // scheme, is treated as a file path below.
  bool IsWebAddress = Address.scheme() == "http" || Address.scheme() == "https" || Address.scheme() == "mailto";
  if (IsWebAddress && (Verb.isEmpty() || Verb == "open")) return QDesktopServices::openUrl(Address);
  QFileInfo File(Name);
  // An empty name or a path that does not exist gives false for every verb.
  if (Name.isEmpty() || !File.exists()) return false;
  if (Verb == "properties") {
    ShowProperties(File);
    return true;
  }
  // The absolute path makes a relative name resolve against the current directory before it
  // becomes a file URL.
  if (Verb.isEmpty() || Verb == "open") return QDesktopServices::openUrl(QUrl::fromLocalFile(File.absoluteFilePath()));
  return false;
}
