#pragma once
// Which emulator release is installed and which renderer plug-in is active.
#include <cstdint>
#include <optional>
#include <string>

#include "common/datetime.h"

namespace vorn {

inline constexpr char kDefaultVornVer[] = "0.9";

// The release for an emulator file of this length and modification time.
std::string VersionFromFile(std::uintmax_t length, const std::optional<LocalDateTime>& modified);
// The release of AppPath + "Vorn.exe"; "0.9" when it cannot be measured.
std::string DetectVornVersion(const std::string& appPath);

// The trainer entry shows only under release "0.9" with the trainer present.
bool TrainerAvailable(const std::string& appPath, const std::string& vornVer);

enum class Renderer { D3D = 0, OGL = 1, Glide = 2 };

// The active plug-in as told by the length of "renderer.vrn".
std::optional<Renderer> RecognizeRendererLength(std::uintmax_t length);
std::optional<Renderer> RecognizeActiveRenderer(const std::string& appPath);

// Start-up's choice: a recognised active plug-in first, then the stored
// "LastUsedRenderer" text ("1" OGL, "2" Glide, anything else D3D).
Renderer ChooseRenderer(const std::string& appPath, const std::string& lastUsedRenderer);

const char* StoredPluginName(Renderer r);
const char* RendererCaption(Renderer r);
// "0", "1" or "2" for "LastUsedRenderer".
std::string RendererStoreValue(Renderer r);
// A renderer button is enabled exactly when its stored plug-in exists.
bool RendererAvailable(const std::string& appPath, Renderer r);
// The click of a renderer button: copies its stored plug-in over
// "renderer.vrn" when the stored one exists. True when a copy was made.
bool ActivateRenderer(const std::string& appPath, Renderer r);

}  // namespace vorn
