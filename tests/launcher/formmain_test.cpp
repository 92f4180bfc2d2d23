#include "launcher/formmain_qt.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QComboBox>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <cmath>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>

#include "common/emulator.h"
#include "common/platform/platform.h"
#include "common/qtext_qt.h"
#include "formkit/fake_desktop.h"
#include "formkit/form_test_util.h"
#include "formkit/layout_check.h"
#include "formkit/picture_loader_qt.h"
#include "testutil.h"

namespace vorn {
namespace {

using test::TempDir;
using test::WriteBytes;
using test::WriteSized;

// A main window on a temporary emulator folder, on the recording desktop.
struct Launcher {
  explicit Launcher(const TempDir& dir) : window(store, dir.App(), desktop) {}
  template <typename T>
  T* Find(const char* name) {
    return test::Find<T>(&window, name);
  }
  QComboBox* Games() { return Find<QComboBox>("cmbGames"); }
  QAction* Action(const char* name) { return Find<QAction>(name); }
  PictureLoader* Loader() { return Find<PictureLoader>("pictureLoader"); }
  // Selects `index` and lets its picture arrive.
  void Select(int index) {
    Games()->setCurrentIndex(index);
    Loader()->Wait();
  }
  std::vector<std::pair<std::string, std::string>> Messages() const {
    std::vector<std::pair<std::string, std::string>> shown;
    for (const auto& m : desktop.messages) shown.emplace_back(S(m.title), S(m.text));
    return shown;
  }
  std::vector<std::string> Opened() const {
    std::vector<std::string> targets;
    for (const auto& t : desktop.opened) targets.push_back(S(t));
    return targets;
  }

