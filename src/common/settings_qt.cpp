#include "common/settings_qt.h"

#include <QStandardPaths>
#include <QStringList>

#include "common/qtext_qt.h"

namespace vorn {

QtSettingsStore::QtSettingsStore() {
#ifdef Q_OS_WIN
  settings_ = std::make_unique<QSettings>(
      QStringLiteral("HKEY_CURRENT_USER\\Software\\VB and VBA Program Settings\\VornFE"), QSettings::NativeFormat);
#else
  // Where the INI reader keeps the user's file; it reads it at once.
  const QString file = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QLatin1Char('/') +
                       Q(kSettingsApplication) + QLatin1Char('/') + Q(kSettingsApplication) + QStringLiteral(".ini");
  Open(file, [] {
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, Q(kSettingsApplication),
                                       Q(kSettingsApplication));
  });
#endif
}

QtSettingsStore::QtSettingsStore(const QString& iniFile) {
  Open(iniFile, [&iniFile] { return std::make_unique<QSettings>(iniFile, QSettings::IniFormat); });
}

void QtSettingsStore::Open(const QString& iniFile, const std::function<std::unique_ptr<QSettings>()>& make) {
  // Judged first: the reader would block for good on a FIFO, and its next
  // save would drop every line it could not parse.
  check_ = CheckIniFile(S(iniFile));
  if (check_.read) settings_ = make();
}

namespace {

// QSettings takes "/" and "\\" in a key as group separators; a key such as a
// game's list text ("40 Xevious 3D/G (JP) Ver. A") must stay one key.
QString KeyPath(const std::string& section, const std::string& key) {
  QString k = Q(key);
  k.replace(QLatin1Char('%'), QStringLiteral("%25"));
  k.replace(QLatin1Char('/'), QStringLiteral("%2F"));
  k.replace(QLatin1Char('\\'), QStringLiteral("%5C"));
  return Q(section) + QLatin1Char('/') + k;
}

}  // namespace

std::optional<std::string> QtSettingsStore::Get(const std::string& section, const std::string& key) const {
  if (!settings_) return std::nullopt;
  QString path = KeyPath(section, key);
  if (!settings_->contains(path)) return std::nullopt;
  QVariant v = settings_->value(path);
  // An unquoted value holding a comma comes back as a list; join it again.
  if (v.typeId() == QMetaType::QStringList) return S(v.toStringList().join(QLatin1Char(',')));
  return S(v.toString());
}

bool QtSettingsStore::Set(const std::string& section, const std::string& key, const std::string& value) {
  if (!settings_ || !check_.write) return false;
  settings_->setValue(KeyPath(section, key), Q(value));
  settings_->sync();
  // The reader calls a byte-order mark a format error, having read every key.
  return settings_->status() == QSettings::NoError ||
         (check_.byteOrderMark && settings_->status() == QSettings::FormatError);
}

}  // namespace vorn
