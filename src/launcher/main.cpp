#include <QApplication>
#include <QDir>
#include <QLockFile>
#include <QStandardPaths>

#include "common/platform/platform.h"
#include "common/settings_qt.h"
#include "formkit/desktop_qt.h"
#include "launcher/formmain_qt.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("VornFE"));

  // One launcher per user: a second start ends at once, silently.
  QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/VornFE");
  QDir().mkpath(folder);
  QLockFile instance(folder + QStringLiteral("/VornFE.lock"));
  instance.setStaleLockTime(0);
  if (!instance.tryLock(0)) return 0;

  vorn::QtSettingsStore store;
  vorn::FormMain window(store, vorn::platform::ProgramFolder(), vorn::SystemDesktop());
  window.Startup();
  window.show();
  return app.exec();
}