  MemorySettingsStore store;
  test::FakeDesktop desktop;
  FormMain window;
};

void MakeEmulator(const TempDir& dir, std::uintmax_t length = 434177) { WriteSized(dir / "Vorn.exe", length); }

TEST(FormMain, FirstStartFromAnEmptyStoreShowsTheDefaults) {
  TempDir dir;
  MakeEmulator(dir);
  Launcher l(dir);
  l.window.Startup();
  EXPECT_TRUE(l.Messages().empty());
  EXPECT_EQ(l.window.VornVer(), "0.9");
  EXPECT_EQ(l.window.windowTitle(), QStringLiteral("Vorn Front-End 2.03"));
  EXPECT_TRUE(l.Find<QPushButton>("chkGameSetting")->isChecked());
  EXPECT_FALSE(l.Find<QPushButton>("chkClose")->isChecked());
  EXPECT_FALSE(l.Find<QPushButton>("chkLog")->isChecked());
  EXPECT_FALSE(l.Action("mnuFileOutput")->isVisible());
  EXPECT_FALSE(l.Action("mnuFileSep1")->isVisible());
  EXPECT_FALSE(l.Find<QPushButton>("btnViewOutput")->isVisibleTo(&l.window));
  EXPECT_FALSE(l.Action("mnuFileTrainer")->isVisible());
  EXPECT_EQ(l.Games()->count(), 26);
  EXPECT_EQ(l.Games()->currentIndex(), 0);
  EXPECT_EQ(l.Find<QTimer>("tmrImages")->interval(), 5000);
  EXPECT_FALSE(l.Action("mnuOptionBezel")->isChecked());
  EXPECT_TRUE(l.Find<QPushButton>("Option1")->isChecked());
  EXPECT_FALSE(l.Find<QPushButton>("Option1")->isEnabled());  // no d3d_renderer.vrn
  EXPECT_TRUE(l.Find<QPushButton>("Command1")->isEnabled());
  EXPECT_EQ(l.Find<QLabel>("lblCredits(0)")->text().left(19), QStringLiteral("Vorn 2002 0.9-beta "));
  // Release 0.9 differs from the stored default 0.5: the core options file was written.
  EXPECT_TRUE(std::filesystem::exists(dir / "vorn.cfg"));
}

TEST(FormMain, MissingEmulatorGivesItsMessageAndDisablesPlay) {
  TempDir dir;
  Launcher l(dir);
  // A stored folder is named; a first start goes to the chooser without a message.
  l.store.Set("Settings", "AppPath", dir.App());
  l.window.Startup();
  ASSERT_EQ(l.Messages().size(), 1u);
  EXPECT_EQ(l.Messages()[0].first, "VoRn Front End");
  EXPECT_EQ(l.Messages()[0].second, dir.App() + "Vorn.exe does not exist.");
  EXPECT_FALSE(l.Find<QPushButton>("Command1")->isEnabled());
  EXPECT_EQ(l.window.VornVer(), "0.9");
  // No release is credited for an emulator that is not there: the line says
  // where none was found and which menu entry chooses the folder.
  EXPECT_EQ(S(l.Find<QLabel>("lblCredits(0)")->text()),
            "No Vorn.exe in " + test::Utf8(dir.path()) + ": File > Emulator Folder...");
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST(FormMain, StoredLastGameIsAListPosition) {
  struct Case {
    const char* stored;
    int expected;
  } cases[] = {{"3.6", 4}, {"7", 0}, {"-1", 0}, {"abc", 0}, {"2", 2}};
  for (const auto& c : cases) {
    TempDir dir;
    MakeEmulator(dir);
    // Five present rom archives with the filter on: a list of five entries.
    for (auto set : {"SFEXJ", "SFEX", "SFEXP", "SFEXPJ", "SFEX2"}) WriteBytes(dir / ("roms/" + std::string(set) + ".zip"), "z");
    Launcher l(dir);
    l.store.Set("Settings", "ListAvailableGames", "1");
    l.store.Set("Settings", "LastUsedGame", c.stored);
    l.window.Startup();
    l.window.WaitForGameList();
    ASSERT_EQ(l.Games()->count(), 5);
    EXPECT_EQ(l.Games()->currentIndex(), c.expected) << c.stored;
  }
}

TEST(FormMain, FilteredListReadAfterStartupIsTheSameListAndLosesNoStoredGame) {
  // The roms folder is read while the window shows: until then nothing can be
  // played, and a close before it lands still stores the stored game, not none.
  for (bool closeEarly : {false, true}) {
    SCOPED_TRACE(closeEarly ? "closed at once" : "list awaited");
    TempDir dir;
    MakeEmulator(dir);
    for (auto set : {"SFEXJ", "SFEX", "SFEXP", "SFEXPJ", "SFEX2"}) WriteBytes(dir / ("roms/" + std::string(set) + ".zip"), "z");
    Launcher l(dir);
    l.store.Set("Settings", "ListAvailableGames", "1");
    l.store.Set("Settings", "LastUsedGame", "3");
    l.window.Startup();
    EXPECT_FALSE(l.Find<QPushButton>("Command1")->isEnabled());
    if (closeEarly) {
      l.window.close();
      EXPECT_EQ(l.store.Get("Settings", "LastUsedGame"), "3");
      continue;
    }
    l.window.WaitForGameList();
    ASSERT_EQ(l.Games()->count(), 5);
    EXPECT_EQ(l.Games()->currentIndex(), 3);
    EXPECT_TRUE(l.Games()->isEnabled());
    EXPECT_TRUE(l.Find<QPushButton>("Command1")->isEnabled());
  }
}

TEST(FormMain, StoredSwitchesAndRendererAreRestoredAndSavedAtShutDown) {
  TempDir dir;
  MakeEmulator(dir, 651264);
  WriteBytes(dir / "glide_renderer.vrn", "glide");
  WriteBytes(dir / "ogl_renderer.vrn", "ogl");
  Launcher l(dir);
  for (auto [k, v] : {std::pair{"Close", "1"}, {"GameSetting", "0"}, {"Log", "1"}, {"LastUsedRenderer", "2"},
                      {"ShotInterval", "1500"}, {"Bezel", "true"}, {"LastUsedGame", "5"}, {"LastUsedVersion", "1.02"}})
    l.store.Set("Settings", k, v);
  l.window.Startup();
  EXPECT_TRUE(l.Find<QPushButton>("chkClose")->isChecked());
  EXPECT_FALSE(l.Find<QPushButton>("chkGameSetting")->isChecked());
  EXPECT_TRUE(l.Action("mnuFileOutput")->isVisible());
  EXPECT_TRUE(l.Find<QPushButton>("Option3")->isChecked());
  EXPECT_EQ(test::ReadBytes(dir / "renderer.vrn"), "glide");  // the selection copied the stored plug-in
  EXPECT_EQ(l.Find<QTimer>("tmrImages")->interval(), 1500);
  EXPECT_TRUE(l.Action("mnuOptionBezel")->isChecked());
  EXPECT_FALSE(std::filesystem::exists(dir / "vorn.cfg"));  // same release as last time

  l.Games()->setCurrentIndex(9);
  l.Find<QPushButton>("Option2")->click();
  l.Find<QPushButton>("chkLog")->click();
  l.window.close();
  for (auto [k, v] : {std::pair{"LastUsedGame", "9"}, {"Close", "1"}, {"GameSetting", "0"}, {"Log", "0"},
                      {"LastUsedVersion", "1.02"}, {"LastUsedRenderer", "1"}})
    EXPECT_EQ(l.store.Get("Settings", k), v) << k;
}

TEST(FormMain, LogSwitchShowsTheOutputViewerAndTheViewerReportsAMissingFile) {
  TempDir dir;
  MakeEmulator(dir);
  Launcher l(dir);
  l.window.Startup();
  l.Find<QPushButton>("chkLog")->click();
  EXPECT_TRUE(l.Action("mnuFileOutput")->isVisible());
  EXPECT_TRUE(l.Action("mnuFileSep1")->isVisible());
  EXPECT_TRUE(l.Find<QPushButton>("btnViewOutput")->isVisibleTo(&l.window));
  l.Find<QPushButton>("btnViewOutput")->click();
  ASSERT_EQ(l.Messages().size(), 1u);
  EXPECT_EQ(l.Messages()[0].second, "File '" + dir.App() + "output.txt' does not exist.");
  WriteBytes(dir / "output.txt", "log");
  l.Action("mnuFileOutput")->trigger();
  EXPECT_EQ(l.Opened(), std::vector<std::string>{dir / "output.txt"});
  // Wine's own lines, kept beside it, come with it.
  WriteBytes(dir / "wine-output.txt", "err:ole:CoGetClassObject no class object\n");
  l.Action("mnuFileOutput")->trigger();
  EXPECT_EQ(l.Opened(), (std::vector<std::string>{dir / "output.txt", dir / "output.txt", dir / "wine-output.txt"}));
  l.Find<QPushButton>("chkLog")->click();
  EXPECT_FALSE(l.Action("mnuFileOutput")->isVisible());
}

TEST(FormMain, PushButtonCaptionsFitAndEnterPressesTheFocusedViewOutput) {
  TempDir dir;
  MakeEmulator(dir);
  Launcher l(dir);
  l.store.Set("Settings", "LastUsedVersion", "0.9");
  l.store.Set("Settings", "Log", "1");
  l.window.Startup();
  auto* play = l.Find<QPushButton>("Command1");
  auto* view = l.Find<QPushButton>("btnViewOutput");
  for (QPushButton* b : {play, view}) {
    EXPECT_GE(b->width(), b->sizeHint().width()) << S(b->text());  // the caption is not cut off
    EXPECT_LT(b->geometry().right(), l.window.width()) << S(b->text());
  }
  EXPECT_LT(l.Games()->geometry().right(), play->geometry().left());
  EXPECT_LT(l.Find<QLabel>("lblCredits(0)")->geometry().right(), view->geometry().left());

  l.window.show();
  l.window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&l.window));
  view->setFocus();
  QTest::keyClick(view, Qt::Key_Return);
  ASSERT_EQ(l.Messages().size(), 1u);
  EXPECT_EQ(l.Messages()[0].second, "File '" + dir.App() + "output.txt' does not exist.");
  EXPECT_FALSE(std::filesystem::exists(dir / "VornFE.bat"));
  l.Games()->setFocus();
  QTest::keyClick(l.Games(), Qt::Key_Return);
  EXPECT_TRUE(std::filesystem::exists(dir / "VornFE.bat"));  // elsewhere Enter is "Play"
}

// Tab reads the window row by row, and the renderer buttons, an option group,
// are one stop on the chosen renderer: an unchosen one, where Space would put
// another plug-in in place, is reached only by the arrow keys.
TEST(FormMain, TabReadsRowByRowAndTheRenderersAreOneStopOnTheChosenOne) {
  TempDir dir;
  MakeEmulator(dir);
  for (const char* plugin : {"d3d_renderer.vrn", "ogl_renderer.vrn", "glide_renderer.vrn"}) WriteBytes(dir / plugin, plugin);
  // Started with Glide (renderer 2) chosen, shown and active.
  auto startWithGlide = [](Launcher& l) {
    l.store.Set("Settings", "LastUsedRenderer", "2");
    l.window.Startup();
    l.window.show();
    l.window.activateWindow();
    return QTest::qWaitForWindowActive(&l.window);
  };
  Launcher l(dir);
  ASSERT_TRUE(startWithGlide(l));
  auto cycle = [](const char* chosen) {
    return std::vector<std::string>{"cmbGames", "Command1", chosen, "chkLog", "chkGameSetting", "chkClose"};
  };
  EXPECT_EQ(test::TabCycle(l.Games()), cycle("Option3"));

  auto* glide = l.Find<QPushButton>("Option3");
  glide->setFocus(Qt::TabFocusReason);
  QTest::keyClick(glide, Qt::Key_Left);
  EXPECT_TRUE(l.Find<QPushButton>("Option2")->isChecked());
  EXPECT_EQ(test::ReadBytes(dir / "renderer.vrn"), "ogl_renderer.vrn");
  EXPECT_EQ(test::TabCycle(l.Games()), cycle("Option2"));
  l.Find<QPushButton>("Option1")->click();
  EXPECT_EQ(test::TabCycle(l.Games()), cycle("Option1"));

  // Chosen without its plug-in, "Glide" is disabled: the stop goes to the
  // first renderer that can be chosen, and comes back with the plug-in.
  std::filesystem::remove(dir / "glide_renderer.vrn");
  Launcher again(dir);
  ASSERT_TRUE(startWithGlide(again));
  ASSERT_FALSE(again.Find<QPushButton>("Option3")->isEnabled());
  EXPECT_EQ(test::TabCycle(again.Games()), cycle("Option1"));
  again.Find<QPushButton>("Option3")->setEnabled(true);
  EXPECT_EQ(test::TabCycle(again.Games()), cycle("Option3"));
}

TEST(FormMain, TypingATitleInitialSearchesOnwardAndWraps) {
  TempDir dir;
  MakeEmulator(dir);
  Launcher l(dir);
  l.window.Startup();
  QComboBox* games = l.Games();
  games->setCurrentIndex(10);  // "11 Strider 2 (USA)"
  QTest::keyClick(games, Qt::Key_S);
  EXPECT_EQ(games->currentText(), QStringLiteral("15 Sonic Wings Limited (JP)"));
  games->setCurrentIndex(24);  // "25 Star Sweep (JP) Ver. A"
  QTest::keyClick(games, Qt::Key_S);
  EXPECT_EQ(games->currentText(), QStringLiteral("1 Street Fighter EX (JP)"));
  QTest::keyClick(games, Qt::Key_S, Qt::ShiftModifier);
  EXPECT_EQ(games->currentIndex(), 0);
}

// A one-colour JPEG of `size` at `name` under `dir`.
void Picture(const TempDir& dir, const std::string& name, Qt::GlobalColor colour, QSize size = {8, 8}) {
  std::filesystem::create_directories(std::filesystem::path(dir / name).parent_path());
  QImage image(size, QImage::Format_RGB32);
  image.fill(colour);
  ASSERT_TRUE(image.save(Q(dir / name), "JPG"));
}

// The colour in the middle of what the preview shows.
QColor Shown(Launcher& l) {
  const QPixmap pixmap = l.Find<QLabel>("Image1")->pixmap();
  if (pixmap.isNull()) return {};
  const QImage image = pixmap.toImage();
  return image.pixelColor(image.width() / 2, image.height() / 2);
}

void ExpectColour(const QColor& shown, Qt::GlobalColor expected) {
  const QColor e(expected);
  EXPECT_TRUE(std::abs(shown.red() - e.red()) < 40 && std::abs(shown.green() - e.green()) < 40 &&
              std::abs(shown.blue() - e.blue()) < 40)
      << shown.name().toStdString() << " shown, " << e.name().toStdString() << " expected";
}

void Tick(Launcher& l) { QMetaObject::invokeMethod(l.Find<QTimer>("tmrImages"), "timeout", Qt::DirectConnection); }

TEST(FormMain, PreviewShowsPicturesGrowsTheWindowAndRunsTheSlideshow) {
  TempDir dir;
  MakeEmulator(dir);
  Picture(dir, "shots/SFEXJ.jpg", Qt::red);
  Picture(dir, "shots/SFEX/a.jpg", Qt::red);
  Picture(dir, "shots/SFEX/b.jpg", Qt::green);
  Picture(dir, "shots/SFEX/c.jpg", Qt::blue);
  Launcher l(dir);
  l.window.Startup();
  l.Loader()->Wait();
  EXPECT_EQ(l.window.CurrentPicturePath(), dir / "shots/SFEXJ.jpg");
  ExpectColour(Shown(l), Qt::red);
  int tallHeight = l.window.height();
  l.Select(2);  // no picture
  int shortHeight = l.window.height();
  EXPECT_EQ(tallHeight, shortHeight + 216);

  l.Select(0);  // one picture
  EXPECT_EQ(l.window.CurrentPicturePath(), dir / "shots/SFEXJ.jpg");
  EXPECT_EQ(l.window.height(), shortHeight + 216);
  EXPECT_FALSE(l.Find<QTimer>("tmrImages")->isActive());

  l.Select(1);  // a folder of three
  EXPECT_EQ(l.window.CurrentPicturePath(), dir / "shots/SFEX/a.jpg");
  EXPECT_TRUE(l.Find<QTimer>("tmrImages")->isActive());
  std::vector<std::string> shown;
  const Qt::GlobalColor colours[] = {Qt::red, Qt::red, Qt::green, Qt::blue, Qt::red, Qt::green};
  for (int i = 0; i < 5; ++i) {
    l.Loader()->Wait();  // the interval passes: the next slide is decoded ahead
    Tick(l);
    // Shown at the tick itself, without waiting for a decode.
    ExpectColour(Shown(l), colours[i + 1]);
    shown.push_back(std::filesystem::path(l.window.CurrentPicturePath()).filename().string());
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"a.jpg", "b.jpg", "c.jpg", "a.jpg", "b.jpg"}));

  l.Select(2);  // none
  EXPECT_EQ(l.window.height(), shortHeight);
  EXPECT_FALSE(l.Find<QTimer>("tmrImages")->isActive());
}

