/*
 * Decodes the path with the system's file-name encoding, makes a local file URL of it and lets the
 * desktop open it.
 */
#include "platform/qt/desktop_open.h"

#include <QDesktopServices>
#include <QFile>
#include <QUrl>

namespace kalviro {

bool openWithDesktop(const std::string& path) {
  const QString file = QFile::decodeName(QByteArray(path.data(), static_cast<qsizetype>(path.size())));
  return QDesktopServices::openUrl(QUrl::fromLocalFile(file));
}

}  // namespace kalviro
