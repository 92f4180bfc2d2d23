/*
 * Works out which picture files belong to a game, without decoding any. PlanPreview turns the list
 * text into a game number, that into a base name, and the name into a single picture and a folder
 * of slides. The functions keep no state between calls, so the caller holds the slide position.
 */
#include "launcher/preview.h"

#include <optional>
#include <string_view>

#include "common/files.h"
#include "common/platform/platform.h"
#include "common/emulator.h"

namespace vorn {
namespace {

// Games 19 and 20 of the first table share the rom set "souledge"; game 20's
// pictures go by this name instead.
constexpr int kSoulEdgeVerCNumber = 20;
constexpr char kSoulEdgeVerCBaseName[] = "souledgc";

}  // namespace

std::string PicturesFolder(const std::string& appPath) {
  return appPath + emu::kShotsFolder + platform::Separator();
}

std::string PreviewBaseName(const Catalogue& catalogue, int gameNumber) {
  std::string entry = EntryAt(catalogue, gameNumber);
  std::size_t bar = entry.find('|');
  // "a|b" gives "b"; "a|" gives an empty name, which PlanPreview must guard against.
  return bar == std::string::npos ? entry : entry.substr(bar + 1);
}

PreviewPlan PlanPreview(const std::string& appPath, const Catalogue& catalogue, const std::string& vornVer,
                        const std::string& listText) {
  PreviewPlan plan;
  const std::string shots = PicturesFolder(appPath);
  const int number = GameNumber(listText);
  plan.baseName = PreviewBaseName(catalogue, number);
  plan.picture = ResolvePath(shots + plan.baseName + ".jpg");
  // picture already holds the path under the entry's own name. Changing baseName here also moves
  // the slides folder below to the new name.
  if (UsesFirstTable(vornVer) && number == kSoulEdgeVerCNumber) {
    plan.baseName = kSoulEdgeVerCBaseName;
    plan.alternative = ResolvePath(shots + plan.baseName + ".jpg");
  }
  // An empty base name would name the pictures folder itself and show every
  // game's pictures as this game's slideshow.
  const std::string folder = shots + plan.baseName;
  if (!plan.baseName.empty() && PathExists(folder)) {
    const std::string found = ResolvePath(folder);
    for (const auto& name : ListDirectory(found, "*.jpg")) plan.slides.push_back(JoinPath(found, name));
  }
  plan.slideshow = plan.slides.size() > 1;
  return plan;
}

bool StartsAsPicture(const std::string& path) {
  // Eight bytes cover the longest signature tested, PNG's; a head shorter than a signature simply
  // does not match it.
  const std::optional<std::string> head = ReadFileBytes(path, 8);
  if (!head) return false;
  const std::string_view h = *head;
  return h.starts_with("\xFF\xD8\xFF") || h.starts_with("\x89PNG\r\n\x1A\n") || h.starts_with("GIF87a") ||
         h.starts_with("GIF89a") || h.starts_with("BM");
}

int NextSlidePosition(int position, std::size_t slideCount) {
  ++position;
  // With 3 slides, 2 becomes 3 and 3 becomes 1. A count of 0 also gives 1, so the result names a
  // slide only when there is one.
  if (static_cast<std::size_t>(position) > slideCount) position = 1;
  return position;
}

int WindowHeightTwips(bool previewHasPicture) {
  return previewHasPicture ? kControlsHeightTwips + kPreviewHeightTwips : kControlsHeightTwips;
}

}  // namespace vorn