TEST(FormMain, ShownPictureIsTheOnePreviewShowsNotTheLastOneTried) {
  TempDir dir;
  MakeEmulator(dir);
  // Game 20 looks for "souledgc" after "souledge"; only the fallback exists.
  Picture(dir, "shots/souledge.jpg", Qt::red);
  Picture(dir, "shots/SFEX/a.jpg", Qt::green);
  WriteBytes(dir / "shots/SFEX/b.jpg", "not a picture");
  Launcher l(dir);
  l.window.Startup();
  l.Select(19);
  ASSERT_EQ(l.Games()->currentText(), QStringLiteral("20 Soul Edge (JP) Ver. C"));
  ExpectColour(Shown(l), Qt::red);
  EXPECT_EQ(l.window.ShownPicturePath(), dir / "shots/souledge.jpg");

  // A slide that does not read leaves the one before on show.
  l.Select(1);
  EXPECT_EQ(l.window.ShownPicturePath(), dir / "shots/SFEX/a.jpg");
  Tick(l);
  Tick(l);
  l.Loader()->Wait();
  EXPECT_EQ(l.window.CurrentPicturePath(), dir / "shots/SFEX/b.jpg");
  ExpectColour(Shown(l), Qt::green);
  EXPECT_EQ(l.window.ShownPicturePath(), dir / "shots/SFEX/a.jpg");

  l.Select(2);  // no picture
  EXPECT_EQ(l.window.ShownPicturePath(), "");
}

