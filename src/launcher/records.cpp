#include "launcher/records.h"

namespace vorn {

namespace {

// An entry's own key: its rom set; an entry naming none (no "|", or nothing
// after it) is keyed by its whole text, which no rom set can equal.
std::string EntryKey(const std::string& entry) {
  const std::size_t bar = entry.find('|');
  if (bar == std::string::npos) return entry;
  std::string romSet = entry.substr(bar + 1);  // as earlier versions keyed it
  if (romSet.find_first_not_of(" \t") == std::string::npos) return entry;
  return romSet;
}

}  // namespace

std::vector<std::string> RecordKeys(const Catalogue& catalogue, const std::vector<std::string>& texts) {
  // The list holds the catalogue's entries in order, some left out: each
  // text is the next entry showing it. Its game number may name any other
  // position ("gamelist.txt" numbers its games as it likes).
  std::vector<std::string> keys;
  keys.reserve(texts.size());
  int next = 0;
  for (const std::string& text : texts) {
    int at = next;
    while (at < catalogue.filled && ListText(catalogue.entries[static_cast<std::size_t>(at)]) != text) ++at;
    if (at < catalogue.filled) {
      keys.push_back(EntryKey(catalogue.entries[static_cast<std::size_t>(at)]));
      next = at + 1;
    } else {
      keys.push_back(text);  // not from this catalogue: its own text
    }
  }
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
