// The arcade window against a host of its own: what keys, the mouse and the
// clock do to the list, the collections and what is on show.
#include "arcade/formarcade_qt.h"

#include <QApplication>
#include <QImage>
#include <QPaintEvent>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "common/qtext_qt.h"
#include "formkit/form_test_util.h"
#include "formkit/picture_loader_qt.h"
#include "testutil.h"

namespace vorn {
namespace {

using namespace std::chrono_literals;

// A host whose "All games" is `all` and whose favourites are a set.
class FakeHost : public ArcadeHost {
 public:
  std::vector<std::string> all = {"1 Tekken", "2 Soul Edge", "3 Air Gallet", "4 Street Fighter",
                                  "5 tetris", "6 Bloody Roar", "7 Star Gladiator"};
  int selected = 0;  // in the shown list
  Collection collection = Collection::All;
  std::set<std::string> favourites;
  std::map<std::string, std::string> pictures;  // text -> file
  int plays = 0, leaves = 0, undos = 0;
  bool canUndo = false;
  bool kiosk = false;
  std::string reason = "No favourites yet.";
  std::optional<Running> running;

  std::vector<std::string> GameTexts() const override {
    if (collection == Collection::All) return all;
    std::vector<std::string> shown;
    for (const auto& t : all)
      if (favourites.count(t)) shown.push_back(t);
    return shown;
  }
  int SelectedGame() const override { return selected; }
  void SelectGame(int index) override { selected = index; }
  Pictures PicturesOf(int index) const override {
    Pictures p;
    const auto found = pictures.find(GameTexts()[static_cast<std::size_t>(index)]);
    if (found != pictures.end()) p.choices.push_back(found->second);
    return p;
  }
  std::string ReleaseLine() const override { return "Release 1.02"; }
  void Play() override { ++plays; }
  MenuState Menu() const override { return {}; }
  void ChooseRenderer(Renderer) override {}
  void SetGameSetting(bool) override {}
  void Leave() override { ++leaves; }
  void Quit() override {}
  Collection CurrentCollection() const override { return collection; }
  void ShowCollection(Collection c) override {
    const std::vector<std::string> before = GameTexts();
    const std::string was = selected >= 0 && selected < static_cast<int>(before.size()) ? before[selected] : "";
    collection = c;
    const std::vector<std::string> now = GameTexts();
    const auto at = std::find(now.begin(), now.end(), was);
    selected = at != now.end() ? static_cast<int>(at - now.begin()) : (now.empty() ? -1 : 0);
  }
  bool IsFavourite(int index) const override { return favourites.count(GameTexts()[static_cast<std::size_t>(index)]) > 0; }
  void ToggleFavourite(int index) override {
    const std::string text = GameTexts()[static_cast<std::size_t>(index)];
    if (!favourites.erase(text)) favourites.insert(text);
  }
  PlayStats StatsOf(int) const override { return {}; }
  std::string EmptyListReason() const override { return GameTexts().empty() ? reason : ""; }
  bool Kiosk() const override { return kiosk; }
  std::optional<Running> RunningGame() const override { return running; }
  std::string EndGameHint() const override { return "Back + Start (held)  End game"; }
  bool CanUndoSettings() const override { return canUndo; }
  std::string UndoSettings() override {
    ++undos;
    return "Restored vorn.cfg.";
  }
};

struct Arcade {
  explicit Arcade(QSize size = {1280, 1024}) : form(host) {
    form.resize(size);
    form.show();
    QApplication::setActiveWindow(&form);
    form.Open(nullptr);
    active = QTest::qWaitForWindowActive(&form);
  }
  void Key(Qt::Key key) { QTest::keyClick(&form, key); }
  FakeHost host;
  FormArcade form;
  bool active = false;
};

TEST(ArcadeWindow, KeysSwitchCollectionsAndMarkFavourites) {
  Arcade a;
  ASSERT_TRUE(a.active);
  a.host.selected = 3;  // "4 Street Fighter"
  a.form.Refresh();
  a.Key(Qt::Key_Insert);
  EXPECT_EQ(a.host.favourites, std::set<std::string>{"4 Street Fighter"});
  a.Key(Qt::Key_Tab);  // the focus stays: Tab is the collection key here
  EXPECT_EQ(a.host.collection, Collection::Favourites);
  EXPECT_EQ(a.host.selected, 0);
  EXPECT_EQ(QApplication::focusWidget(), &a.form);

  // The menu marks and unmarks too; unmarking the only favourite empties the list.
  a.Key(Qt::Key_F10);
  ASSERT_TRUE(a.form.MenuOpen());
  const auto& rows = a.form.MenuShown();
  const auto favourite = std::find_if(rows.begin(), rows.end(), [](const MenuRow& r) { return r.command == MenuCommand::Favourite; });
  ASSERT_NE(favourite, rows.end());
  EXPECT_EQ(favourite->text, "Remove from Favourites");
  EXPECT_FALSE(std::any_of(rows.begin(), rows.end(), [](const MenuRow& r) { return r.command == MenuCommand::UndoSettings; }));
  for (int i = 0; i < favourite - rows.begin(); ++i) a.Key(Qt::Key_Down);
  a.Key(Qt::Key_Return);
  EXPECT_TRUE(a.host.favourites.empty());
  a.Key(Qt::Key_Escape);
  EXPECT_FALSE(a.form.MenuOpen());
  // Through recently played back to all games; the Y and X buttons are the same actions.
  a.form.Act(PadAction::Collection);
  EXPECT_EQ(a.host.collection, Collection::Recent);
  a.form.Act(PadAction::Collection);
  EXPECT_EQ(a.host.collection, Collection::All);
  a.form.Act(PadAction::Favourite);
  EXPECT_EQ(a.host.favourites.size(), 1u);
  EXPECT_EQ(a.host.leaves, 0);
}

TEST(ArcadeWindow, MenuUndoesTheLastSettingsChangeAndSaysSo) {
  Arcade a;
  a.host.canUndo = true;
  a.Key(Qt::Key_F10);
  const auto& rows = a.form.MenuShown();
  const auto undo = std::find_if(rows.begin(), rows.end(), [](const MenuRow& r) { return r.command == MenuCommand::UndoSettings; });
  ASSERT_NE(undo, rows.end());
  EXPECT_EQ(undo->text, "Undo last settings change");
  for (int i = 0; i < undo - rows.begin(); ++i) a.Key(Qt::Key_Down);
  a.Key(Qt::Key_Return);
  EXPECT_EQ(a.host.undos, 1);
  EXPECT_FALSE(a.form.MenuOpen());
  ASSERT_TRUE(a.form.MessageShown());
  EXPECT_EQ(a.form.MessageLines().join(QLatin1Char('\n')), QStringLiteral("Restored vorn.cfg."));
}

TEST(ArcadeWindow, LongMessageOpensOnItsErrorAndScrolls) {
  Arcade a({1920, 1080});
  QString text;
  for (int i = 1; i <= 40; ++i) text += QStringLiteral("Loading part %1 of the rom set\n").arg(i);
  text += QStringLiteral("ERROR: rom set souledge not found\n");
  a.form.ShowMessage(QStringLiteral("Vorn Front-End"), text);
  const int lines = static_cast<int>(a.form.MessageLines().size());
  ASSERT_EQ(lines, 41);
  const int visible = a.form.MessageVisible();
  ASSERT_LT(visible, lines);
  EXPECT_EQ(a.form.MessageFirst(), lines - visible) << "the ERROR line is on the last page";
  a.Key(Qt::Key_Down);  // already at the end
  EXPECT_EQ(a.form.MessageFirst(), lines - visible);
  a.Key(Qt::Key_Up);
  EXPECT_EQ(a.form.MessageFirst(), lines - visible - 1);
  a.form.Act(PadAction::PageUp);
  EXPECT_EQ(a.form.MessageFirst(), std::max(0, lines - visible - 1 - (visible - 1)));
  EXPECT_EQ(a.host.selected, 0) << "scrolling the message moved the list";
  a.form.Act(PadAction::Play);
  EXPECT_FALSE(a.form.MessageShown());
}

TEST(ArcadeWindow, MouseSelectsPlaysAndLeaves) {
  Arcade a;
  a.host.selected = 3;
  a.form.Refresh();
  const QRect row = a.form.RowOf(5);
  ASSERT_FALSE(row.isEmpty());
  QTest::mouseClick(&a.form, Qt::LeftButton, {}, row.center());
  EXPECT_EQ(a.host.selected, 5);
  EXPECT_EQ(a.host.plays, 0);
  QTest::mouseDClick(&a.form, Qt::LeftButton, {}, a.form.RowOf(5).center());
  EXPECT_EQ(a.host.plays, 1);

  // The wheel: a notch away goes up, two towards the user down.
  auto wheel = [&](int delta) {
    QWheelEvent e(QPointF(row.center()), QPointF(a.form.mapToGlobal(row.center())), {}, QPoint(0, delta), Qt::NoButton, {},
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(&a.form, &e);
  };
  wheel(120);
  EXPECT_EQ(a.host.selected, 4);
  wheel(-240);
  EXPECT_EQ(a.host.selected, 6);
  wheel(60);  // half a notch does nothing yet
  EXPECT_EQ(a.host.selected, 6);
  wheel(60);
  EXPECT_EQ(a.host.selected, 5);

  // Right button leaves, as does the mouse's back button.
  QTest::mouseClick(&a.form, Qt::RightButton, {}, row.center());
  EXPECT_EQ(a.host.leaves, 1);
  QTest::mouseClick(&a.form, Qt::BackButton, {}, row.center());
  EXPECT_EQ(a.host.leaves, 2);
}

TEST(ArcadeWindow, CursorShowsWhileTheMouseMovesAndHidesWhenStill) {
  Arcade a;
  EXPECT_EQ(a.form.cursor().shape(), Qt::BlankCursor);
  QTest::mouseMove(&a.form, QPoint(100, 100));
  QTest::mouseMove(&a.form, QPoint(140, 120));
  EXPECT_EQ(a.form.cursor().shape(), Qt::ArrowCursor);
  QTest::qWait(2000);
  QTest::mouseMove(&a.form, QPoint(150, 130));  // moving again keeps it
  QTest::qWait(2000);
  EXPECT_EQ(a.form.cursor().shape(), Qt::ArrowCursor);
  EXPECT_TRUE(test::WaitFor([&] { return a.form.cursor().shape() == Qt::BlankCursor; }, 2000));
}

TEST(ArcadeWindow, ScreensaverComesWhenIdleAndTheWakingInputDoesNothingElse) {
  Arcade a;
  a.host.selected = 2;
  a.form.Refresh();
  a.form.SetIdleTime(150ms);
  ASSERT_TRUE(test::WaitFor([&] { return a.form.ScreensaverOn(); }, 3000));
  for (auto wake : std::vector<std::function<void()>>{
           [&] { a.Key(Qt::Key_Down); },
           [&] { a.form.Act(PadAction::Play); },
           [&] { QTest::mouseClick(&a.form, Qt::LeftButton, {}, a.form.RowOf(2).center()); },
           [&] { a.Key(Qt::Key_S); },
       }) {
    ASSERT_TRUE(test::WaitFor([&] { return a.form.ScreensaverOn(); }, 3000));
    wake();
    EXPECT_FALSE(a.form.ScreensaverOn());
    EXPECT_EQ(a.host.selected, 2);
    EXPECT_EQ(a.host.plays, 0);
  }
  // Input keeps it away; zero turns it off.
  for (int i = 0; i < 4; ++i) {
    QTest::qWait(80);
    a.Key(Qt::Key_Up);
    a.Key(Qt::Key_Down);
  }
  EXPECT_FALSE(a.form.ScreensaverOn());
  a.form.SetIdleTime(0ms);
  QTest::qWait(400);
  EXPECT_FALSE(a.form.ScreensaverOn());
}

TEST(ArcadeWindow, ResumeTakesTheFocusBack) {
  Arcade a;
  QWidget other;
  other.show();
  QApplication::setActiveWindow(&other);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
  a.form.Resume();
  EXPECT_TRUE(QTest::qWaitForWindowActive(&a.form));
  EXPECT_EQ(QApplication::focusWidget(), &a.form);
  a.form.hide();
  a.form.Resume();  // a hidden browser stays hidden
  EXPECT_FALSE(a.form.isVisible());
}

TEST(ArcadeWindow, PicturesKeepTheirShape) {
  test::TempDir dir;
  struct Case {
    const char* what;
    QSize size;
  } cases[] = {{"vertical", {240, 320}}, {"wide", {1920, 1080}}, {"square", {300, 300}}};
  Arcade a;
  // Games 2 to 4: the first is on show already.
  for (int i = 0; i < 3; ++i) {
    const std::string path = dir / (std::to_string(i) + ".png");
    QImage image(cases[i].size, QImage::Format_RGB32);
    image.fill(Qt::green);
    ASSERT_TRUE(image.save(Q(path)));
    a.host.pictures[a.host.all[static_cast<std::size_t>(i + 1)]] = path;
  }
  for (int i = 0; i < 3; ++i) {
    a.host.selected = i + 1;
    a.form.Refresh();
    ASSERT_TRUE(test::WaitFor([&] { return !a.form.PictureShownAt().isEmpty(); })) << cases[i].what;
    const QRect shown = a.form.PictureShownAt();
    const double want = double(cases[i].size.width()) / cases[i].size.height();
    EXPECT_NEAR(double(shown.width()) / shown.height(), want, 0.02) << cases[i].what;
    // The shown picture fills its box one way: no taller or wider than it.
    const QImage drawn = a.form.grab().toImage();
    EXPECT_EQ(drawn.pixelColor(shown.center()), QColor(Qt::green)) << cases[i].what;
    EXPECT_NE(drawn.pixelColor(shown.left() - 2, shown.center().y()), QColor(Qt::green)) << cases[i].what;
    EXPECT_NE(drawn.pixelColor(shown.center().x(), shown.bottom() + 2), QColor(Qt::green)) << cases[i].what;
  }
}

// A move repaints the list and the picture with its caption, not the hint
// line along the bottom nor the rest of the screen.
TEST(ArcadeWindow, AMoveRepaintsOnlyWhatChanged) {
  Arcade a;
  struct Painted : QObject {
    QRegion region;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Paint) region += static_cast<QPaintEvent*>(e)->region();
      return false;
    }
  } painted;
  a.form.installEventFilter(&painted);
  // After a whole paint is over, only the move's.
  a.form.update();
  ASSERT_TRUE(test::WaitFor([&] { return painted.region.contains(a.form.rect()); }));
  QTest::qWait(200);
  painted.region = QRegion();
  a.Key(Qt::Key_Down);
  ASSERT_TRUE(test::WaitFor([&] { return !painted.region.isEmpty(); }));
  // The hint line: the bottom 7 % of the screen.
  const QRect hint(0, a.form.height() * 94 / 100, a.form.width(), a.form.height() * 6 / 100);
  auto rects = [&] {
    std::string text;
    for (const QRect& r : painted.region)
      text += " " + std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
              std::to_string(r.height());
    return text;
  };
  EXPECT_FALSE(painted.region.intersects(hint)) << "the hint line was repainted:" << rects();
  EXPECT_TRUE(painted.region.contains(a.form.RowOf(1)));
  EXPECT_LT(painted.region.boundingRect().height(), a.form.height());
}

// The list is drawn ahead for the next moves: what changed since (a mark on
// a row, the list itself) shows when the move comes, as a window drawing
// afresh shows it.
TEST(ArcadeWindow, AListDrawnAheadShowsWhatChangedSince) {
  Arcade a;
  a.Key(Qt::Key_Down);
  QTest::qWait(200);  // the lists for games 1 and 3 are drawn now
  a.host.favourites = {a.host.all[0], a.host.all[4]};
  a.Key(Qt::Key_Down);
  a.host.all[5] = "6 Bloody Roar 2";
  a.Key(Qt::Key_Up);
  a.Key(Qt::Key_Down);
  Arcade fresh;
  fresh.host.all = a.host.all;
  fresh.host.favourites = a.host.favourites;
  fresh.host.selected = a.host.selected;
  fresh.form.Refresh();
  EXPECT_EQ(a.form.grab().toImage(), fresh.form.grab().toImage());
}

TEST(ArcadeWindow, HeldMovesStopAtTheEndsAndAPressGoesRound) {
  Arcade a;
  const int last = static_cast<int>(a.host.all.size()) - 1;
  a.host.selected = last - 1;
  a.form.Refresh();
  a.form.Act(PadAction::Down, true);
  a.form.Act(PadAction::Down, true);
  EXPECT_EQ(a.host.selected, last) << "held: it stops at the last game";
  a.form.Act(PadAction::Down);
  EXPECT_EQ(a.host.selected, 0) << "a fresh press goes round";
  a.form.Act(PadAction::Up);
  EXPECT_EQ(a.host.selected, last);
  QTest::keyClick(&a.form, Qt::Key_Down);
  EXPECT_EQ(a.host.selected, 0);
}

TEST(ArcadeWindow, KioskOffersNoWayOutButTheKeyboards) {
  Arcade a;
  a.host.kiosk = true;
  a.host.canUndo = true;
  a.Key(Qt::Key_Escape);
  a.form.Act(PadAction::Back);
  QTest::mouseClick(&a.form, Qt::RightButton, {}, a.form.RowOf(0).center());
  EXPECT_EQ(a.host.leaves, 0);
  EXPECT_TRUE(a.form.isVisible());
  a.form.Act(PadAction::Menu);
  ASSERT_TRUE(a.form.MenuOpen());
  for (const MenuRow& r : a.form.MenuShown())
    for (MenuCommand hidden : {MenuCommand::UndoSettings, MenuCommand::Leave, MenuCommand::Quit})
      EXPECT_NE(r.command, hidden) << r.text;
  a.form.Act(PadAction::Back);  // Back still closes the menu
  EXPECT_FALSE(a.form.MenuOpen());
  QTest::keyClick(&a.form, Qt::Key_F11, Qt::ControlModifier);
  EXPECT_EQ(a.host.leaves, 1);
}

TEST(ArcadeWindow, AnEmptyListSaysWhyAsSoonAsTheReasonIsKnown) {
  Arcade a;
  a.host.collection = Collection::Favourites;  // none: empty
  a.host.reason = "";  // not known yet (the list is still being read)
  a.form.Refresh();
  const QImage before = a.form.grab().toImage();
  a.host.reason = "The game list for /games/ is empty.";
  a.form.Refresh();  // the list is as empty as before
  const QImage after = a.form.grab().toImage();
  const QRect list = a.form.rect().adjusted(a.form.width() / 2, 0, 0, -a.form.height() / 10);
  EXPECT_NE(before.copy(list), after.copy(list)) << "the reason is drawn";
}

// Saves what a person would see when VORNFE_SHOTS names a folder.
void Shot(QWidget* w, const QString& name) {
  if (const char* folder = std::getenv("VORNFE_SHOTS")) w->grab().save(QString::fromUtf8(folder) + QLatin1Char('/') + name);
}

TEST(ArcadeWindow, WhileAGameRunsItsPanelCoversTheBrowserAndOnlyMessagesTakeThePad) {
  for (QSize size : {QSize(1920, 1080), QSize(3840, 2160)}) {
    Arcade a(size);
    ASSERT_TRUE(a.active);
    a.form.resize(size);  // larger than the offscreen screen it covers
    a.host.selected = 3;
    a.form.Refresh();
    const QImage browsing = a.form.grab().toImage();
    a.host.running = ArcadeHost::Running{"4 Street Fighter EX Plus (US 970407)", 754,
                                         "hold Back + Start for 1 s to end the game"};
    a.form.Refresh();
    const QImage running = a.form.grab().toImage();
    Shot(&a.form, QStringLiteral("arcade-running-%1.png").arg(size.height()));
    // The browser is dimmed under the panel: the hint line along the bottom too.
    const QPoint hint(size.width() / 100, size.height() - 3 * size.height() / 100);
    EXPECT_LT(running.pixelColor(hint).lightness(), browsing.pixelColor(hint).lightness());

    // The pad, the keys and the mouse are the game's: nothing moves, nothing starts.
    a.Key(Qt::Key_Down);
    a.Key(Qt::Key_Return);
    a.form.Act(PadAction::Menu);
    EXPECT_EQ(a.host.selected, 3);
    EXPECT_EQ(a.host.plays, 0);
    EXPECT_FALSE(a.form.MenuOpen());
    EXPECT_EQ(a.host.leaves, 0);

    // Messages that come meanwhile are read in turn, none lost, and closed with the pad.
    a.form.ShowMessage(QStringLiteral("Vorn Front-End"), QStringLiteral("ERROR: the first"));
    a.form.ShowMessage(QStringLiteral("Vorn Front-End"), QStringLiteral("ERROR: the second"));
    Shot(&a.form, QStringLiteral("arcade-message-%1.png").arg(size.height()));
    ASSERT_TRUE(a.form.MessageShown());
    EXPECT_EQ(a.form.MessageLines().join(QLatin1Char(' ')), QStringLiteral("ERROR: the first"));
    a.form.Act(PadAction::Play);
    ASSERT_TRUE(a.form.MessageShown());
    EXPECT_EQ(a.form.MessageLines().join(QLatin1Char(' ')), QStringLiteral("ERROR: the second"));
    a.form.Act(PadAction::Back);
    EXPECT_FALSE(a.form.MessageShown());
    EXPECT_EQ(a.host.plays, 0);
    EXPECT_EQ(a.host.leaves, 0);

    // The game has ended: the browser is back with the pad.
    a.host.running.reset();
    a.form.Refresh();
    EXPECT_EQ(a.form.grab().toImage().pixelColor(hint), browsing.pixelColor(hint)) << size.height();
    a.Key(Qt::Key_Down);
    EXPECT_EQ(a.host.selected, 4);
  }
}

}  // namespace
}  // namespace vorn