TEST(FormMain, PictureIsDecodedAtTheSizeOfItsBox) {
  TempDir dir;
  MakeEmulator(dir);
  Picture(dir, "shots/SFEXJ.jpg", Qt::red, {1600, 1200});
  Launcher l(dir);
  l.window.Startup();
  l.Loader()->Wait();
  auto* image1 = l.Find<QLabel>("Image1");
  EXPECT_EQ(image1->size(), QSize(329, 216));
  EXPECT_EQ(image1->pixmap().size(), image1->size() * image1->devicePixelRatioF());
}

// A decoder that holds every decode until the test lets it go.
class HeldDecoder {
 public:
  PictureLoader::Decoder Decoder() {
    return [this](const QString& path, const QSize& size) {
      std::unique_lock lock(mutex_);
      started_.push_back(S(path));
      released_.wait(lock, [this] { return open_; });
      return DecodeScaled(path, size);
    };
  }
  void Release() {
    {
      std::lock_guard lock(mutex_);
      open_ = true;
    }
    released_.notify_all();
  }
  ~HeldDecoder() { Release(); }

 private:
  std::mutex mutex_;
  std::condition_variable released_;
  bool open_ = false;
  std::vector<std::string> started_;
};

TEST(FormMain, SelectionNeverWaitsForAPictureAndTheNewestSelectionWins) {
  TempDir dir;
  MakeEmulator(dir);
  Picture(dir, "shots/SFEXJ.jpg", Qt::red);
  Picture(dir, "shots/SFEX.jpg", Qt::green);
  HeldDecoder held;
  Launcher l(dir);
  l.window.Startup();
  l.Select(2);  // no picture: the short window
  const int shortHeight = l.window.height();
  l.Loader()->SetDecoder(held.Decoder());

  // The decode is held, yet the selection returns; the window keeps its
  // height until the picture is in.
  l.Games()->setCurrentIndex(0);
  EXPECT_EQ(l.window.CurrentPicturePath(), dir / "shots/SFEXJ.jpg");
  EXPECT_EQ(l.window.height(), shortHeight);
  // Two more selections before the first picture came: only the last counts.
  l.Games()->setCurrentIndex(1);
  l.Games()->setCurrentIndex(2);
  held.Release();
  l.Loader()->Wait();
  QApplication::processEvents();
  EXPECT_EQ(l.window.height(), shortHeight);
  EXPECT_TRUE(l.Find<QLabel>("Image1")->pixmap().isNull());

  l.Games()->setCurrentIndex(1);
  ASSERT_TRUE(test::WaitFor([&] { return l.window.height() == shortHeight + 216; }));
  ExpectColour(Shown(l), Qt::green);
}

TEST(FormMain, StartupShowsThePictureHeightAtOnceAndThePictureWhenItIsDecoded) {
  TempDir dir;
  MakeEmulator(dir);
  Picture(dir, "shots/SFEXJ.jpg", Qt::red);  // the first game's
  WriteBytes(dir / "shots/SFEX.jpg", "not a picture");
  struct Case {
    int game;
    bool decodes, tallAtOnce, tallAfter;
  } cases[] = {
      {0, true, true, true},
      {1, true, false, false},  // the header does not read: short from the start
      {0, false, true, false},  // the header reads but the decode fails: short once it has
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "game " << c.game << (c.decodes ? "" : ", no decode"));
    HeldDecoder held;
    Launcher l(dir);
    const int shortHeight = l.window.height();
    l.store.Set("Settings", "LastUsedGame", std::to_string(c.game));
    if (c.decodes) l.Loader()->SetDecoder(held.Decoder());
    else l.Loader()->SetDecoder([](const QString&, const QSize&) { return QImage(); });
    // Start-up returns while the decode is still held.
    l.window.Startup();
    EXPECT_EQ(l.window.height(), shortHeight + (c.tallAtOnce ? 216 : 0));
    EXPECT_TRUE(l.Find<QLabel>("Image1")->pixmap().isNull());
    held.Release();
    l.Loader()->Wait();
    EXPECT_EQ(l.window.height(), shortHeight + (c.tallAfter ? 216 : 0));
    if (c.tallAfter) ExpectColour(Shown(l), Qt::red);
  }
}

