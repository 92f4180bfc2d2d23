#include "background/formbezel_qt.h"

#include <QAction>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPixmap>
#include <QScreen>
#include <QSocketNotifier>
#include <QTimer>

#include "common/files.h"
#include "common/qtext_qt.h"
#include "formkit/desktop_qt.h"
#include "formkit/picture_loader_qt.h"

namespace vorn {
namespace {

constexpr int kAttachInterval = 500;
constexpr char kWindowCaption[] = "VoRn";
constexpr char kPictureTitle[] = "Open Background Graphic";
// A background is one picture at a time: a 9000 x 9000 BMP (324 MB decoded)
// shows; a picture larger than 512 MB decoded is refused and leaves black.
constexpr int kLargestPictureMegabytes = 512;

QRect ToQRect(const platform::WindowRect& r) { return {r.x, r.y, r.width, r.height}; }

void PaintBlack(QWidget* w) {
  QPalette palette = w->palette();
  palette.setColor(QPalette::Window, Qt::black);
  w->setPalette(palette);
  w->setAutoFillBackground(true);
}

}  // namespace

QString OpenDialog(Desktop& desktop, QWidget* form, std::string& filter, const QString& title,
                   const QString& initDir) {
  filter = RewriteOpenDialogFilter(filter);
  return desktop.ChooseFile(form, title, initDir, Q(NameFilter(FileTypes(filter)))).trimmed();
}

std::unique_ptr<platform::WindowHosting> OpenFormHosting() {
  void* connection = nullptr;
#if QT_CONFIG(xcb)
  if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()) connection = x11->connection();
#endif
  return platform::OpenWindowHosting(connection);
}

FormBezel::FormBezel(Game game, SettingsStore& store, Desktop& desktop, platform::WindowHosting& hosting,
                     QWidget* parent)
    : QDialog(parent),
      game_(std::move(game)),
      store_(store),
      desktop_(desktop),
      hosting_(hosting),
      title_(EmulatorWindowTitle(store)),
      decorations_(hosting.Decorations()) {
  setObjectName(QStringLiteral("formBezel"));
  setWindowTitle(Q(kWindowCaption));
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                 Qt::WindowCloseButtonHint);
  setModal(true);
  PaintBlack(this);

  image1_ = new QLabel(this);
  image1_->setObjectName(QStringLiteral("Image1"));
  image1_->setScaledContents(true);
  image1_->installEventFilter(this);

  // The emulator's window becomes a child of this box's own native window.
  picture1_ = new QWidget(this);
  picture1_->setObjectName(QStringLiteral("Picture1"));
  picture1_->setAttribute(Qt::WA_NativeWindow);
  PaintBlack(picture1_);
  picture1_->installEventFilter(this);
  picture1_->raise();

  mnuMainOptions_ = new QMenu(this);
  mnuMainOptions_->setObjectName(QStringLiteral("mnuMainOptions"));
  const char* captions[] = {"&Background Graphic...", nullptr, kHostSizes[0].caption, kHostSizes[1].caption,
                            kHostSizes[2].caption};
  for (int i = 0; i < 5; ++i) {
    QAction* a = captions[i] ? mnuOptions_[i] = mnuMainOptions_->addAction(Q(captions[i]))
                             : mnuOptions_[i] = mnuMainOptions_->addSeparator();
    a->setObjectName(Q("mnuOptions(" + std::to_string(i) + ")"));
    if (i >= 2) {
      a->setCheckable(true);
      connect(a, &QAction::triggered, this, [this, i] { ChooseSize(i); });
    }
  }
  connect(mnuOptions_[0], &QAction::triggered, this, &FormBezel::ChooseBackground);

  timer1_ = new QTimer(this);
  timer1_->setObjectName(QStringLiteral("Timer1"));
  timer1_->setInterval(kAttachInterval);
  connect(timer1_, &QTimer::timeout, this, &FormBezel::AttachEmulatorWindow);
  timer1_->start();

  // A window shown is hosted at once; the timer stays for a window that was
  // there before and for a system that gives no notice.
  hosting_.WatchTopLevels([this] {
    if (!hosted_) AttachEmulatorWindow();
  });
  if (const int source = hosting_.EventSource(); source >= 0) {
    windowEvents_ = new QSocketNotifier(source, QSocketNotifier::Read, this);
    connect(windowEvents_, &QSocketNotifier::activated, this, &FormBezel::ReadWindowEvents);
  }

  // Decoded at the size shown, off the UI thread; a picture that does not
  // read leaves what is on show.
  AllowPicturesUpTo(kLargestPictureMegabytes);
  loader_ = new PictureLoader(this);
  loader_->setObjectName(QStringLiteral("pictureLoader"));
  connect(loader_, &PictureLoader::Ready, this, [this](const QString& path, const QImage& image) {
    requestedPath_.clear();
    if (image.isNull()) return;
    image1_->setPixmap(QPixmap::fromImage(image));
    picturePath_ = S(path);
  });

  // Maximised; without a window manager that alone does not cover the screen.
  if (QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
    setGeometry(screen->availableGeometry());
  setWindowState(Qt::WindowMaximized);

  // Load.
  if (parent) setWindowIcon(parent->windowIcon());
  Layout();
  ShowPicture(BackgroundPicture(store_, game_.text, game_.previewPicture));
  ChooseSize(StoredHostSize(store_).index);
}

