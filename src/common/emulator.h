#pragma once
// The outside emulator's files in AppPath, named in one place.
namespace vorn::emu {

inline constexpr char kProgram[] = "Vorn.exe";
inline constexpr char kActiveRenderer[] = "renderer.vrn";
inline constexpr char kD3dRenderer[] = "d3d_renderer.vrn";
inline constexpr char kOglRenderer[] = "ogl_renderer.vrn";
inline constexpr char kGlideRenderer[] = "glide_renderer.vrn";
inline constexpr char kControllerPlugin[] = "controller.vrn";
inline constexpr char kKailleraClient[] = "kailleraclient.dll";
inline constexpr char kTrainer[] = "Vorn 0.9 Trainer.exe";

inline constexpr char kCoreOptionsFile[] = "vorn.cfg";
inline constexpr char kRendererFile[] = "renderer.cfg";
inline constexpr char kGlideFile[] = "glide_renderer.cfg";
inline constexpr char kControllerFile[] = "controller.cfg";

inline constexpr char kBatchFile[] = "VornFE.bat";
inline constexpr char kOutputFile[] = "output.txt";
inline constexpr char kGameListFile[] = "gamelist.txt";
inline constexpr char kShotsFolder[] = "shots";
inline constexpr char kRomsFolder[] = "roms";
inline constexpr char kControllerErrorFile[] = "jverror.txt";

// The beginning of the release 0.9 emulator's window caption; the makers'
// notice that ends it is not known here ("Settings"/"EmulatorTitle" holds the
// whole caption when the user sets it).
inline constexpr char kWindowTitleBeginning[] = "VoRn 2002 0.9-beta";

}  // namespace vorn::emu