// Runs `act` on the modal dialog `name` as soon as it is open.
void OnDialog(const char* name, std::function<void(QDialog*)> act) {
  QTimer::singleShot(0, [name, act] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->objectName(), Q(name));
    act(dialog);
  });
}

// The refill after Setup keeps the user's game while the list still holds
// it (Cancel, an Accept that changes nothing listed) and takes the first
// entry only when it is gone; File > Exit stores the game then selected.
TEST(FormMain, ClosingSetupRefillsTheListAndKeepsTheSelectedGame) {
  TempDir dir;
  MakeEmulator(dir);
  WriteBytes(dir / "roms/tekken.zip", "z");
  Launcher l(dir);
  l.window.Startup();
  l.Games()->setCurrentIndex(5);
  OnDialog("formConfig", [](QDialog* d) { d->reject(); });
  l.Action("mnuOptionsSetup")->trigger();
  EXPECT_EQ(l.Games()->count(), 26);
  EXPECT_EQ(l.Games()->currentIndex(), 5);
  OnDialog("formConfig", [](QDialog* d) { d->findChild<QPushButton*>(QStringLiteral("Command1"))->click(); });
  l.Action("mnuOptionsSetup")->trigger();
  EXPECT_EQ(l.Games()->currentIndex(), 5);
  l.window.close();
  EXPECT_EQ(l.store.Get("Settings", "LastUsedGame"), "5");
}

TEST(FormMain, ASetupThatDropsTheSelectedGameSelectsTheFirstEntry) {
  TempDir dir;
  MakeEmulator(dir);
  WriteBytes(dir / "roms/tekken.zip", "z");
  Launcher l(dir);
  l.window.Startup();
  l.Games()->setCurrentIndex(5);

  // "List Only Available Roms" accepted: only the present game is listed.
  OnDialog("formConfig", [](QDialog* d) {
    d->findChild<QCheckBox*>(QStringLiteral("Check2"))->setChecked(true);
    d->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
  });
  l.Action("mnuOptionsSetup")->trigger();
  ASSERT_EQ(l.Games()->count(), 1);
  EXPECT_EQ(l.Games()->currentText(), QStringLiteral("21 Tekken (JP) Ver. A"));
  EXPECT_EQ(l.store.Get("Settings", "ListAvailableGames"), "1");
}

// Lines of gamelist.txt past the 200th entry are left out, and the list's
// tooltip says so, beside the reason an emptied list gives.
TEST(FormMain, GameListLinesLeftOutAreToldInTheListsTooltip) {
  TempDir dir;
  MakeEmulator(dir);
  std::string lines;
  for (int i = 1; i <= 180; ++i) lines += std::to_string(100 + i) + " Extra|extra" + std::to_string(i) + "\r\n";
  WriteBytes(dir / "gamelist.txt", lines);
  Launcher l(dir);
  l.window.Startup();
  ASSERT_EQ(l.Games()->count(), 200);
  const std::string note = "Only the first 174 lines of " + dir / "gamelist.txt" +
                           " are listed: the game list holds at most 200 entries, 26 of them built in.";
  EXPECT_EQ(S(l.Games()->toolTip()), note);

  OnDialog("formConfig", [](QDialog* d) {
    d->findChild<QCheckBox*>(QStringLiteral("Check2"))->setChecked(true);
    d->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
  });
  l.Action("mnuOptionsSetup")->trigger();
  ASSERT_EQ(l.Games()->count(), 0);
  const std::string tip = S(l.Games()->toolTip());
  EXPECT_EQ(tip.rfind("No rom archive found in ", 0), 0u) << tip;
  EXPECT_TRUE(tip.ends_with("\n" + note)) << tip;
}

TEST(FormMain, ControllerSetupOpensTheControllerDialogOnTheSelectedGame) {
  TempDir dir;
  MakeEmulator(dir);
  std::filesystem::create_directories(dir.path() / "cfg");
  Launcher l(dir);
  l.window.Startup();
  QAction* entry = l.Action("mnuController");
  EXPECT_EQ(entry->shortcut(), QKeySequence(Qt::Key_F3));
  l.Find<QPushButton>("chkGameSetting")->setChecked(true);
  const std::string game = S(l.Games()->currentText());
  OnDialog("formController", [](QDialog* d) { d->findChild<QPushButton*>(QStringLiteral("btnOK"))->click(); });
  entry->trigger();
  EXPECT_FALSE(test::ReadBytes(dir / "controller.cfg").empty());
  EXPECT_EQ(test::ReadBytes(dir / ("cfg/" + game + "_controller.cfg")), test::ReadBytes(dir / "controller.cfg"));
}

TEST(FormMain, RefillAfterSetupEnablesTheListAndPlayByWhatItHolds) {
  // Filter on, no archives: start-up finds the list empty and disables both.
  for (bool emulator : {true, false}) {
    SCOPED_TRACE(emulator ? "with the emulator" : "without the emulator");
    TempDir dir;
    if (emulator) MakeEmulator(dir);
    Launcher l(dir);
    l.store.Set("Settings", "LastUsedVersion", "0.9");
    l.store.Set("Settings", "ListAvailableGames", "1");
    l.window.Startup();
    l.window.WaitForGameList();
    ASSERT_EQ(l.Games()->count(), 0);
    EXPECT_FALSE(l.Games()->isEnabled());
    EXPECT_FALSE(l.Find<QPushButton>("Command1")->isEnabled());

    auto setup = [&](bool filter) {
      OnDialog("formConfig", [filter](QDialog* d) {
        d->findChild<QCheckBox*>(QStringLiteral("Check2"))->setChecked(filter);
        d->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
      });
      l.Action("mnuOptionsSetup")->trigger();
    };
    setup(false);
    EXPECT_EQ(l.Games()->count(), 26);
    EXPECT_TRUE(l.Games()->isEnabled());
    EXPECT_EQ(l.Find<QPushButton>("Command1")->isEnabled(), emulator);

    setup(true);
    EXPECT_EQ(l.Games()->count(), 0);
    EXPECT_FALSE(l.Games()->isEnabled());
    EXPECT_FALSE(l.Find<QPushButton>("Command1")->isEnabled());
  }
}

