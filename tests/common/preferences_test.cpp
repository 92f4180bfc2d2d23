// Folders typed by hand, the Wine settings and the portable store.
#include "common/preferences.h"

#include <gtest/gtest.h>

#ifdef _WIN32

TEST(PosixPreferences, OnlyOnPosix) { GTEST_SKIP() << "POSIX only: the cases set HOME and variables with setenv and use POSIX paths"; }

#else

#include <cstdlib>
#include <filesystem>

#include "common/settings_store.h"
#include "testutil.h"

namespace vorn {
namespace {

using test::TempDir;

struct ScopedVars {
  ScopedVars() {
    setenv("HOME", "/home/me", 1);
    setenv("VORNFE_TEST_EMU", "/mnt/usb/vorn", 1);
    unsetenv("VORNFE_TEST_UNSET");
  }
  ~ScopedVars() {
    if (home_) setenv("HOME", home_->c_str(), 1);
    unsetenv("VORNFE_TEST_EMU");
  }
  std::optional<std::string> home_ = std::getenv("HOME") ? std::optional<std::string>(std::getenv("HOME")) : std::nullopt;
};

TEST(ExpandPath, HomeAndVariablesAreExpandedAndAnythingElseKept) {
  ScopedVars vars;
  const struct {
    const char* typed;
    const char* expanded;
  } cases[] = {
      {"~", "/home/me"},
      {"~/emu", "/home/me/emu"},
      {"~other/emu", "~other/emu"},  // another user's home is not looked up
      {"/opt/~/emu", "/opt/~/emu"},
      {"$VORNFE_TEST_EMU/0.9", "/mnt/usb/vorn/0.9"},
      {"${VORNFE_TEST_EMU}x", "/mnt/usb/vornx"},
      {"$HOME/a $VORNFE_TEST_EMU", "/home/me/a /mnt/usb/vorn"},
      {"$VORNFE_TEST_UNSET/emu", "$VORNFE_TEST_UNSET/emu"},
      {"${VORNFE_TEST_EMU", "${VORNFE_TEST_EMU"},
      {"/price$/5$", "/price$/5$"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ExpandPath(c.typed), c.expanded) << c.typed;
}

TEST(ExpandPath, AStoredAppPathIsExpandedAndGetsItsSeparator) {
  ScopedVars vars;
  MemorySettingsStore store;
  store.Set("Settings", "AppPath", "~/emu");
  EXPECT_EQ(ReadAppPath(store, "/opt/vornfe/"), "/home/me/emu/");
  EXPECT_EQ(AsAppPath("$VORNFE_TEST_EMU/"), "/mnt/usb/vorn/");
}

// Run from a folder, as a shell user names folders relative to it.
class InFolder {
 public:
  explicit InFolder(const std::filesystem::path& folder) : old_(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
  }
  ~InFolder() { std::filesystem::current_path(old_); }

 private:
  std::filesystem::path old_;
};

TEST(AppPath, EveryNameOfAFolderGivesOneAbsoluteAppPath) {
  ScopedVars vars;
  TempDir dir;
  std::filesystem::create_directories(dir / "demo/emu");
  std::filesystem::create_directory_symlink("demo/emu", dir / "link");
  InFolder in(dir.path());
  const std::string emu = dir / "demo/emu/";
  const std::string names[] = {"demo/emu", "./demo/emu/", "demo//emu/.", "demo/x/../emu", "demo/../demo/emu",
                               "DEMO/Emu", "link", "link/", dir / "demo/emu"};
  for (const auto& named : names)
    EXPECT_EQ(AsAppPath(named), emu) << named;
  // A folder that is not there (yet) is still made absolute.
  EXPECT_EQ(AsAppPath("demo/new/../other"), dir / "demo/other/");
  EXPECT_EQ(AsAppPath("/"), "/");
  // A relative "AppPath" typed into the store means the same as on the command line.
  MemorySettingsStore store;
  store.Set("Settings", "AppPath", "./demo/emu");
  EXPECT_EQ(ReadAppPath(store, "/opt/vornfe/"), emu);
}

TEST(WineSettings, DefaultsAreWineFromThePathAndWinesOwnPrefix) {
  ScopedVars vars;
  MemorySettingsStore store;
  WineSettings wine = ReadWineSettings(store);
  EXPECT_EQ(wine.command, "wine");
  EXPECT_EQ(wine.prefix, "");
  store.Set("Settings", "WineCommand", "~/wine-9/bin/wine");
  store.Set("Settings", "WinePrefix", "$HOME/.wine-vorn");
  wine = ReadWineSettings(store);
  EXPECT_EQ(wine.command, "/home/me/wine-9/bin/wine");
  EXPECT_EQ(wine.prefix, "/home/me/.wine-vorn");
  store.Set("Settings", "WineCommand", "");  // emptied by hand: the default again
  EXPECT_EQ(ReadWineSettings(store).command, "wine");
}

TEST(PortableStore, AVornFEIniBesideTheProgramIsTheStore) {
  TempDir dir;
  EXPECT_FALSE(PortableStorePath(dir.App()).has_value());
  std::filesystem::create_directories(dir / "VornFE.ini");  // a folder of that name is not a store
  EXPECT_FALSE(PortableStorePath(dir.App()).has_value());
  std::filesystem::remove(dir / "VornFE.ini");
  test::WriteBytes(dir / "VornFE.ini", "");  // made with "touch": empty counts
  EXPECT_EQ(PortableStorePath(dir.App()), dir / "VornFE.ini");
  EXPECT_EQ(PortableStorePath(dir.path().string()), dir / "VornFE.ini");  // without the separator too
}

}  // namespace
}  // namespace vorn

#endif  // _WIN32