FormBezel::~FormBezel() {
  hosting_.WatchTopLevels(nullptr);
  Unload();
}

void FormBezel::ChooseSize(int index) {
  size_ = &HostSizeForIndex(index);
  for (int i = 2; i < 5; ++i) mnuOptions_[i]->setChecked(i == size_->index);
  AttachEmulatorWindow();
  StoreHostSize(store_, *size_);
}

void FormBezel::AttachEmulatorWindow() {
  decorations_ = hosting_.Decorations();
  Layout();
  if (!size_) return;
  // A window that went before it was taken (a splash screen with the same
  // caption) is dropped and the search runs again: the real one may be up.
  for (int tries = 0; tries < 2; ++tries) {
    if (!emulatorWindow_) emulatorWindow_ = hosting_.FindTopLevel(title_);
    if (!emulatorWindow_) break;
    switch (hosting_.Adopt(*emulatorWindow_, picture1_->winId(), HostedWindowRect(*size_, decorations_))) {
      case platform::Adoption::Hosted:
        hosted_ = true;
        timer1_->stop();
        return;
      case platform::Adoption::NotYet:  // the same window on the next tick or notice
        tries = 2;
        break;
      case platform::Adoption::Lost:
        emulatorWindow_.reset();
        break;
    }
  }
  // Notices that arrived while this step talked to the system are queued
  // where the descriptor no longer shows them.
  ReadWindowEvents();
}

void FormBezel::ReadWindowEvents() {
  if (readingEvents_) return;
  readingEvents_ = true;
  hosting_.ReadEvents();
  readingEvents_ = false;
}

void FormBezel::Layout() {
  const QSize client = size();
  const bool resized = image1_->size() != client;
  image1_->setGeometry(0, 0, client.width(), client.height());
  if (size_)
    picture1_->setGeometry(ToQRect(HostBoxRect(client.width(), client.height(), *size_, decorations_)));
  // Until the new size arrives the label stretches what it has.
  if (resized) ShowPicture(requestedPath_.empty() ? picturePath_ : requestedPath_);
}

// Decoded at the size shown: the picture is stretched to the client area.
void FormBezel::ShowPicture(const std::string& path) {
  if (path.empty() || !loader_) return;
  const std::string file = ResolvePath(path);
  if (loader_->Request({Q(file)}, image1_->size())) requestedPath_ = path;
}

void FormBezel::ChooseBackground() {
  std::string filter = kPictureFilter;
  const QString chosen = OpenDialog(desktop_, this, filter, Q(kPictureTitle), Q(game_.emulatorFolder));
  if (chosen.isEmpty()) return;
  ShowPicture(S(chosen));
  // Stored even when it is no picture: the choice is the user's.
  StoreBackgroundPicture(store_, game_.text, S(chosen));
}

void FormBezel::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  Layout();
}

void FormBezel::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) reject();
}

bool FormBezel::eventFilter(QObject* watched, QEvent* event) {
  if ((watched == picture1_ || watched == image1_) && event->type() == QEvent::MouseButtonRelease) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() == Qt::RightButton) {
      desktop_.Popup(mnuMainOptions_, mouse->globalPosition().toPoint());
      return true;
    }
    if (mouse->button() == Qt::LeftButton &&
        static_cast<QWidget*>(watched)->rect().contains(mouse->position().toPoint())) {
      AttachEmulatorWindow();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void FormBezel::done(int result) {
  Unload();
  QDialog::done(result);
}

// However the window closes, the emulator's window goes back to the desktop,
// hidden; the emulator runs on.
void FormBezel::Unload() {
  if (!emulatorWindow_) return;
  hosting_.Release(*emulatorWindow_);
  emulatorWindow_.reset();
}

}  // namespace vorn
