#pragma once
// The game list seen through the play records: which key a list text has in
// them, and the texts of a collection.
#include <string>
#include <vector>

#include "collections/collections.h"
#include "launcher/catalogue.h"

namespace vorn {

// Each list text's key in the records: the rom set of its own catalogue
// entry (the whole entry when it names none), whatever number it shows, so
// renumbering the list keeps the record. `texts` are the catalogue's list
// texts in order, as the fill gives them.
std::vector<std::string> RecordKeys(const Catalogue& catalogue, const std::vector<std::string>& texts);

enum class RecordList { Favourites, Recent };
// The list texts of that collection: favourites in list order, recent newest first.
std::vector<std::string> RecordListTexts(const Catalogue& catalogue, const std::vector<std::string>& texts,
                                         const FolderRecords& folder, RecordList which);

}  // namespace vorn
