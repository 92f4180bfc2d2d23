#include "background/formbezel_qt.h"

#include <QAction>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <vector>

#include "common/qtext_qt.h"
#include "formkit/fake_desktop.h"
#include "formkit/form_test_util.h"
#include "formkit/layout_check.h"
#include "testutil.h"

namespace vorn {
namespace {

using platform::NativeWindow;
using platform::WindowRect;
using test::Find;

// Hosting that records the calls; the emulator's window "opens" when a test says.
class FakeHosting : public platform::WindowHosting {
 public:
  std::optional<NativeWindow> open;  // the window a search finds
  bool adoptSucceeds = true;
  int searches = 0;
  std::vector<platform::WindowTitle> titles;
  struct Adoption {
    NativeWindow window, host;
    WindowRect place;
  };
  std::vector<Adoption> adoptions;
  std::vector<NativeWindow> released;

  platform::WindowDecorations Decorations() override { return {true, 4, 19}; }
  std::optional<NativeWindow> FindTopLevel(const platform::WindowTitle& title) override {
    ++searches;
    titles.push_back(title);
    return open;
  }
  bool Adopt(NativeWindow window, NativeWindow host, const WindowRect& place) override {
    adoptions.push_back({window, host, place});
    return adoptSucceeds;
  }
  void Release(NativeWindow window) override { released.push_back(window); }
};

QRect BoxOf(const QWidget& form, int width, int height) {
  return {(form.width() - width) / 2, (form.height() - (height - 8)) / 2, width, height - 8};
}

struct Bezel {
  explicit Bezel(FormBezel::Game game = {"20 Soul Edge (JP) Ver. C", ""}) : game(std::move(game)) {}
  std::unique_ptr<FormBezel> Open() {
    return std::make_unique<FormBezel>(game, store, desktop, hosting);
  }
  FormBezel::Game game;
  MemorySettingsStore store;
  test::FakeDesktop desktop;
  FakeHosting hosting;
};

bool Ticked(const FormBezel& form, int index) { return Find<QAction>(&form, test::Indexed("mnuOptions", index))->isChecked(); }

TEST(FormBezel, OpensMaximisedBlackAtTheStoredSizeAndWritesItBack) {
  for (auto [stored, index] : {std::pair{"3", 3}, {"4", 4}, {"9", 2}, {"x", 2}}) {
    Bezel b;
    b.store.Set("BG", "Size", stored);
    auto form = b.Open();
    EXPECT_EQ(form->objectName(), QStringLiteral("formBezel"));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("VoRn"));
    EXPECT_TRUE(form->windowState() & Qt::WindowMaximized);
    EXPECT_EQ(form->palette().color(QPalette::Window), QColor(Qt::black));
    for (int i = 2; i <= 4; ++i) EXPECT_EQ(Ticked(*form, i), i == index) << stored << " entry " << i;
    EXPECT_EQ(b.store.Get("BG", "Size"), std::to_string(index));
    auto* timer = Find<QTimer>(form.get(), "Timer1");
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 500);
    const int width = HostSizeForIndex(index).width, height = HostSizeForIndex(index).height;
    EXPECT_EQ(Find<QWidget>(form.get(), "Picture1")->geometry(), BoxOf(*form, width, height));
    EXPECT_EQ(Find<QLabel>(form.get(), "Image1")->geometry(), form->rect());
  }
  // The menu: the picture entry, a separator and the three sizes.
  Bezel b;
  auto form = b.Open();
  QStringList captions;
  for (QAction* a : Find<QMenu>(form.get(), "mnuMainOptions")->actions())
    captions << (a->isSeparator() ? QStringLiteral("-") : a->text());
  EXPECT_EQ(captions, (QStringList{QStringLiteral("&Background Graphic..."), QStringLiteral("-"),
                                   QStringLiteral("640x480"), QStringLiteral("800x600"), QStringLiteral("1024x768")}));
}