TEST(FormMain, FirstStartRewritesTheCoreOptionsOnlyForAReleaseOtherThanTheDefault) {
  for (auto [length, rewritten] : {std::pair{std::uintmax_t{434176}, false}, {std::uintmax_t{664064}, true}}) {
    TempDir dir;
    MakeEmulator(dir, length);
    Launcher l(dir);
    l.window.Startup();
    EXPECT_EQ(std::filesystem::exists(dir / "vorn.cfg"), rewritten) << length;
  }
}

TEST(FormMain, TrainerEntryAndAutoStartNeedRelease09AndTheTrainer) {
  struct Case {
    std::uintmax_t length;
    bool trainer;
    const char* stored;
    bool visible, started;
  } cases[] = {
      {434177, true, "1", true, true},   {434177, true, "0", true, false}, {434177, true, "1.0", true, true},
      {434177, false, "1", false, false}, {651264, true, "1", false, false},
  };
  for (const auto& c : cases) {
    TempDir dir;
    MakeEmulator(dir, c.length);
    if (c.trainer) WriteBytes(dir / "vorn 0.9 trainer.EXE", "t");  // found as Windows would
    Launcher l(dir);
    l.store.Set("Settings", "StartTrainer", c.stored);
    l.window.Startup();
    EXPECT_EQ(l.Action("mnuFileTrainer")->isVisible(), c.visible) << c.length << c.trainer << c.stored;
    EXPECT_EQ(!l.Opened().empty(), c.started) << c.length << c.trainer << c.stored;
    if (c.started) {
      // Where the file system ignores case, the program's own name reaches it.
      EXPECT_EQ(l.Opened()[0], dir / (platform::CaseSensitiveFileSystem() ? "vorn 0.9 trainer.EXE" : "Vorn 0.9 Trainer.exe"));
    }
  }
}

TEST(FormMain, ClickingThePictureLaunchesEvenWhilePlayIsDisabled) {
  TempDir dir;
  Picture(dir, "shots/SFEXJ.jpg", Qt::red);
  Launcher l(dir);  // no emulator: "Play" is disabled
  l.store.Set("Settings", "LastUsedVersion", "0.9");
  l.window.Startup();
  ASSERT_FALSE(l.Find<QPushButton>("Command1")->isEnabled());
  QTest::mouseClick(l.Find<QLabel>("Image1"), Qt::LeftButton);
  EXPECT_EQ(test::ReadBytes(dir / "VornFE.bat"), "\"" + dir.App() + "Vorn.exe\" 1 >output.txt\r\n");
}

TEST(FormMain, AboutAndCreditsUseTheirTexts) {
  TempDir dir;
  MakeEmulator(dir);
  Launcher l(dir);
  l.window.Startup();
  l.Action("mnuAbout")->trigger();
  ASSERT_EQ(l.Messages().size(), 1u);
  EXPECT_EQ(l.Messages()[0].first, "VoRn Front End");
  EXPECT_EQ(l.Messages()[0].second.rfind(S(l.Find<QLabel>("lblCredits(0)")->text()) + "\r\n\r\n", 0), 0u);
  QTest::mouseClick(l.Find<QLabel>("lblCredits(1)"), Qt::LeftButton);
  ASSERT_EQ(l.Opened().size(), 1u);
  EXPECT_EQ(l.Opened()[0], S(l.Find<QLabel>("lblCredits(1)")->toolTip()));
}

TEST(FormMain, LayoutIsTidyWithAndWithoutThePicture) {
  if (vorn::test::UnderWine()) GTEST_SKIP() << "Wine draws MS Sans Serif with a wider font of its own, so captions measure otherwise";
  TempDir dir;
  MakeEmulator(dir);
  Picture(dir, "shots/SFEXJ.jpg", Qt::red);
  Launcher l(dir);
  l.store.Set("Settings", "Log", "1");  // every control on show
  l.window.Startup();
  l.window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&l.window));
  {
    SCOPED_TRACE("with the picture");
    EXPECT_TRUE(l.Find<QLabel>("Image1")->isVisible());
    test::ExpectTidyLayout(l.window);
  }
  l.Select(2);
  {
    SCOPED_TRACE("without the picture");
    EXPECT_FALSE(l.Find<QLabel>("Image1")->isVisible());
    test::ExpectTidyLayout(l.window);
  }
}

// Sends a key as a keyboard would: its code and the text it types.
void Type(QWidget* w, Qt::Key key, const QString& text) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QApplication::sendEvent(w, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QApplication::sendEvent(w, &release);
}

TEST(FormMain, TitleInitialSearchesWhileTheListIsOpenAndAccentedInitialsSearch) {
  TempDir dir;
  MakeEmulator(dir);
  // The game list file is single-byte text: 0xC9 is "É".
  WriteBytes(dir / "gamelist.txt", "27 \xC9" "clair Fighters|eclair\r\n28 Zed|zed\r\n");
  for (bool open : {false, true}) {
    SCOPED_TRACE(open ? "list dropped open" : "list closed");
    Launcher l(dir);
    l.window.Startup();
    l.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&l.window));
    QComboBox* games = l.Games();
    ASSERT_EQ(games->itemText(26), QStringLiteral("27 \u00C9clair Fighters"));
    games->setCurrentIndex(10);  // "11 Strider 2 (USA)"
    if (open) {
      games->showPopup();
      ASSERT_TRUE(test::WaitFor([&] { return games->view()->isVisible(); }));
    }
    QWidget* target = open ? static_cast<QWidget*>(games->view()) : games;
    Type(target, Qt::Key_S, QStringLiteral("s"));
    EXPECT_EQ(games->currentText(), QStringLiteral("15 Sonic Wings Limited (JP)"));
    Type(target, Qt::Key_Eacute, QStringLiteral("\u00E9"));  // lower case finds the capital
    EXPECT_EQ(games->currentText(), QStringLiteral("27 \u00C9clair Fighters"));
    if (open) games->hidePopup();
  }
}

