#include "common/settings_qt.h"

#include <QStringList>

#include "common/qtext_qt.h"

namespace vorn {

QtSettingsStore::QtSettingsStore() {
#ifdef Q_OS_WIN
  settings_ = std::make_unique<QSettings>(
      QStringLiteral("HKEY_CURRENT_USER\\Software\\VB and VBA Program Settings\\VornFE"), QSettings::NativeFormat);
#else
  settings_ = std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, Q(kSettingsApplication),
                                          Q(kSettingsApplication));
#endif
}

QtSettingsStore::QtSettingsStore(const QString& iniFile)
    : settings_(std::make_unique<QSettings>(iniFile, QSettings::IniFormat)) {}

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
  QString path = KeyPath(section, key);
  if (!settings_->contains(path)) return std::nullopt;
  QVariant v = settings_->value(path);
  // An unquoted value holding a comma comes back as a list; join it again.
  if (v.typeId() == QMetaType::QStringList) return S(v.toStringList().join(QLatin1Char(',')));
  return S(v.toString());
}

bool QtSettingsStore::Set(const std::string& section, const std::string& key, const std::string& value) {
  settings_->setValue(KeyPath(section, key), Q(value));
  settings_->sync();
  return settings_->status() == QSettings::NoError;
}

}  // namespace vorn
