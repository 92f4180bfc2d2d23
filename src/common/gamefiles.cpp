#include "common/gamefiles.h"

#include "common/branding.h"
#include "common/datetime.h"
#include "common/files.h"
#include "common/platform/platform.h"
#include "common/textfile.h"

namespace vorn {

bool IsPortableFileNamePart(const std::string& gameText) {
  for (char c : gameText) {
    auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F) return false;
    switch (c) {
      case '\\': case '/': case ':': case '*': case '?': case '"': case '<': case '>': case '|':
        return false;
      default:
        break;
    }
  }
  return true;
}

std::optional<std::string> GameConfigPath(const std::string& appPath, const std::string& gameText,
                                          const std::string& baseName) {
  if (!IsPortableFileNamePart(gameText)) return std::nullopt;
  return appPath + "cfg" + platform::Separator() + gameText + "_" + baseName;
}

std::string GlobalConfigPath(const std::string& appPath, const std::string& baseName) { return appPath + baseName; }

std::string FileInUse(const ConfigLocation& where, const std::string& baseName) {
  if (where.perGame) {
    if (auto own = GameConfigPath(where.appPath, where.gameText, baseName); own && FileExists(*own))
      return ResolvePath(*own);
  }
  return ResolvePath(GlobalConfigPath(where.appPath, baseName));
}

std::optional<std::vector<std::string>> ReadConfigInUse(const ConfigLocation& where, const std::string& baseName) {
  std::string path = FileInUse(where, baseName);
  if (!FileExists(path)) return std::nullopt;
  return ReadTextLines(path);
}

std::string HeaderCreditAndDate() {
  return std::string(brand::kHeaderCredit) + brand::kAppTitle + " " + GeneralDateText(CurrentClock().Now());
}

SaveOutcome SaveConfigText(const ConfigLocation& where, const std::string& baseName, const std::string& text) {
  std::string global = GlobalConfigPath(where.appPath, baseName);
  if (!WriteTextFile(global, text)) return SaveOutcome::GlobalNotWritten;
  if (where.perGame) {
    if (auto own = GameConfigPath(where.appPath, where.gameText, baseName)) CopyFileOver(global, *own);
  }
  return SaveOutcome::Saved;
}

std::string GlobalNotWrittenText(const std::string& appPath, const std::string& baseName) {
  return ResolvePath(GlobalConfigPath(appPath, baseName)) + " could not be written.";
}

}  // namespace vorn
