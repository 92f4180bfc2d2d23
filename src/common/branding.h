#pragma once
// The launcher's own names and credits, chosen once and used everywhere.
namespace vorn::brand {

inline constexpr char kAppTitle[] = "VoRn Front End";          // message boxes, file headers
inline constexpr char kMainCaption[] = "Vorn Front-End 2.03";  // main window
inline constexpr char kAuthor[] = "the VornFE developers";
inline constexpr char kAuthorHomePage[] = "https://vornfe.example.org/";
inline constexpr char kEmulatorHomePage[] = "https://vorn-emulator.example.org/";

// The controller dialog's caption begins with the plug-in author's handle.
inline constexpr char kControllerPluginOwner[] = "The Plug-in Author's";

// Header credits of the configuration files.
inline constexpr char kHeaderCredit[] = "VornFE by the VornFE developers - ";
inline constexpr char kControllerHeaderCredit[] = "the VornFE developers' ";

// The strip along the main window and the about box.
inline constexpr char kAuthorCredit[] = "(c) 2005 the VornFE team";
inline constexpr char kAboutAuthorLine[] = "Front-end by the VornFE developers";

// The emulator makers' credits, each following "VoRn <release>".
inline constexpr char kMakersCredit11[] = " by the VoRn team";
inline constexpr char kMakersCredit10[] = " by the VoRn team";
inline constexpr char kMakersCredit2002[] = " (c) 2002 the VoRn team";

}  // namespace vorn::brand
