// The real input layer driven by SDL's virtual pad: no device needed.
#include "input/gamepad_qt.h"

#include <SDL.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "arcade/formarcade_qt.h"
#include "common/qtext_qt.h"
#include "formkit/fake_desktop.h"
#include "formkit/form_test_util.h"
#include "formkit/picture_loader_qt.h"
#include "common/platform/platform.h"
#include "input/quit_hold.h"
#include "launcher/formmain_qt.h"
#include "launcher/session_qt.h"
#include "testutil.h"

namespace vorn {
namespace {

using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;

// SDL sees only the test's pads: not the machine's devices.
struct SdlWithoutDevices {
  SdlWithoutDevices() {
#ifndef _WIN32  // udev is Linux's device list
    setenv("SDL_JOYSTICK_DISABLE_UDEV", "1", 1);
#endif
    SDL_SetHint(SDL_HINT_JOYSTICK_HIDAPI, "0");
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    ok = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  }
  ~SdlWithoutDevices() { SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER); }
  bool ok = false;
};

// A pad SDL takes for a game controller, plugged in for the object's life.
class VirtualPad {
 public:
  VirtualPad() {
    SDL_VirtualJoystickDesc d{};
    d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    d.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    d.naxes = SDL_CONTROLLER_AXIS_MAX;
    d.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    d.name = "Virtual Test Pad";
    const int index = SDL_JoystickAttachVirtualEx(&d);
    joystick_ = index >= 0 ? SDL_JoystickOpen(index) : nullptr;
  }
  ~VirtualPad() {
    if (!joystick_) return;
    const SDL_JoystickID id = SDL_JoystickInstanceID(joystick_);
    SDL_JoystickClose(joystick_);
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
      if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
  }
  bool Attached() const { return joystick_ != nullptr; }
  // The state changes; SDL turns it into events when it next reads the pads.
  void Set(SDL_GameControllerButton b, bool down) { SDL_JoystickSetVirtualButton(joystick_, b, down ? 1 : 0); }
  void Tilt(SDL_GameControllerAxis a, int value) { SDL_JoystickSetVirtualAxis(joystick_, a, static_cast<Sint16>(value)); }

 private:
  SDL_Joystick* joystick_ = nullptr;
};

// The emulator: records its arguments, prints what "print.txt" holds, and
// keeps running while a file "hold" is there.
void MakeStandIn(const TempDir& dir) { test::PlaceStandIn(dir / "Vorn.exe"); }

struct PadLauncher {
  explicit PadLauncher(const TempDir& d) : dir(d), window(store, d.App(), desktop) {
    MakeStandIn(dir);
    window.Startup();
    window.show();
    window.activateWindow();
    active = QTest::qWaitForWindowActive(&window);
    started = window.Pad()->Start();
  }
  QComboBox* Games() { return test::Find<QComboBox>(&window, "cmbGames"); }
  // A whole press: down, read, up, read.
  void Press(VirtualPad& pad, SDL_GameControllerButton b) {
    pad.Set(b, true);
    window.Pad()->Poll();
    pad.Set(b, false);
    window.Pad()->Poll();
  }
  std::string LaunchedNumber() {
    std::string args = test::WaitForLine(dir / "args.txt", 5000);
    return args.substr(0, args.find('\n'));
  }