// In the opened list an initial moves the highlighted row, and Enter closes
// the list on it without launching; "Play" comes with the next Enter.
TEST(FormMain, EnterInTheOpenedListChoosesTheHighlightedGameAndLaunchesNothing) {
  TempDir dir;
  MakeEmulator(dir);
  Launcher l(dir);
  l.window.Startup();
  l.window.show();
  l.window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&l.window));
  QComboBox* games = l.Games();
  games->setCurrentIndex(10);  // "11 Strider 2 (USA)"
  games->setFocus();
  QTest::keyClick(games, Qt::Key_Down, Qt::AltModifier);
  ASSERT_TRUE(test::WaitFor([&] { return games->view()->isVisible(); }));
  QTest::keyClick(games->view(), Qt::Key_S);
  EXPECT_EQ(games->view()->currentIndex().row(), 14);  // "15 Sonic Wings Limited (JP)"
  QTest::keyClick(games->view(), Qt::Key_Return);
  EXPECT_TRUE(test::WaitFor([&] { return !games->view()->isVisible(); }));
  EXPECT_EQ(games->currentText(), QStringLiteral("15 Sonic Wings Limited (JP)"));
  EXPECT_FALSE(std::filesystem::exists(dir / "VornFE.bat"));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  ASSERT_TRUE(std::filesystem::exists(dir / "VornFE.bat"));
  EXPECT_NE(test::ReadBytes(dir / "VornFE.bat").find("\" 15 "), std::string::npos);
}

TEST(FormMain, DroppedOpenListIsAbout300PixelsTall) {
  TempDir dir;
  MakeEmulator(dir);
  Launcher l(dir);
  l.window.Startup();
  l.window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&l.window));
  QComboBox* games = l.Games();
  ASSERT_EQ(games->count(), 26);
  games->showPopup();
  QWidget* popup = games->view()->window();
  ASSERT_TRUE(test::WaitFor([&] { return popup->isVisible(); }));
  const int row = games->view()->sizeHintForRow(0);
  EXPECT_LE(popup->height(), 300 + 8) << "rows of " << row;
  EXPECT_GE(popup->height(), 300 - row - 8) << "rows of " << row;
  games->hidePopup();
}

// A game handed over by a second start is selected and launched as "Play"
// would, and answered with what came of it: one the list does not hold is
// refused and changes nothing; one whose emulator cannot start is refused
// with the reason; one that starts is taken.
TEST(FormMain, AGameHandedOverIsSelectedAndLaunchedAsByPlay) {
  TempDir dir;
  MakeEmulator(dir, 651264);  // no program that can run
  Launcher l(dir);
  l.window.Startup();
  HandOverReply refused = l.window.TakeHandOver({HandOverRequest::LaunchGame, 999});
  EXPECT_FALSE(refused.taken);
  EXPECT_EQ(refused.detail, "Game 999 is not in the game list of " + dir.App());
  EXPECT_EQ(l.Games()->currentIndex(), 0);

  HandOverReply failed = l.window.TakeHandOver({HandOverRequest::LaunchGame, 3});
  EXPECT_FALSE(failed.taken);
  EXPECT_EQ(failed.detail.rfind("ERROR", 0), 0u) << failed.detail;
  EXPECT_EQ(l.window.SelectedGameText(), "3 Street Fighter EX (JP 961130)");
  EXPECT_NE(test::ReadBytes(dir / "VornFE.bat").find("\" 3 "), std::string::npos);
  EXPECT_TRUE(l.window.TakeHandOver({}).taken);  // only forward
#ifndef _WIN32
  // A program of the same length that runs.
  WriteBytes(dir / "Vorn.exe", "#!/bin/sh\nexit 0\n");
  std::filesystem::resize_file(test::Native(dir / "Vorn.exe"), 651264);
  std::filesystem::permissions(test::Native(dir / "Vorn.exe"), std::filesystem::perms::owner_all);
  std::filesystem::remove(test::Native(dir / "VornFE.bat"));
  l.Games()->setCurrentIndex(0);
  HandOverReply taken = l.window.TakeHandOver({HandOverRequest::LaunchGame, 11});
  EXPECT_TRUE(taken.taken) << taken.detail;
  EXPECT_EQ(taken.detail, l.window.SelectedGameText());
  EXPECT_EQ(taken.detail.rfind("11 ", 0), 0u) << taken.detail;
  EXPECT_NE(test::ReadBytes(dir / "VornFE.bat").find("\" 11 "), std::string::npos);
#endif
}

// The opened list is as wide as its longest title needs, so regional
// versions can be told apart, but no wider than the screen; the closed box
// keeps its size.
TEST(FormMain, TheOpenedListShowsWholeTitles) {
  const struct {
    const char* what;
    std::string extra;  // a gamelist.txt line
    std::string longest;
  } cases[] = {
      {"release 1.02", "", "33 Magical Date EX - sotsugyou kokuhaku daisakusen (JP 2.01J)"},
      {"a title wider than the screen", "72 " + std::string(400, 'W') + "|w", "72 " + std::string(400, 'W')},
  };
  for (const auto& c : cases) {
    TempDir dir;
    MakeEmulator(dir, 651264);
    if (!c.extra.empty()) WriteBytes(dir / "gamelist.txt", c.extra + "\r\n");
    Launcher l(dir);
    QComboBox* games = l.Games();
    const int closedWidth = games->width();
    l.window.Startup();
    l.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&l.window));
    games->showPopup();
    QWidget* popup = games->view()->window();
    ASSERT_TRUE(test::WaitFor([&] { return popup->isVisible(); })) << c.what;
    const int needed = games->view()->fontMetrics().horizontalAdvance(Q(c.longest));
    const int screen = games->screen()->availableGeometry().width();
    EXPECT_GE(games->view()->viewport()->width(), std::min(needed, screen - 40)) << c.what;
    EXPECT_LE(popup->width(), screen) << c.what;
    EXPECT_GE(popup->geometry().left(), games->screen()->availableGeometry().left()) << c.what;
    EXPECT_LE(popup->geometry().right(), games->screen()->availableGeometry().right()) << c.what;
    games->hidePopup();
    EXPECT_EQ(games->width(), closedWidth) << c.what;
  }
}