TEST(FormBezel, LateWindowIsHostedOnTheNextTickAndTheTimerStops) {
  Bezel b;
  b.store.Set("Settings", "EmulatorTitle", "VoRn 2002 0.9-beta notice");
  auto form = b.Open();
  form->show();
  auto* timer = Find<QTimer>(form.get(), "Timer1");
  ASSERT_TRUE(test::WaitFor([&] { return b.hosting.searches >= 3; }, 3000));  // Load, then ticks
  EXPECT_TRUE(b.hosting.adoptions.empty());
  EXPECT_TRUE(b.hosting.titles.front().whole);
  EXPECT_EQ(b.hosting.titles.front().text, "VoRn 2002 0.9-beta notice");

  b.hosting.open = 0x4200001;
  ASSERT_TRUE(test::WaitFor([&] { return !b.hosting.adoptions.empty(); }, 700));
  const auto& a = b.hosting.adoptions.front();
  EXPECT_EQ(a.window, 0x4200001u);
  EXPECT_EQ(a.host, static_cast<NativeWindow>(Find<QWidget>(form.get(), "Picture1")->winId()));
  EXPECT_EQ(a.place, (WindowRect{-3, -23, 648, 503}));
  EXPECT_FALSE(timer->isActive());
  const int searches = b.hosting.searches;
  QTest::qWait(1200);
  EXPECT_EQ(b.hosting.searches, searches);
  EXPECT_EQ(b.hosting.adoptions.size(), 1u);
}

TEST(FormBezel, FailedAdoptionKeepsTheHandleAndRetries) {
  Bezel b;
  b.hosting.open = 7;
  b.hosting.adoptSucceeds = false;
  auto form = b.Open();
  form->show();
  ASSERT_TRUE(test::WaitFor([&] { return b.hosting.adoptions.size() >= 2; }, 2000));
  EXPECT_EQ(b.hosting.searches, 1);  // found once, the same handle kept
  EXPECT_TRUE(Find<QTimer>(form.get(), "Timer1")->isActive());
  b.hosting.adoptSucceeds = true;
  ASSERT_TRUE(test::WaitFor([&] { return !Find<QTimer>(form.get(), "Timer1")->isActive(); }, 1000));
}

TEST(FormBezel, PopUpSizeRecentresTheHostedWindowAndClicksAttachAgain) {
  Bezel b;
  b.hosting.open = 9;
  auto form = b.Open();
  form->show();
  ASSERT_EQ(b.hosting.adoptions.size(), 1u);  // hosted at Load already
  auto* image = Find<QLabel>(form.get(), "Image1");
  auto* picture = Find<QWidget>(form.get(), "Picture1");

  b.desktop.popupChoice = 3;  // "800x600"
  QTest::mouseRelease(image, Qt::RightButton, {}, QPoint(5, 6));
  EXPECT_EQ(b.desktop.popupMenuName, QStringLiteral("mnuMainOptions"));
  EXPECT_EQ(b.desktop.popupAt, image->mapToGlobal(QPoint(5, 6)));
  EXPECT_EQ(picture->geometry(), BoxOf(*form, 800, 600));
  ASSERT_EQ(b.hosting.adoptions.size(), 2u);
  EXPECT_EQ(b.hosting.adoptions.back().place, (WindowRect{-3, -23, 808, 623}));
  EXPECT_EQ(b.store.Get("BG", "Size"), "3");
  EXPECT_TRUE(Ticked(*form, 3));
  EXPECT_FALSE(Ticked(*form, 2));
  test::ExpectTidyLayout(*form, {"Picture1"});

  // A right release on the host box pops the menu too; dismissing it changes nothing.
  b.desktop.popupChoice = -1;
  b.desktop.popupMenuName.clear();
  QTest::mouseRelease(picture, Qt::RightButton, {}, QPoint(3, 3));
  EXPECT_EQ(b.desktop.popupMenuName, QStringLiteral("mnuMainOptions"));
  EXPECT_EQ(b.hosting.adoptions.size(), 2u);

  // A left click on either runs the attach step again.
  QTest::mouseClick(picture, Qt::LeftButton, {}, QPoint(3, 3));
  QTest::mouseClick(image, Qt::LeftButton, {}, QPoint(3, 3));
  EXPECT_EQ(b.hosting.adoptions.size(), 4u);
}

