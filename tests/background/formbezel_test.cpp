#include "background/formbezel_qt.h"

#include <QAction>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <set>
#include <vector>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

#include "common/qtext_qt.h"
#include "formkit/fake_desktop.h"
#include "formkit/form_test_util.h"
#include "formkit/picture_loader_qt.h"
#include "formkit/layout_check.h"
#include "testutil.h"

namespace vorn {
namespace {

using platform::NativeWindow;
using platform::WindowRect;
using test::Find;

// X11 reports shown windows on a descriptor; Windows calls from the message loop.
#ifdef _WIN32
constexpr bool kDescriptorNotices = false;
#else
constexpr bool kDescriptorNotices = true;
#endif

// Hosting that records the calls; the emulator's window "opens" when a test says.
class FakeHosting : public platform::WindowHosting {
 public:
#ifndef _WIN32
  FakeHosting() { EXPECT_EQ(pipe2(events_, O_NONBLOCK), 0); }
  ~FakeHosting() override {
    close(events_[0]);
    close(events_[1]);
  }
#endif

  platform::WindowDecorations decorations{true, 4, 19};
  std::optional<NativeWindow> open;  // the window a search finds
  platform::Adoption outcome = platform::Adoption::Hosted;
  std::set<NativeWindow> gone;                // adopting these finds them gone...
  std::optional<NativeWindow> upAfterLoss;  // ...and then this one is up
  bool notices = false;                       // the system reports shown windows on a descriptor
  std::function<void()> changed;
  int searches = 0;
  std::vector<platform::WindowTitle> titles;
  struct Adoption {
    NativeWindow window, host;
    WindowRect place;
  };
  std::vector<Adoption> adoptions;
  std::vector<NativeWindow> released;

#ifndef _WIN32
  // A window shown, as the system reports it through the descriptor.
  void Notify() { ASSERT_EQ(write(events_[1], "x", 1), 1); }
#endif

  platform::WindowDecorations Decorations() override { return decorations; }
  std::optional<NativeWindow> FindTopLevel(const platform::WindowTitle& title) override {
    ++searches;
    titles.push_back(title);
    return open;
  }
  platform::Adoption Adopt(NativeWindow window, NativeWindow host, const WindowRect& place) override {
    adoptions.push_back({window, host, place});
    if (gone.count(window)) {
      if (upAfterLoss) open = upAfterLoss;
      return platform::Adoption::Lost;
    }
    return outcome;
  }
  void Release(NativeWindow window) override { released.push_back(window); }
  void WatchTopLevels(std::function<void()> f) override { changed = std::move(f); }
  int EventSource() override { return notices ? events_[0] : -1; }
  void ReadEvents() override {
#ifndef _WIN32
    char buffer[16];
    if (read(events_[0], buffer, sizeof buffer) > 0 && changed) changed();
#endif
  }