TEST(FormMain, OnlyALeftClickOnThePictureOrACreditCounts) {
  struct Case {
    const char* what;
    Qt::MouseButton button;
    bool releasedOver;
    bool counts;
  } cases[] = {
      {"left click", Qt::LeftButton, true, true},
      {"right click", Qt::RightButton, true, false},
      {"middle click", Qt::MiddleButton, true, false},
      {"left press dragged off", Qt::LeftButton, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    MakeEmulator(dir);
    Picture(dir, "shots/SFEXJ.jpg", Qt::red);
    Launcher l(dir);
    l.window.Startup();
    l.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&l.window));
    for (const char* name : {"Image1", "lblCredits(0)", "lblCredits(1)"}) {
      auto* w = l.Find<QWidget>(name);
      const QPoint inside = w->rect().center();
      QTest::mousePress(w, c.button, {}, inside);
      QTest::mouseRelease(w, c.button, {}, c.releasedOver ? inside : QPoint(-5, -5));
    }
    EXPECT_EQ(std::filesystem::exists(dir / "VornFE.bat"), c.counts);
    EXPECT_EQ(l.Opened().size(), c.counts ? 2u : 0u);
  }
}

TEST(FormMain, RefillThatEmptiesTheListClearsThePreviewAndStartsNothing) {
  TempDir dir;
  MakeEmulator(dir);
  Picture(dir, "shots/SFEX/a.jpg", Qt::red);
  Picture(dir, "shots/SFEX/b.jpg", Qt::green);
  Launcher l(dir);
  l.store.Set("Settings", "LastUsedVersion", "0.9");
  l.store.Set("Settings", "LastUsedGame", "1");
  l.window.Startup();
  l.Loader()->Wait();
  const int tall = l.window.height();
  ASSERT_TRUE(l.Find<QTimer>("tmrImages")->isActive());
  ASSERT_FALSE(l.Find<QLabel>("Image1")->pixmap().isNull());

  // Setup turns "List Only Available Roms" on over a roms folder with no archives.
  OnDialog("formConfig", [](QDialog* d) {
    d->findChild<QCheckBox*>(QStringLiteral("Check2"))->setChecked(true);
    d->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
  });
  l.Action("mnuOptionsSetup")->trigger();
  l.Loader()->Wait();
  ASSERT_EQ(l.Games()->count(), 0);
  EXPECT_FALSE(l.Find<QTimer>("tmrImages")->isActive());
  EXPECT_TRUE(l.Find<QLabel>("Image1")->pixmap().isNull());
  EXPECT_EQ(l.window.height(), tall - 216);
  EXPECT_EQ(l.window.CurrentPicturePath(), "");
  // The empty box says why, and its tooltip which folder was searched.
  EXPECT_EQ(S(l.Games()->placeholderText()), "No rom archive found (\"List Only Available Roms\" is on)");
  // The roms folder as the options file names it: its short form where there is one.
  std::string tip = S(l.Games()->toolTip());
  std::string expected = "No rom archive found in " + platform::ShortPath(dir.App() + emu::kRomsFolder) +
                         platform::Separator() +
                         " and \"List Only Available Roms\" is on (Options > Setup...), so no game is listed.";
#ifdef _WIN32
  // Windows names one folder in any case; Wine's short names come back in lower case.
  tip = S(Q(tip).toLower());
  expected = S(Q(expected).toLower());
#endif
  EXPECT_EQ(tip, expected);

  QTest::mouseClick(l.Find<QLabel>("Image1"), Qt::LeftButton);
  EXPECT_FALSE(std::filesystem::exists(dir / "VornFE.bat"));
}

}  // namespace
}  // namespace vorn

namespace vorn {
namespace {

// "&Video Setup..." (F2) opens the Glide dialog while "Glide" is selected,
// even when its plug-in is missing and the button disabled, and the D3D/OGL
// dialog otherwise; either works on the selected game's files.
TEST(FormMain, VideoSetupOpensTheDialogOfTheSelectedRenderer) {
  TempDir dir;
  MakeEmulator(dir);
  std::filesystem::create_directories(dir / "cfg");
  Launcher l(dir);
  l.store.Set("Settings", "LastUsedRenderer", "2");
  l.window.Startup();
  ASSERT_TRUE(l.Find<QPushButton>("Option3")->isChecked());
  ASSERT_FALSE(l.Find<QPushButton>("Option3")->isEnabled());
  ASSERT_TRUE(l.Find<QPushButton>("chkGameSetting")->isChecked());
  QAction* video = l.Action("mnuOptionsVideo");
  EXPECT_EQ(video->shortcut(), QKeySequence(Qt::Key_F2));
  const std::string game = S(l.Games()->currentText());

  auto acceptIn = [](const char* name) {
    OnDialog(name, [](QDialog* d) { d->findChild<QPushButton*>(QStringLiteral("Command1"))->click(); });
  };
  acceptIn("formGlide");
  video->trigger();
  EXPECT_TRUE(std::filesystem::exists(dir / "glide_renderer.cfg"));
  EXPECT_EQ(test::ReadBytes(dir / ("cfg/" + game + "_glide_renderer.cfg")), test::ReadBytes(dir / "glide_renderer.cfg"));
  EXPECT_FALSE(std::filesystem::exists(dir / "renderer.cfg"));

  l.Find<QPushButton>("Option1")->setEnabled(true);
  l.Find<QPushButton>("Option1")->click();
  acceptIn("formVideo");
  video->trigger();
  EXPECT_TRUE(std::filesystem::exists(dir / "renderer.cfg"));
  EXPECT_EQ(test::ReadBytes(dir / ("cfg/" + game + "_renderer.cfg")), test::ReadBytes(dir / "renderer.cfg"));
}

}  // namespace
}  // namespace vorn
