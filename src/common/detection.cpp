/*
 * Tells the emulator release and the active renderer plug-in from file lengths, and switches
 * renderers by copying a stored plug-in over the active one. An unknown length gives the default
 * release, but no renderer, so ChooseRenderer falls back to the stored preference. File names are
 * appended to appPath as it stands, so it must already end in a separator.
 */
#include "common/detection.h"

#include "common/files.h"
#include "common/emulator.h"

namespace vorn {

std::string VersionFromFile(std::uintmax_t length, const std::optional<LocalDateTime>& modified) {
  switch (length) {
    case 434176: return "0.5";
    case 651264: return "1.02";
    case 647168: {
      // The 1.01 build was stamped after 24 October 2004, 07:19:00.
      constexpr LocalDateTime kLimit{2004, 10, 24, 7, 19, 0};
      // Both builds have the same length, so the date decides. An unknown date, or one exactly at
      // the limit, gives "1.0".
      return modified && *modified > kLimit ? "1.01" : "1.0";
    }
    case 664064: return "1.1";
    default: return kDefaultVornVer;
  }
}

std::string DetectVornVersion(const std::string& appPath) {
  std::string exe = appPath + emu::kProgram;
  auto length = FileLength(exe);
  if (!length || *length == 0) return kDefaultVornVer;
  return VersionFromFile(*length, FileModified(exe));
}

std::optional<Renderer> RecognizeRendererLength(std::uintmax_t length) {
  if (length == 294912 || length == 299008) return Renderer::Glide;
  if (length == 204800) return Renderer::OGL;
  return std::nullopt;
}

std::optional<Renderer> RecognizeActiveRenderer(const std::string& appPath) {
  auto length = FileLength(appPath + emu::kActiveRenderer);
  if (!length) return std::nullopt;
  return RecognizeRendererLength(*length);
}

Renderer ChooseRenderer(const std::string& appPath, const std::string& lastUsedRenderer) {
  if (auto active = RecognizeActiveRenderer(appPath)) return *active;
  if (lastUsedRenderer == "1") return Renderer::OGL;
  if (lastUsedRenderer == "2") return Renderer::Glide;
  return Renderer::D3D;
}

const char* StoredPluginName(Renderer r) {
  switch (r) {
    case Renderer::OGL: return emu::kOglRenderer;
    case Renderer::Glide: return emu::kGlideRenderer;
    case Renderer::D3D: break;
  }
  return emu::kD3dRenderer;
}

const char* RendererCaption(Renderer r) {
  switch (r) {
    case Renderer::OGL: return "OGL";
    case Renderer::Glide: return "Glide";
    case Renderer::D3D: break;
  }
  return "D3D";
}

// The enum's numbers are the stored form that ChooseRenderer compares with "1" and "2";
// renumbering them would change what saved preferences mean.
std::string RendererStoreValue(Renderer r) { return std::to_string(static_cast<int>(r)); }

bool RendererAvailable(const std::string& appPath, Renderer r) { return FileExists(appPath + StoredPluginName(r)); }

bool ActivateRenderer(const std::string& appPath, Renderer r) {
  std::string stored = appPath + StoredPluginName(r);
  // FileExists is also false for an empty file, so an empty stored plug-in never replaces the
  // active one.
  if (!FileExists(stored)) return false;
  return CopyFileOver(stored, appPath + emu::kActiveRenderer);
}

bool TrainerAvailable(const std::string& appPath, const std::string& vornVer) {
  return vornVer == "0.9" && FileExists(appPath + emu::kTrainer);
}

}  // namespace vorn
