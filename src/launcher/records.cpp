#include "launcher/records.h"

#include "launcher/preview.h"

namespace vorn {

std::string RecordKey(const Catalogue& catalogue, const std::string& listText) {
  return PreviewBaseName(catalogue, GameNumber(listText));
}

std::vector<std::string> RecordKeys(const Catalogue& catalogue, const std::vector<std::string>& texts) {
  std::vector<std::string> keys;
  keys.reserve(texts.size());
  for (const std::string& t : texts) keys.push_back(RecordKey(catalogue, t));
  return keys;
}

std::vector<std::string> RecordListTexts(const Catalogue& catalogue, const std::vector<std::string>& texts,
                                         const FolderRecords& folder, RecordList which) {
  const auto keys = RecordKeys(catalogue, texts);
  std::vector<std::string> shown;
  for (int i : which == RecordList::Favourites ? FavouritePositions(keys, folder) : RecentPositions(keys, folder))
    shown.push_back(texts[static_cast<std::size_t>(i)]);
  return shown;
}

}  // namespace vorn