 private:
  int events_[2] = {-1, -1};
};

QRect BoxOf(const QWidget& form, int width, int height) {
  return {(form.width() - width) / 2, (form.height() - (height - 8)) / 2, width, height - 8};
}

struct Bezel {
  explicit Bezel(FormBezel::Game game = {"20 Soul Edge (JP) Ver. C", "", "/emu/"}) : game(std::move(game)) {}
  std::unique_ptr<FormBezel> Open() {
    return std::make_unique<FormBezel>(game, store, desktop, hosting);
  }
  FormBezel::Game game;
  MemorySettingsStore store;
  test::FakeDesktop desktop;
  FakeHosting hosting;
};

// Lets the picture asked for arrive.
void Settle(const FormBezel& form) { form.findChild<PictureLoader*>(QStringLiteral("pictureLoader"))->Wait(); }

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
  b.hosting.outcome = platform::Adoption::NotYet;
  auto form = b.Open();
  form->show();
  ASSERT_TRUE(test::WaitFor([&] { return b.hosting.adoptions.size() >= 2; }, 2000));
  EXPECT_EQ(b.hosting.searches, 1);  // found once, the same handle kept
  EXPECT_TRUE(Find<QTimer>(form.get(), "Timer1")->isActive());
  b.hosting.outcome = platform::Adoption::Hosted;
  ASSERT_TRUE(test::WaitFor([&] { return !Find<QTimer>(form.get(), "Timer1")->isActive(); }, 1000));
}

TEST(FormBezel, AWindowGoneBeforeItWasTakenIsDroppedAndTheSearchRunsAgain) {
  // A splash window with the emulator's caption closes; the real one is up already.
  Bezel b;
  b.hosting.open = 7;
  b.hosting.gone = {7};
  b.hosting.upAfterLoss = 8;
  auto form = b.Open();
  ASSERT_EQ(b.hosting.adoptions.size(), 2u);
  EXPECT_EQ(b.hosting.adoptions[0].window, 7u);
  EXPECT_EQ(b.hosting.adoptions[1].window, 8u);
  EXPECT_EQ(form->EmulatorWindow(), std::optional<NativeWindow>(8));
  EXPECT_FALSE(Find<QTimer>(form.get(), "Timer1")->isActive());

  // Nothing up yet after the splash: no handle is held, and the next try searches.
  Bezel later;
  later.hosting.open = 7;
  later.hosting.gone = {7};
  auto waiting = later.Open();
  EXPECT_FALSE(waiting->EmulatorWindow());
  const int searches = later.hosting.searches;
  later.hosting.open = 9;
  waiting->AttachEmulatorWindow();
  EXPECT_EQ(later.hosting.searches, searches + 1);
  EXPECT_EQ(waiting->EmulatorWindow(), std::optional<NativeWindow>(9));
}

TEST(FormBezel, AWindowShownIsHostedOnTheSystemsNoticeWithoutWaitingForATick) {
  for (bool descriptor : {true, false}) {  // X11: events on a descriptor; Windows: a call from the message loop
    if (descriptor && !kDescriptorNotices) continue;
    Bezel b;
    b.hosting.notices = descriptor;
    auto form = b.Open();
    form->show();
    // The timer is the fallback; stopped here, only the notice can host.
    Find<QTimer>(form.get(), "Timer1")->stop();
    QTimer::singleShot(0, form.get(), [] {});  // a running form, as after exec
    QCoreApplication::processEvents();
    b.hosting.open = 0x4200001;
    const int searches = b.hosting.searches;
    if (descriptor) {
#ifndef _WIN32
      b.hosting.Notify();
#endif
      ASSERT_TRUE(test::WaitFor([&] { return !b.hosting.adoptions.empty(); }, 2000)) << "descriptor";
    } else {
      ASSERT_TRUE(b.hosting.changed);
      b.hosting.changed();
      ASSERT_FALSE(b.hosting.adoptions.empty()) << "callback";
    }
    EXPECT_EQ(b.hosting.searches, searches + 1);
    EXPECT_EQ(b.hosting.adoptions.front().window, 0x4200001u);
    // Once hosted, later notices change nothing.
    b.hosting.changed();
    EXPECT_EQ(b.hosting.adoptions.size(), 1u);
  }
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
    Settle(form);
    auto* image = Find<QLabel>(&form, "Image1");
    const QPixmap p = image->pixmap();
    EXPECT_EQ(p.size(), image->size());  // loaded at the size shown
    return p.isNull() ? QColor() : p.toImage().pixelColor(p.width() / 2, p.height() / 2);
  };

  // No choice yet: the preview's picture; then a choice replaces it at once and is stored.
  Bezel b({"20 Soul Edge (JP) Ver. C", dir / "shot.bmp", ""});
  auto form = b.Open();
  EXPECT_EQ(colour(*form), QColor(Qt::red));
  b.desktop.fileAnswer = Q(dir / "frame.jpg");
  b.desktop.popupChoice = 0;
  QTest::mouseRelease(Find<QLabel>(form.get(), "Image1"), Qt::RightButton, {}, QPoint(5, 5));
  ASSERT_EQ(b.desktop.fileRequests.size(), 1u);
  EXPECT_EQ(b.desktop.fileRequests[0].first, QStringLiteral("Open Background Graphic"));
  EXPECT_EQ(b.desktop.fileRequests[0].second, QStringLiteral("Graphic Files (*.jpg;*.gif;*.bmp) (*.jpg *.gif *.bmp)"));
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
  Settle(*again);
  EXPECT_TRUE(Find<QLabel>(again.get(), "Image1")->pixmap().isNull());
  Bezel other({"21 Other Game", dir / "shot.bmp", ""});
  other.store.Set("BG", "20 Soul Edge (JP) Ver. C", dir / "frame.jpg");
  EXPECT_EQ(colour(*other.Open()), QColor(Qt::red));
  Bezel none({"22 No Shot", "", ""});
  auto black = none.Open();
  Settle(*black);
  EXPECT_TRUE(Find<QLabel>(black.get(), "Image1")->pixmap().isNull());
}

