#include <QApplication>
#include <QDir>
#include <QLockFile>
#include <QStandardPaths>
#include <memory>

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

  // The system's own store where it has one (the registry on Windows, where
  // a user's existing values are), else an INI file through Qt.
  std::unique_ptr<vorn::SettingsStore> store = vorn::platform::OpenSystemSettingsStore(vorn::kSettingsApplication);
  if (!store) store = std::make_unique<vorn::QtSettingsStore>();
  vorn::FormMain window(*store, vorn::platform::ProgramFolder(), vorn::SystemDesktop());
  window.Startup();
  window.show();
  return app.exec();
}