  const TempDir& dir;
  MemorySettingsStore store;
  test::FakeDesktop desktop;
  FormMain window;
  bool active = false;
  bool started = false;
};

TEST(Gamepad, PadPluggedInAfterStartDrivesTheMainWindow) {
  SdlWithoutDevices sdl;
  ASSERT_TRUE(sdl.ok) << SDL_GetError();
  TempDir dir;
  PadLauncher l(dir);
  ASSERT_TRUE(l.active);
  ASSERT_TRUE(l.started);
  ASSERT_EQ(l.window.Pad()->OpenPads(), 0);
  VirtualPad pad;
  ASSERT_TRUE(pad.Attached()) << SDL_GetError();
  l.window.Pad()->Poll();
  ASSERT_EQ(l.window.Pad()->OpenPads(), 1);

  // The first table: entries 1 to 7 begin with S, 8 is "Rival Schools (ASIA)".
  struct Step {
    SDL_GameControllerButton button;
    int selected;
  } steps[] = {
      {SDL_CONTROLLER_BUTTON_DPAD_DOWN, 1},      {SDL_CONTROLLER_BUTTON_DPAD_DOWN, 2},
      {SDL_CONTROLLER_BUTTON_DPAD_UP, 1},        {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, 7},
      {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 0},   {SDL_CONTROLLER_BUTTON_DPAD_UP, 0},
      {SDL_CONTROLLER_BUTTON_B, 0},              {SDL_CONTROLLER_BUTTON_X, 0},
  };
  for (const auto& s : steps) {
    l.Press(pad, s.button);
    EXPECT_EQ(l.Games()->currentIndex(), s.selected) << "button " << s.button;
  }
  // The left stick as the d-pad.
  pad.Tilt(SDL_CONTROLLER_AXIS_LEFTY, 30000);
  l.window.Pad()->Poll();
  pad.Tilt(SDL_CONTROLLER_AXIS_LEFTY, 0);
  l.window.Pad()->Poll();
  EXPECT_EQ(l.Games()->currentIndex(), 1);

  // A plays the selected game; what is pressed during the launch's wait is dropped.
  l.desktop.onWait = [&](int) {
    pad.Set(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
    SDL_PumpEvents();
    pad.Set(SDL_CONTROLLER_BUTTON_DPAD_DOWN, false);
    pad.Set(SDL_CONTROLLER_BUTTON_A, true);
    SDL_PumpEvents();
    pad.Set(SDL_CONTROLLER_BUTTON_A, false);
    SDL_PumpEvents();
    // The stand-in has ended by the time the wait does: only the discard
    // keeps these presses from acting.
    test::WaitForLine(dir / "args.txt", 5000);
    QThread::msleep(300);
  };
  l.Press(pad, SDL_CONTROLLER_BUTTON_A);
  EXPECT_EQ(l.LaunchedNumber(), "2");
  l.window.Pad()->Poll();
  QTest::qWait(50);
  EXPECT_EQ(l.Games()->currentIndex(), 1);
  EXPECT_EQ(l.desktop.waits.size(), 1u) << "a second launch";
}

// Nobody calls Poll here: presses, a held move's repeats and the quit hold
// reach the launcher from the event loop alone, a press long before any
// fixed poll interval, and nothing repeats once let go.
TEST(Gamepad, PressesRepeatsAndTheQuitHoldArriveWithoutPolling) {
  SdlWithoutDevices sdl;
  ASSERT_TRUE(sdl.ok) << SDL_GetError();
  Gamepad g;
  ASSERT_TRUE(g.Start());
  g.SetQuitCombo({{PadButton::Back, PadButton::Start}, 300});
  VirtualPad pad;
  ASSERT_TRUE(pad.Attached()) << SDL_GetError();
  ASSERT_TRUE(test::WaitFor([&] { return g.OpenPads() == 1; }, 3000)) << "a pad plugged in is noticed";
  std::vector<std::pair<PadAction, bool>> actions;
  int quits = 0;
  QObject::connect(&g, &Gamepad::Action, [&](PadAction a, bool repeat) { actions.emplace_back(a, repeat); });
  QObject::connect(&g, &Gamepad::QuitHeld, [&] { ++quits; });

  QElapsedTimer since;
  since.start();
  pad.Set(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
  ASSERT_TRUE(test::WaitFor([&] { return actions.size() == 1; }, 2000));
  EXPECT_LT(since.elapsed(), 300) << "not left for the once-a-second look for new pads";
  EXPECT_EQ(actions[0], std::make_pair(PadAction::Down, false));
  ASSERT_TRUE(test::WaitFor([&] { return actions.size() >= 3; }, 3000)) << "a held move repeats";
  EXPECT_EQ(actions[2], std::make_pair(PadAction::Down, true));
  pad.Set(SDL_CONTROLLER_BUTTON_DPAD_DOWN, false);
  QTest::qWait(50);
  const auto released = actions.size();
  QTest::qWait(2 * RepeatClock::kFirstDelayMs);
  EXPECT_EQ(actions.size(), released);

  pad.Set(SDL_CONTROLLER_BUTTON_BACK, true);
  pad.Set(SDL_CONTROLLER_BUTTON_START, true);
  EXPECT_TRUE(test::WaitFor([&] { return quits == 1; }, 3000));
  pad.Set(SDL_CONTROLLER_BUTTON_BACK, false);
  pad.Set(SDL_CONTROLLER_BUTTON_START, false);
}

// The window starts its pad by itself once it is up; SDL's library loads on
// another thread, so the start never holds up the window's own thread.
TEST(Gamepad, TheWindowStartsItsPadAfterShowingWithoutWaitingForSdl) {
  SdlWithoutDevices sdl;
  ASSERT_TRUE(sdl.ok) << SDL_GetError();
  TempDir dir;
  MemorySettingsStore store;
  test::FakeDesktop desktop;
  FormMain window(store, dir.App(), desktop);
  window.Startup();
  window.show();
  Gamepad* pad = window.Pad();
  EXPECT_FALSE(pad->Started());
  pad->StartInBackground();
  pad->StartInBackground();  // a second ask while loading is the same start
  EXPECT_FALSE(pad->Started()) << "started on the window's thread before its events ran";
  ASSERT_TRUE(test::WaitFor([&] { return pad->Started(); }, 5000));
  VirtualPad virtualPad;
  ASSERT_TRUE(virtualPad.Attached()) << SDL_GetError();
  pad->Poll();
  EXPECT_EQ(pad->OpenPads(), 1);
}

TEST(Gamepad, IgnoredWhileTheEmulatorRunsOrAnotherWindowIsActive) {
  SdlWithoutDevices sdl;
  ASSERT_TRUE(sdl.ok) << SDL_GetError();
  TempDir dir;
  VirtualPad pad;  // plugged in before the start
  PadLauncher l(dir);
  ASSERT_TRUE(l.active);
  l.window.Pad()->Poll();
  ASSERT_EQ(l.window.Pad()->OpenPads(), 1);

  WriteBytes(dir / "hold", "");
  l.Press(pad, SDL_CONTROLLER_BUTTON_A);
  EXPECT_EQ(l.LaunchedNumber(), "1");
  ASSERT_TRUE(l.window.EmulatorRunning());
  l.Press(pad, SDL_CONTROLLER_BUTTON_DPAD_DOWN);
  EXPECT_EQ(l.Games()->currentIndex(), 0) << "the emulator owns the pad";
  std::filesystem::remove(test::Native(dir / "hold"));
  ASSERT_TRUE(test::WaitFor([&] { return !l.window.EmulatorRunning(); }));
  l.Press(pad, SDL_CONTROLLER_BUTTON_DPAD_DOWN);
  EXPECT_EQ(l.Games()->currentIndex(), 1);

  // A dialog of the launcher's in front: the list beneath does not move.
  QDialog dialog(&l.window);
  dialog.setModal(true);
  dialog.show();
  ASSERT_EQ(QApplication::activeModalWidget(), &dialog);
  l.Press(pad, SDL_CONTROLLER_BUTTON_DPAD_DOWN);
  EXPECT_EQ(l.Games()->currentIndex(), 1);
  dialog.close();
  // Unplugged: forgotten without a word.
  {
    VirtualPad second;
    l.window.Pad()->Poll();
    EXPECT_EQ(l.window.Pad()->OpenPads(), 2);
  }
  l.window.Pad()->Poll();
  EXPECT_EQ(l.window.Pad()->OpenPads(), 1);
  EXPECT_TRUE(l.desktop.messages.empty());
}

TEST(Gamepad, DrivesArcadeModeAndItsMessages) {
  SdlWithoutDevices sdl;
  ASSERT_TRUE(sdl.ok) << SDL_GetError();
  TempDir dir;
  VirtualPad pad;
  PadLauncher l(dir);
  ASSERT_TRUE(l.active);
  l.window.Pad()->Poll();

  // Start opens arcade mode, which shares the main window's selection.
  l.Press(pad, SDL_CONTROLLER_BUTTON_START);
  FormArcade* arcade = l.window.Arcade();
  ASSERT_NE(arcade, nullptr);
  ASSERT_TRUE(arcade->isVisible());
  EXPECT_EQ(l.store.Read("Settings", "ArcadeMode", ""), "1");
  l.Press(pad, SDL_CONTROLLER_BUTTON_DPAD_DOWN);
  l.Press(pad, SDL_CONTROLLER_BUTTON_DPAD_DOWN);
  EXPECT_EQ(l.Games()->currentIndex(), 2);

  // A plays; the emulator's error is shown in arcade mode, not in a box.
  WriteBytes(dir / "print.txt", "ERROR: no rom\n");
  l.desktop.onWait = [&](int) { test::WaitForLine(dir / "output.txt", 5000); };
  l.Press(pad, SDL_CONTROLLER_BUTTON_A);
  EXPECT_EQ(l.LaunchedNumber(), "3");
  ASSERT_TRUE(test::WaitFor([&] { return arcade->MessageShown(); }));
  EXPECT_TRUE(l.desktop.messages.empty());
  ASSERT_TRUE(test::WaitFor([&] { return !l.window.EmulatorRunning(); }));
  l.Press(pad, SDL_CONTROLLER_BUTTON_DPAD_DOWN);  // the message takes the press
  EXPECT_EQ(l.Games()->currentIndex(), 2);
  EXPECT_TRUE(arcade->MessageShown());
  l.Press(pad, SDL_CONTROLLER_BUTTON_A);
  EXPECT_FALSE(arcade->MessageShown());

  // Y marks the game a favourite; X shows the favourites, then the recently
  // played (game 3 alone in each, so Down stays), then all games again.
  l.Press(pad, SDL_CONTROLLER_BUTTON_Y);
  for (const char* collection : {"favourites", "recently played"}) {
    l.Press(pad, SDL_CONTROLLER_BUTTON_X);
    l.Press(pad, SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    EXPECT_EQ(l.Games()->currentIndex(), 2) << collection;
  }
  l.Press(pad, SDL_CONTROLLER_BUTTON_X);
  l.Press(pad, SDL_CONTROLLER_BUTTON_DPAD_DOWN);
  EXPECT_EQ(l.Games()->currentIndex(), 3) << "all games";

  // The shoulders go by the titles' alphabetical order: from a Street Fighter
  // to the first T title, "Tekken (JP) Ver. A" (entry 21); back to the first
  // S title, "Sonic Wings Limited (JP)" (entry 15).
  l.Press(pad, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
  EXPECT_EQ(l.Games()->currentIndex(), 20);
  l.Press(pad, SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
  EXPECT_EQ(l.Games()->currentIndex(), 14);

  // B leaves: the main window shows the same game, and "off" is stored.
  l.Press(pad, SDL_CONTROLLER_BUTTON_B);
  EXPECT_FALSE(arcade->isVisible());
  EXPECT_EQ(l.Games()->currentIndex(), 14);
  EXPECT_EQ(l.store.Read("Settings", "ArcadeMode", ""), "0");
}

TEST(Gamepad, ArcadeMenuSetsTheMainWindowsSwitches) {
  TempDir dir;
  for (const char* plugin : {"d3d_renderer.vrn", "glide_renderer.vrn"}) WriteBytes(dir / plugin, "plug-in");
  PadLauncher l(dir);
  l.window.findChild<QAction*>(QStringLiteral("mnuOptionsArcade"))->trigger();
  FormArcade* arcade = l.window.Arcade();
  ASSERT_TRUE(arcade->isVisible());
  // The offscreen platform leaves the main window active; a desktop activates the browser.
  QApplication::setActiveWindow(arcade);
  auto* gameSetting = test::Find<QPushButton>(&l.window, "chkGameSetting");
  const bool wasOn = gameSetting->isChecked();

  QTest::keyClick(arcade, Qt::Key_F10);
  ASSERT_TRUE(arcade->MenuOpen());
  // D3D, Glide (no OGL plug-in), "Game Setting", the favourite mark, the order, leave, quit.
  ASSERT_EQ(arcade->MenuShown().size(), 7u);
  QTest::keyClick(arcade, Qt::Key_Down);
  EXPECT_EQ(arcade->MenuCursor(), 1);
  QTest::keyClick(arcade, Qt::Key_Return);
  EXPECT_TRUE(test::Find<QPushButton>(&l.window, "Option3")->isChecked());
  EXPECT_TRUE(arcade->MenuShown()[1].marked);
  QTest::keyClick(arcade, Qt::Key_Down);
  QTest::keyClick(arcade, Qt::Key_Return);
  EXPECT_NE(gameSetting->isChecked(), wasOn);
  QTest::keyClick(arcade, Qt::Key_Escape);  // closes the menu only
  EXPECT_FALSE(arcade->MenuOpen());
  EXPECT_TRUE(arcade->isVisible());

  QTest::keyClick(arcade, Qt::Key_F10);
  QTest::keyClick(arcade, Qt::Key_Up);  // wraps to "Quit"
  QTest::keyClick(arcade, Qt::Key_Up);  // "Leave Arcade Mode"
  QTest::keyClick(arcade, Qt::Key_Return);
  EXPECT_FALSE(arcade->isVisible());
  EXPECT_TRUE(l.window.isVisible());
  EXPECT_EQ(l.store.Read("Settings", "ArcadeMode", ""), "0");
}

TEST(ArcadeMode, ShowsTheGamesPicturesInTurn) {
  TempDir dir;
  for (const char* name : {"shots/SFEX/a.jpg", "shots/SFEX/b.jpg"}) {
    std::filesystem::create_directories(std::filesystem::path(dir / name).parent_path());
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(Q(dir / name), "JPG"));
  }
  PadLauncher l(dir);
  l.store.Set("Settings", "ShotInterval", "50");
  l.window.Startup();  // again, for the interval
  l.Games()->setCurrentIndex(1);  // "2 Street Fighter EX (ASIA)", rom set SFEX
  l.window.OpenArcade();
  FormArcade* arcade = l.window.Arcade();
  auto* loader = test::Find<PictureLoader>(arcade, "arcadePictureLoader");
  QSignalSpy ready(loader, &PictureLoader::Ready);
  // The slides follow one another, decoded for the browser's own picture box.
  ASSERT_TRUE(test::WaitFor([&] { return ready.size() >= 3; }));
  std::vector<std::string> shown;
  for (const auto& r : ready) shown.push_back(std::filesystem::path(S(r[0].toString())).filename().string());
  EXPECT_EQ(shown[0], "a.jpg");
  EXPECT_EQ(shown[1], "b.jpg");
  EXPECT_EQ(shown[2], "a.jpg");
  EXPECT_GT(ready[0][1].value<QImage>().width(), 100);

  // A game without pictures: no slideshow.
  QTest::keyClick(arcade, Qt::Key_Up);
  ready.clear();
  QTest::qWait(200);
  EXPECT_TRUE(ready.isEmpty());
}

// The pads people use most, in the mapping database of the SDL the launcher
// loads: each must give every button it acts on, or move by its stick.
TEST(PadMappings, CommonPadsHaveTheButtonsTheLauncherUses) {
  SdlWithoutDevices sdl;
  ASSERT_TRUE(sdl.ok);
  struct Pad {
    const char* name;
    const char* guid;
  } pads[] = {
#ifdef _WIN32
      // Windows names pads by their driver: XInput (an "x" at byte 14), else DirectInput.
      {"Xbox 360 Wireless Receiver", "030000005e040000a102000000007800"},
      {"Xbox One Wireless Controller", "030000005e040000ea02000000007800"},
      {"PS4 Controller", "030000004c050000c405000000000000"},
      {"PS5 Controller", "030000004c050000e60c000000000000"},
      {"Nintendo Switch Pro Controller", "030000007e0500000920000000000000"},
      {"Logitech F310 Gamepad (XInput)", "030000006d0400001dc2000000007800"},
      {"8BitDo SN30 Pro", "03000000c82d00000160000000000000"},
      {"8Bitdo SN30 Gamepad", "03000000c82d00001290000000000000"},  // its d-pad is the stick
#else
      {"Xbox 360 Wireless Receiver", "030000005e040000a102000014010000"},
      {"Xbox One Wireless Controller", "030000005e040000ea02000001030000"},
      {"PS4 Controller", "030000004c050000c405000011810000"},
      {"PS5 Controller", "030000004c050000e60c000011810000"},
      {"Nintendo Switch Pro Controller", "030000007e0500000920000011810000"},
      {"Logitech F310 Gamepad (XInput)", "030000006d0400001dc2000014400000"},
      {"8BitDo SN30 Pro", "03000000c82d00000160000011010000"},
      {"8Bitdo SN30 Gamepad", "03000000c82d00001290000011010000"},  // its d-pad is the stick
#endif
  };
  for (const auto& p : pads) {
    char* mapping = SDL_GameControllerMappingForGUID(SDL_JoystickGetGUIDFromString(p.guid));
    ASSERT_NE(mapping, nullptr) << p.name;
    const std::string m = std::string(",") + mapping + ",";
    SDL_free(mapping);
    for (const char* button : {",a:", ",b:", ",start:", ",leftshoulder:", ",rightshoulder:"})
      EXPECT_NE(m.find(button), std::string::npos) << p.name << " lacks " << button;
    const bool dpad = m.find(",dpup:") != std::string::npos && m.find(",dpdown:") != std::string::npos;
    const bool stick = m.find(",lefty:") != std::string::npos;
    EXPECT_TRUE(dpad || stick) << p.name << " cannot move";
  }
}


// Arcade mode at start with the emulator's folder gone (a drive not plugged
// in): no desktop box and no folder chooser before it; arcade mode opens,
// the pad is loaded, and then the message is read and closed with it.
TEST(Gamepad, AMissingEmulatorAtStartIsToldInArcadeModeOnceThePadIsThere) {
  SdlWithoutDevices sdl;
  ASSERT_TRUE(sdl.ok) << SDL_GetError();
  TempDir dir;
  VirtualPad pad;
  MemorySettingsStore store;
  test::FakeDesktop desktop;
  const std::string gone = dir / "unplugged";
  store.Set("Settings", "AppPath", gone + "/");
  store.Set("Settings", "ArcadeMode", "1");
  FormMain window(store, dir.App(), desktop);
  window.Startup();
  EXPECT_TRUE(desktop.messages.empty()) << "a desktop box before arcade mode";
  EXPECT_TRUE(desktop.folderPrompts.empty()) << "a desktop chooser before arcade mode";
  window.show();
  ASSERT_TRUE(test::WaitFor([&] { return window.Arcade() && window.Arcade()->isVisible(); }));
  FormArcade* arcade = window.Arcade();
  QApplication::setActiveWindow(arcade);  // offscreen, nothing activates it
  ASSERT_TRUE(test::WaitFor([&] { return window.Pad()->Started() && arcade->MessageShown(); }, 8000));
  const std::string said = S(arcade->MessageLines().join(QString()));  // a long path may be cut across lines
  EXPECT_NE(said.find("unplugged"), std::string::npos) << said;
  EXPECT_TRUE(desktop.messages.empty());
  EXPECT_TRUE(desktop.folderPrompts.empty());
  window.Pad()->Poll();
  pad.Set(SDL_CONTROLLER_BUTTON_A, true);
  window.Pad()->Poll();
  pad.Set(SDL_CONTROLLER_BUTTON_A, false);
  window.Pad()->Poll();
  EXPECT_FALSE(arcade->MessageShown());
  EXPECT_TRUE(arcade->isVisible());
}

// ---------------------------------------------------------------------------
// On a real X server under a window manager (e2e.pad_wm_test runs these with
// the xcb platform and openbox): another program's window, the close message
// and the focus are real there. The offscreen run skips them.

bool UnderX() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

// The shell stand-in with a window of its own, running until that window's
// program ends; the window records "mapped" and what it did with a close.
void PlaceWindowedStandIn(const TempDir& dir, bool ignoresClose) {
  const std::string exe = dir / "Vorn.exe";
  std::filesystem::copy_file(std::string(VORNFE_FIXTURES) + "/standin-emulator.sh", test::Native(exe),
                             std::filesystem::copy_options::overwrite_existing);
  std::filesystem::permissions(test::Native(exe), std::filesystem::perms::owner_exec, std::filesystem::perm_options::add);
  WriteBytes(dir / "standin-window.txt", "0\nVoRn stand-in game\nstay\n");
  qputenv("VORNFE_STANDIN_TIMES", QByteArray::fromStdString(dir / "times.txt"));
  if (ignoresClose) qputenv("VORNFE_STANDIN_IGNORE_CLOSE", "1");
  else qunsetenv("VORNFE_STANDIN_IGNORE_CLOSE");
}

bool Recorded(const TempDir& dir, const std::string& what) {
  return ReadBytes(dir / "times.txt").find(what + " ") != std::string::npos;
}

void HoldQuit(VirtualPad& pad, bool down) {
  pad.Set(SDL_CONTROLLER_BUTTON_BACK, down);
  pad.Set(SDL_CONTROLLER_BUTTON_START, down);
}

#define REQUIRE_X()                                                                         \
  if (!UnderX()) GTEST_SKIP() << "needs an X server and a window manager: e2e.pad_wm_test"; \
  ASSERT_NE(std::getenv("VORNFE_STANDIN_WINDOW"), nullptr)

TEST(PadUnderWindowManager, HeldBackAndStartCloseTheGameAsItsCloseBoxWould) {
  REQUIRE_X();
  SdlWithoutDevices sdl;
  ASSERT_TRUE(sdl.ok) << SDL_GetError();
  TempDir dir;
  VirtualPad pad;
  PadLauncher l(dir);
  ASSERT_TRUE(l.active);
  PlaceWindowedStandIn(dir, false);
  l.window.Pad()->Poll();
  l.Press(pad, SDL_CONTROLLER_BUTTON_A);
  ASSERT_TRUE(test::WaitFor([&] { return Recorded(dir, "mapped"); }, 10000)) << "the game's window never opened";
  ASSERT_TRUE(l.window.EmulatorRunning());

  // Not held long enough, or one button only: the game plays on.
  HoldQuit(pad, true);
  QTest::qWait(500);
  pad.Set(SDL_CONTROLLER_BUTTON_START, false);
  QTest::qWait(1200);
  EXPECT_TRUE(l.window.EmulatorRunning());
  EXPECT_FALSE(Recorded(dir, "closed"));

  pad.Set(SDL_CONTROLLER_BUTTON_START, true);
  QElapsedTimer held;
  held.start();
  ASSERT_TRUE(test::WaitFor([&] { return !l.window.EmulatorRunning(); }, kQuitGraceMs));
  EXPECT_GE(held.elapsed(), 1000 - 50);
  HoldQuit(pad, false);
  EXPECT_TRUE(Recorded(dir, "closed")) << "ended some other way than by its window's close";
  // An end as any other: the game's play and its time are recorded (at the watch's next look).
  auto stats = [&] { return l.window.Session().StatsOf(l.window.Session().SelectedGame()); };
  EXPECT_TRUE(test::WaitFor([&] { return stats().seconds >= 1; }, 2000)) << stats().seconds;
  EXPECT_EQ(stats().plays, 1);
}

TEST(PadUnderWindowManager, AGameThatIgnoresTheCloseIsEndedAfterTheGraceTimeWithWhatItStarted) {
  REQUIRE_X();
  SdlWithoutDevices sdl;
  ASSERT_TRUE(sdl.ok) << SDL_GetError();
  TempDir dir;
  VirtualPad pad;
  PadLauncher l(dir);
  ASSERT_TRUE(l.active);
  PlaceWindowedStandIn(dir, true);
  l.window.Pad()->Poll();
  // From arcade mode, which is in front again with the pad once the game has gone.
  l.Press(pad, SDL_CONTROLLER_BUTTON_START);
  FormArcade* arcade = l.window.Arcade();
  ASSERT_TRUE(arcade && arcade->isVisible());
  ASSERT_TRUE(test::WaitFor([&] { return QApplication::activeWindow() == arcade; }));
  l.Press(pad, SDL_CONTROLLER_BUTTON_A);
  ASSERT_TRUE(test::WaitFor([&] { return Recorded(dir, "mapped"); }, 10000)) << "the game's window never opened";
  const long windowProgram = std::stol(test::WaitForLine(dir / "standin-window.pid", 3000));

  HoldQuit(pad, true);
  ASSERT_TRUE(test::WaitFor([&] { return Recorded(dir, "close-ignored"); }, 3000));
  HoldQuit(pad, false);
  QElapsedTimer asked;
  asked.start();
  QTest::qWait(kQuitGraceMs - 1000);
  EXPECT_TRUE(l.window.EmulatorRunning()) << "ended before its grace time";
  ASSERT_TRUE(test::WaitFor([&] { return !l.window.EmulatorRunning(); }, 3000));
  EXPECT_GE(asked.elapsed(), kQuitGraceMs - 300);
  // The window's program went with the emulator it belonged to.
  EXPECT_TRUE(test::WaitFor([&] { return !platform::ProcessRunning(windowProgram); }, 2000));
  ASSERT_TRUE(test::WaitFor([&] { return QApplication::activeWindow() == arcade; }, 3000));
  const int before = l.Games()->currentIndex();
  l.Press(pad, SDL_CONTROLLER_BUTTON_DPAD_DOWN);
  EXPECT_EQ(l.Games()->currentIndex(), before + 1) << "arcade mode does not have the pad";
}

TEST(PadUnderWindowManager, ALateErrorIsReadAndClosedInArcadeModeWithThePad) {
  REQUIRE_X();
  SdlWithoutDevices sdl;
  ASSERT_TRUE(sdl.ok) << SDL_GetError();
  TempDir dir;
  VirtualPad pad;
  PadLauncher l(dir);
  ASSERT_TRUE(l.active);
  l.window.Pad()->Poll();
  l.Press(pad, SDL_CONTROLLER_BUTTON_START);
  FormArcade* arcade = l.window.Arcade();
  ASSERT_TRUE(arcade && arcade->isVisible());
  ASSERT_TRUE(test::WaitFor([&] { return QApplication::activeWindow() == arcade; }));

  // The error comes after the launch's first wait is over.
  WriteBytes(dir / "script.txt", "sleep 1\necho ERROR: the rom set is damaged\n");
  l.Press(pad, SDL_CONTROLLER_BUTTON_A);
  EXPECT_FALSE(arcade->MessageShown());
  ASSERT_TRUE(test::WaitFor([&] { return arcade->MessageShown(); }, 8000)) << "the late error was not shown";
  EXPECT_TRUE(l.desktop.messages.empty()) << "a desktop box over arcade mode";
  ASSERT_TRUE(test::WaitFor([&] { return QApplication::activeWindow() == arcade; }, 3000));
  const int selected = l.Games()->currentIndex();
  l.Press(pad, SDL_CONTROLLER_BUTTON_DPAD_DOWN);  // read, not the list's
  EXPECT_EQ(l.Games()->currentIndex(), selected);
  l.Press(pad, SDL_CONTROLLER_BUTTON_A);
  EXPECT_FALSE(arcade->MessageShown());
  EXPECT_EQ(QApplication::activeWindow(), arcade);
  l.Press(pad, SDL_CONTROLLER_BUTTON_DPAD_DOWN);
  EXPECT_EQ(l.Games()->currentIndex(), selected + 1) << "arcade mode does not have the pad after the message";
}

}  // namespace
}  // namespace vorn