TEST(FormBezel, EscapeAndEveryOtherWayOfClosingReleaseTheEmulatorWindow) {
  {
    Bezel b;
    b.hosting.open = 11;
    auto form = b.Open();
    form->show();
    QTest::keyClick(form.get(), Qt::Key_Return);
    QTest::keyClick(form.get(), Qt::Key_A, Qt::ShiftModifier);
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(b.hosting.released.empty());
    QTest::keyClick(form.get(), Qt::Key_Escape, Qt::ShiftModifier);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(b.hosting.released, std::vector<NativeWindow>{11});
    EXPECT_FALSE(form->EmulatorWindow());
  }
  {
    Bezel b;
    b.hosting.open = 12;
    auto form = b.Open();
    form->show();
    form->close();
    EXPECT_EQ(b.hosting.released, std::vector<NativeWindow>{12});
  }
  {  // nothing hosted: nothing released
    Bezel b;
    auto form = b.Open();
    form->show();
    form->close();
    EXPECT_TRUE(b.hosting.released.empty());
  }
}

TEST(FormBezel, PicturePerGameFromTheStoreOrThePreviewStretchedOverTheWindow) {
  test::TempDir dir;
  QImage red(40, 30, QImage::Format_RGB32), blue(20, 20, QImage::Format_RGB32);
  red.fill(Qt::red);
  blue.fill(Qt::blue);
  ASSERT_TRUE(red.save(Q(dir / "shot.bmp")));
  ASSERT_TRUE(blue.save(Q(dir / "frame.jpg")));
  test::WriteBytes(dir / "notes.jpg", "not a picture");
  auto colour = [](const FormBezel& form) {
    auto* image = Find<QLabel>(&form, "Image1");
    const QPixmap p = image->pixmap();
    EXPECT_EQ(p.size(), image->size());  // loaded at the size shown
    return p.isNull() ? QColor() : p.toImage().pixelColor(p.width() / 2, p.height() / 2);
  };

  // No choice yet: the preview's picture; then a choice replaces it at once and is stored.
  Bezel b({"20 Soul Edge (JP) Ver. C", dir / "shot.bmp"});
  auto form = b.Open();
  EXPECT_EQ(colour(*form), QColor(Qt::red));
  b.desktop.fileAnswer = Q(dir / "frame.jpg");
  b.desktop.popupChoice = 0;
  QTest::mouseRelease(Find<QLabel>(form.get(), "Image1"), Qt::RightButton, {}, QPoint(5, 5));
  ASSERT_EQ(b.desktop.fileRequests.size(), 1u);
  EXPECT_EQ(b.desktop.fileRequests[0].first, QStringLiteral("Open Background Graphic"));
  EXPECT_EQ(b.desktop.fileRequests[0].second, QStringLiteral("Graphic Files (*.jpg *.gif *.bmp)"));
  EXPECT_GT(colour(*form).blue(), 200);
  EXPECT_EQ(b.store.Get("BG", "20 Soul Edge (JP) Ver. C"), dir / "frame.jpg");

  // A file that is no picture leaves the picture on screen and is stored all the same.
  b.desktop.fileAnswer = Q(dir / "notes.jpg");
  form->ChooseBackground();
  EXPECT_GT(colour(*form).blue(), 200);
  EXPECT_EQ(b.store.Get("BG", "20 Soul Edge (JP) Ver. C"), dir / "notes.jpg");

  // Cancelled: nothing changes.
  b.desktop.fileAnswer.clear();
  form->ChooseBackground();
  EXPECT_EQ(b.store.Get("BG", "20 Soul Edge (JP) Ver. C"), dir / "notes.jpg");

  // The next opening: the stored choice cannot be loaded, so the window is plain black;
  // another game keeps the preview's picture.
  auto again = b.Open();
  EXPECT_TRUE(Find<QLabel>(again.get(), "Image1")->pixmap().isNull());
  Bezel other({"21 Other Game", dir / "shot.bmp"});
  other.store.Set("BG", "20 Soul Edge (JP) Ver. C", dir / "frame.jpg");
  EXPECT_EQ(colour(*other.Open()), QColor(Qt::red));
  Bezel none({"22 No Shot", ""});
  EXPECT_TRUE(Find<QLabel>(none.Open().get(), "Image1")->pixmap().isNull());
}

TEST(FormBezel, LayoutIsTidyAtEachSize) {
  for (int index : {2, 3, 4}) {
    Bezel b;
    b.store.Set("BG", "Size", std::to_string(index));
    auto form = b.Open();
    form->resize(1280, 1024);
    form->show();
    EXPECT_EQ(Find<QWidget>(form.get(), "Picture1")->geometry(),
              BoxOf(*form, HostSizeForIndex(index).width, HostSizeForIndex(index).height));
    test::ExpectTidyLayout(*form, {"Picture1"});
  }
}

}  // namespace
}  // namespace vorn