TEST(FormBezel, PictureDialogShowsTheFileTypesAsGivenAndOpensInTheEmulatorFolder) {
  Bezel b({"20 Soul Edge (JP) Ver. C", "", "/home/u/vorn/"});
  auto form = b.Open();
  form->ChooseBackground();
  ASSERT_EQ(b.desktop.fileRequests.size(), 1u);
  EXPECT_EQ(b.desktop.fileRequests[0].second, QStringLiteral("Graphic Files (*.jpg;*.gif;*.bmp) (*.jpg *.gif *.bmp)"));
  EXPECT_EQ(b.desktop.fileStarts, std::vector<QString>{QStringLiteral("/home/u/vorn/")});
}

TEST(FormBezel, PictureIsDecodedOffTheUiThreadAtEachSizeShown) {
  test::TempDir dir;
  QImage red(400, 300, QImage::Format_RGB32);
  red.fill(Qt::red);
  ASSERT_TRUE(red.save(Q(dir / "shot.jpg")));
  Bezel b({"20 Soul Edge (JP) Ver. C", dir / "shot.jpg", ""});
  auto form = b.Open();
  auto* image = Find<QLabel>(form.get(), "Image1");
  // Opening does not wait for the decode: the picture arrives afterwards.
  EXPECT_TRUE(image->pixmap().isNull());
  Settle(*form);
  ASSERT_FALSE(image->pixmap().isNull());
  EXPECT_EQ(image->pixmap().size(), image->size());

  // A resize keeps the picture on show, stretched, until it is decoded at the new size.
  const QSize before = image->pixmap().size();
  form->setWindowState(Qt::WindowNoState);
  form->show();
  form->resize(before.width() - 100, before.height() - 50);
  QCoreApplication::sendPostedEvents();
  ASSERT_NE(image->size(), before);
  EXPECT_EQ(image->pixmap().size(), before);
  Settle(*form);
  EXPECT_EQ(image->pixmap().size(), image->size());
  EXPECT_NE(image->pixmap().size(), before);
}

TEST(FormBezel, APictureLargerThanTheDecodersDefaultLimitIsShown) {
  // Qt refuses to decode a picture whose full size passes its allocation limit
  // (128 MB, a 9000 x 9000 BMP); here a 2 MB limit stands for it.
  const int limit = QImageReader::allocationLimit();
  QImageReader::setAllocationLimit(2);
  test::TempDir dir;
  QImage big(1200, 900, QImage::Format_RGB32);  // 4.3 MB decoded
  big.fill(Qt::blue);
  ASSERT_TRUE(big.save(Q(dir / "frame.bmp"), "BMP"));
  ASSERT_TRUE(QImageReader(Q(dir / "frame.bmp")).read().isNull());  // refused at this limit
  Bezel b({"20 Soul Edge (JP) Ver. C", dir / "frame.bmp", ""});
  auto form = b.Open();
  Settle(*form);
  const QPixmap p = Find<QLabel>(form.get(), "Image1")->pixmap();
  QImageReader::setAllocationLimit(limit);
  ASSERT_FALSE(p.isNull());
  EXPECT_EQ(p.toImage().pixelColor(p.width() / 2, p.height() / 2), QColor(Qt::blue));
}

TEST(FormBezel, AWindowThatIsItsDrawingAreaAloneGetsABoxOfItsWholeSize) {
  // X11: no frame or caption of the window's own, so nothing is cut off.
  Bezel b;
  b.hosting.decorations = {false, std::nullopt, std::nullopt};
  b.hosting.open = 5;
  for (int index : {2, 3, 4}) {
    b.store.Set("BG", "Size", std::to_string(index));
    auto form = b.Open();
    form->resize(1280, 1024);
    form->show();
    const auto& size = HostSizeForIndex(index);
    EXPECT_EQ(Find<QWidget>(form.get(), "Picture1")->geometry(),
              QRect((form->width() - size.width) / 2, (form->height() - size.height) / 2, size.width, size.height));
    EXPECT_EQ(b.hosting.adoptions.back().place, (WindowRect{0, 0, size.width, size.height}));
  }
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
