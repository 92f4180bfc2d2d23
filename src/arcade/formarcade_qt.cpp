#include "arcade/formarcade_qt.h"

#include <QCloseEvent>
#include <QImageReader>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>
#include <QScreen>
#include <QTextLayout>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>

#include <algorithm>

#include "common/qtext_qt.h"
#include "formkit/picture_loader_qt.h"

namespace vorn {
namespace {

const QColor kBackground(18, 20, 28);
const QColor kPanel(32, 36, 48);
const QColor kText(236, 238, 244);
const QColor kDim(150, 156, 172);
const QColor kAccent(255, 176, 32);
const QColor kOnAccent(20, 20, 24);

constexpr int kCursorShownMs = 3000;
constexpr int kMarqueeTickMs = 33;
// A picture decoded within this keeps the picture box from showing empty between games.
constexpr int kPictureWaitMs = 150;
constexpr int kMarqueePauseMs = 1500;  // still at each end before it moves on
constexpr int kSaverFadeMs = 1500;
constexpr int kSaverHoldMs = 6000;

// A line too wide for its box gets somewhat smaller type before it is cut.
QFont Fitted(QFont font, const QString& text, int width, int floorPercent = 83) {
  const int floor = font.pixelSize() * floorPercent / 100;
  while (font.pixelSize() > floor && QFontMetrics(font).horizontalAdvance(text) > width)
    font.setPixelSize(font.pixelSize() - 1);
  return font;
}

QFont Font(int pixels, bool bold = false) {
  QFont f;
  f.setPixelSize(std::max(pixels, 8));
  f.setBold(bold);
  return f;
}

// `text` in at most two lines of `width`: the second ends in "…" when the
// rest does not fit, so a cut never passes for the whole title.
QStringList TwoLines(const QString& text, const QFont& font, int width) {
  QStringList lines;
  QTextLayout layout(text, font);
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  layout.beginLayout();
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(width);
    if (lines.size() == 1) {
      lines << QFontMetrics(font).elidedText(text.mid(line.textStart()).trimmed(), Qt::ElideRight, width);
      break;
    }
    lines << text.mid(line.textStart(), line.textLength()).trimmed();
  }
  layout.endLayout();
  return lines;
}

// The lines of `text` wrapped at `width`.
QStringList Wrapped(const QString& text, const QFont& font, int width) {
  QStringList lines;
  for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
    QString p = paragraph;
    if (p.endsWith(QLatin1Char('\r'))) p.chop(1);
    QTextLayout layout(p, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    bool any = false;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
      line.setLineWidth(width);
      lines << p.mid(line.textStart(), line.textLength());
      any = true;
    }
    layout.endLayout();
    if (!any) lines << QString();
  }
  while (!lines.isEmpty() && lines.back().trimmed().isEmpty()) lines.pop_back();
  return lines;
}

// Decodes at the largest size of the picture's own shape inside the box asked for.
QImage DecodeFitted(const QString& path, const QSize& box) {
  QSize own = QImageReader(path).size();
  if (!own.isValid()) {
    QImage whole(path);
    if (whole.isNull()) return whole;
    own = whole.size();
  }
  const AspectRect fit = AspectBox(own.width(), own.height(), box.width(), box.height());
  return DecodeScaled(path, QSize(fit.width, fit.height));
}

QRect Placed(const QSize& picture, const QRect& box) {
  const AspectRect r = AspectBox(picture.width(), picture.height(), box.width(), box.height());
  return QRect(box.left() + r.x, box.top() + r.y, r.width, r.height);
}

std::optional<PadAction> ActionForKey(int key) {
  switch (key) {
    case Qt::Key_Up: return PadAction::Up;
    case Qt::Key_Down: return PadAction::Down;
    case Qt::Key_Left: return PadAction::Left;
    case Qt::Key_Right: return PadAction::Right;
    case Qt::Key_PageUp: return PadAction::PageUp;
    case Qt::Key_PageDown: return PadAction::PageDown;
    case Qt::Key_Return:
    case Qt::Key_Enter: return PadAction::Play;
    case Qt::Key_Escape:
    case Qt::Key_F11: return PadAction::Back;
    case Qt::Key_F10:
    case Qt::Key_Menu: return PadAction::Menu;
    case Qt::Key_Tab: return PadAction::Collection;
    case Qt::Key_Insert: return PadAction::Favourite;
    default: return std::nullopt;
  }
}

}  // namespace

FormArcade::FormArcade(ArcadeHost& host, QWidget* parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), host_(host) {
  setObjectName(QStringLiteral("formArcade"));
  setWindowTitle(QStringLiteral("VornFE Arcade Mode"));
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(true);
  setCursor(Qt::BlankCursor);
  loader_ = new PictureLoader(this);
  loader_->setObjectName(QStringLiteral("arcadePictureLoader"));
  loader_->SetDecoder(DecodeFitted);
  connect(loader_, &PictureLoader::Ready, this, &FormArcade::OnPictureReady);
  tmrSlides_ = new QTimer(this);
  tmrSlides_->setObjectName(QStringLiteral("tmrArcadeSlides"));
  connect(tmrSlides_, &QTimer::timeout, this, &FormArcade::OnSlideTick);
  tmrPictureWait_ = new QTimer(this);
  tmrPictureWait_->setSingleShot(true);
  tmrPictureWait_->setInterval(kPictureWaitMs);
  connect(tmrPictureWait_, &QTimer::timeout, this, &FormArcade::ShowEmptyPanel);
  tmrCursor_ = new QTimer(this);
  tmrCursor_->setSingleShot(true);
  tmrCursor_->setInterval(kCursorShownMs);
  connect(tmrCursor_, &QTimer::timeout, this, [this] { setCursor(Qt::BlankCursor); });
  tmrMarquee_ = new QTimer(this);
  tmrMarquee_->setInterval(kMarqueeTickMs);
  connect(tmrMarquee_, &QTimer::timeout, this, &FormArcade::OnMarqueeTick);
  tmrIdle_ = new QTimer(this);
  tmrIdle_->setObjectName(QStringLiteral("tmrArcadeIdle"));
  tmrIdle_->setSingleShot(true);
  connect(tmrIdle_, &QTimer::timeout, this, &FormArcade::StartScreensaver);
  saverLoader_ = new PictureLoader(this);
  saverLoader_->setObjectName(QStringLiteral("arcadeScreensaverLoader"));
  saverLoader_->SetDecoder(DecodeFitted);
  connect(saverLoader_, &PictureLoader::Ready, this, &FormArcade::OnScreensaverPicture);
  tmrSaverFade_ = new QTimer(this);
  tmrSaverFade_->setInterval(kMarqueeTickMs);
  connect(tmrSaverFade_, &QTimer::timeout, this, [this] {
    if (saverClock_.elapsed() >= kSaverFadeMs) {
      tmrSaverFade_->stop();
      tmrSaverNext_->start(kSaverHoldMs);
    }
    update();
  });
  tmrSaverNext_ = new QTimer(this);
  tmrSaverNext_->setSingleShot(true);
  connect(tmrSaverNext_, &QTimer::timeout, this, &FormArcade::NextScreensaverPicture);
}

FormArcade::~FormArcade() = default;

void FormArcade::Open(QScreen* screen) {
  // Without a window manager a full-screen request alone does not cover the
  // screen: the geometry does.
  if (screen) setGeometry(screen->geometry());
  menuOpen_ = false;
  shownIndex_ = -1;
  texts_.clear();
  Refresh();
  showFullScreen();
  Resume();
}

void FormArcade::Resume() {
  if (!isVisible()) return;
  StopScreensaver();
  raise();
  activateWindow();
  setFocus();
  RestartIdle();
  Refresh();
}

void FormArcade::SetIdleTime(std::chrono::milliseconds idle) {
  idle_ = idle;
  RestartIdle();
}

int FormArcade::Unit() const { return std::max(height(), 100) / 100; }

int FormArcade::Split() const {
  // On a squarer screen the list gets more of the width: its titles need it
  // more than the picture, which is held by the width there anyway.
  return width() * (width() * 2 >= height() * 3 ? 56 : 48) / 100;
}

QRect FormArcade::PictureBox() const {
  const int u = Unit(), margin = 4 * u;
  const int columnWidth = Split() - margin;
  int w = columnWidth, h = w * 3 / 4;
  const int maxHeight = height() * 58 / 100;
  if (h > maxHeight) {
    h = maxHeight;
    w = h * 4 / 3;
  }
  return QRect(margin + (columnWidth - w) / 2, margin, w, h);
}

QRect FormArcade::PictureColumn() const {
  const int u = Unit(), margin = 4 * u;
  return QRect(0, margin, Split(), height() - margin - 7 * u);
}

QRect FormArcade::ListBox() const {
  const int u = Unit(), margin = 4 * u;
  const int left = Split() + margin;
  return QRect(left, margin, width() - left - margin, height() - 2 * margin - 8 * u);
}

QRect FormArcade::ListArea() const {
  const QRect list = ListBox();
  return QRect(list.left(), 0, list.width(), list.bottom() + 1);
}

int FormArcade::ListRows() const {
  int rows = std::max(1, ListBox().height() / std::max(RowHeight(), 1));
  if (rows % 2 == 0) --rows;  // the selection in the middle row
  return rows;
}

QRect FormArcade::RowOf(int index) const {
  const QRect list = ListBox();
  const int rows = ListRows();
  const int top = list.top() + (list.height() - rows * RowHeight()) / 2;
  const std::vector<int> shown = ListWindow(static_cast<int>(texts_.size()), shownIndex_, rows);
  for (int i = 0; i < rows; ++i)
    if (index >= 0 && shown[static_cast<std::size_t>(i)] == index)
      return QRect(list.left(), top + i * RowHeight(), list.width(), RowHeight());
  return {};
}

int FormArcade::IndexAt(const QPoint& pos) const {
  const QRect list = ListBox();
  const int rows = ListRows();
  const int top = list.top() + (list.height() - rows * RowHeight()) / 2;
  if (pos.x() < list.left() || pos.x() > list.right() || pos.y() < top) return -1;
  const int row = (pos.y() - top) / RowHeight();
  if (row >= rows) return -1;
  return ListWindow(static_cast<int>(texts_.size()), shownIndex_, rows)[static_cast<std::size_t>(row)];
}

QRect FormArcade::PictureShownAt() const {
  if (picture_.isNull() || (pictureLoading_ && !slideRequested_)) return {};
  return Placed(picture_.deviceIndependentSize().toSize(), PictureBox());
}

void FormArcade::Refresh() {
  std::vector<std::string> texts = host_.GameTexts();
  const Collection collection = host_.CurrentCollection();
  const bool listChanged = texts != texts_ || collection != collection_;
  if (listChanged) {
    texts_ = std::move(texts);
    if (collection != collection_) {
      collection_ = collection;
      background_ = QImage();  // the hint names the next collection
    }
    rows_.clear();
    captions_.clear();
    numberDigits_ = 1;
    for (const auto& t : texts_) numberDigits_ = std::max(numberDigits_, static_cast<int>(SplitGameText(t).number.size()));
    emptyReason_ = texts_.empty() ? host_.EmptyListReason() : std::string();
  }
  const int index = host_.SelectedGame();
  // Another collection can hold another game at the same position.
  const bool moved = index != shownIndex_ || listChanged;
  if (moved) {
    shownIndex_ = index;
    RequestPicture();
    marqueeClock_.start();
  }
  if (listChanged) update();
  else UpdateBrowser();
  // Whether the new title overflows its row is worked out after the paint.
  if (moved || listChanged) {
    marqueeOverflow_ = 0;
    tmrMarquee_->stop();
  }
}

void FormArcade::UpdateBrowser() {
  // What a move changes: the list with its heading, and the caption under the
  // picture. The picture box follows when the new picture is there.
  update(ListArea());
  update(CaptionArea());
}

void FormArcade::ShowEmptyPanel() {
  picture_ = QImage();
  composed_ = panel_;
  update(PictureBox());
}

void FormArcade::RequestPicture() {
  // The picture on show stays while the next one decodes, for a moment at
  // most: a move redraws no large box twice, nor flashes an empty panel.
  tmrPictureWait_->stop();
  pictureLoading_ = false;
  slides_.clear();
  slide_ = 0;
  tmrSlides_->stop();
  slideRequested_ = false;
  if (shownIndex_ < 0) {
    loader_->Cancel();
    ShowEmptyPanel();
    return;
  }
  ArcadeHost::Pictures pictures = host_.PicturesOf(shownIndex_);
  QStringList choices;
  for (const auto& c : pictures.choices) choices << Q(c);
  slides_ = pictures.slides;
  if (slides_.size() > 1) tmrSlides_->start(std::max(pictures.slideIntervalMs, 100));
  requestedSize_ = PictureBox().size() * devicePixelRatioF();
  pictureLoading_ = loader_->Request(choices, requestedSize_);
  if (pictureLoading_) {
    tmrPictureWait_->start();
  } else {
    loader_->Cancel();
    ShowEmptyPanel();
  }
}

void FormArcade::OnPictureReady(const QString&, const QImage& image) {
  // A slide that does not load leaves the picture before it on show.
  if (!image.isNull() || !slideRequested_) {
    picture_ = image;
    picture_.setDevicePixelRatio(devicePixelRatioF());
    ComposePicture();
  }
  tmrPictureWait_->stop();
  pictureLoading_ = false;
  slideRequested_ = false;
  update(PictureBox());
}

void FormArcade::ComposePicture() {
  // Drawn once a picture, and the empty panel once a size, so a repaint copies
  // them instead of clipping and blending a large picture into rounded corners.
  const QRect box = PictureBox();
  const qreal ratio = devicePixelRatioF();
  if (background_.size() != size() * ratio) MakeBackground();
  const QRect local(QPoint(0, 0), box.size());
  QPainterPath frame;
  frame.addRoundedRect(local, Unit(), Unit());
  if (panel_.size() != box.size() * ratio) {
    panel_ = background_.copy(QRect(box.topLeft() * ratio, box.size() * ratio));
    panel_.setDevicePixelRatio(ratio);
    QPainter p(&panel_);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(frame, kPanel);
  }
  composed_ = panel_;
  if (picture_.isNull()) return;
  composed_.detach();
  QPainter p(&composed_);
  p.setRenderHint(QPainter::Antialiasing);
  p.setClipPath(frame);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.drawImage(Placed(picture_.deviceIndependentSize().toSize(), local), picture_);
}

void FormArcade::OnSlideTick() {
  if (slides_.size() < 2) return;
  slide_ = (slide_ + 1) % static_cast<int>(slides_.size());
  slideRequested_ = true;
  loader_->Request({Q(slides_[static_cast<std::size_t>(slide_)])}, PictureBox().size() * devicePixelRatioF());
}

void FormArcade::ShowMessage(const QString& title, const QString& text) {
  Wake();
  message_ = {title, text};
  LayoutMessage();
  messageFirst_ = MessageFirstLine([&] {
    std::vector<std::string> lines;
    for (const QString& l : messageLines_) lines.push_back(S(l));
    return lines;
  }(), messageVisible_);
  tmrMarquee_->stop();
  update();
}

void FormArcade::LayoutMessage() {
  if (!message_) return;
  const int u = Unit();
  const int boxWidth = width() * 76 / 100;
  const QFont textFont = Font(3 * u + u / 2);
  messageLines_ = Wrapped(message_->second, textFont, boxWidth - 10 * u);
  const int lineHeight = QFontMetrics(textFont).lineSpacing();
  const int textHeight = static_cast<int>(messageLines_.size()) * lineHeight;
  const int boxHeight = std::clamp(textHeight + 25 * u, 35 * u, height() * 80 / 100);
  messageVisible_ = std::max(1, (boxHeight - 25 * u) / lineHeight);
  messageFirst_ = ScrollMessage(static_cast<int>(messageLines_.size()), messageVisible_, messageFirst_, 0);
}

void FormArcade::MoveTo(std::optional<int> index) {
  if (index) host_.SelectGame(*index);
}

void FormArcade::Typed(char32_t c) { MoveTo(JumpTyped(texts_, host_.SelectedGame(), c)); }

void FormArcade::Act(PadAction action) {
  if (Wake()) return;
  if (message_) {
    ActInMessage(action);
    return;
  }
  if (menuOpen_) {
    ActInMenu(action);
    return;
  }
  const int count = static_cast<int>(texts_.size());
  const int page = std::max(1, ListRows() - 1);
  const int selected = host_.SelectedGame();
  switch (action) {
    case PadAction::Up: MoveTo(MoveSelection(count, selected, -1)); break;
    case PadAction::Down: MoveTo(MoveSelection(count, selected, 1)); break;
    case PadAction::Left: MoveTo(MoveSelection(count, selected, -page)); break;
    case PadAction::Right: MoveTo(MoveSelection(count, selected, page)); break;
    case PadAction::PageUp: MoveTo(JumpLetter(texts_, selected, -1)); break;
    case PadAction::PageDown: MoveTo(JumpLetter(texts_, selected, 1)); break;
    case PadAction::Collection: host_.ShowCollection(NextCollection(host_.CurrentCollection())); break;
    case PadAction::Favourite:
      if (selected >= 0) host_.ToggleFavourite(selected);
      break;
    case PadAction::Play: host_.Play(); return;  // the host may have closed everything
    case PadAction::Back: host_.Leave(); return;
    case PadAction::Menu: OpenMenu(); break;
  }
  Refresh();
}

void FormArcade::ActInMessage(PadAction action) {
  const int lines = static_cast<int>(messageLines_.size());
  const int page = std::max(1, messageVisible_ - 1);
  switch (action) {
    case PadAction::Play:
    case PadAction::Back:
      message_.reset();
      messageLines_.clear();
      messageFirst_ = 0;
      Refresh();
      update();
      return;
    case PadAction::Up: messageFirst_ = ScrollMessage(lines, messageVisible_, messageFirst_, -1); break;
    case PadAction::Down: messageFirst_ = ScrollMessage(lines, messageVisible_, messageFirst_, 1); break;
    case PadAction::Left:
    case PadAction::PageUp: messageFirst_ = ScrollMessage(lines, messageVisible_, messageFirst_, -page); break;
    case PadAction::Right:
    case PadAction::PageDown: messageFirst_ = ScrollMessage(lines, messageVisible_, messageFirst_, page); break;
    default: return;
  }
  update();
}

void FormArcade::OpenMenu() {
  MenuState state = host_.Menu();
  const int selected = host_.SelectedGame();
  state.hasGame = selected >= 0;
  state.favourite = state.hasGame && host_.IsFavourite(selected);
  state.canUndo = state.hasGame && host_.CanUndoSettings();
  menuRows_ = MenuRows(state);
  menuCursor_ = 0;
  menuOpen_ = true;
  tmrMarquee_->stop();
  update();
}

void FormArcade::ActInMenu(PadAction action) {
  const int rows = static_cast<int>(menuRows_.size());
  switch (action) {
    case PadAction::Up: menuCursor_ = MoveMenuCursor(rows, menuCursor_, -1); break;
    case PadAction::Down: menuCursor_ = MoveMenuCursor(rows, menuCursor_, 1); break;
    case PadAction::Back:
    case PadAction::Menu:
      menuOpen_ = false;
      Refresh();
      break;
    case PadAction::Play: ChooseMenuRow(); return;
    default: break;
  }
  update();
}

void FormArcade::ChooseMenuRow() {
  const MenuRow row = menuRows_[static_cast<std::size_t>(menuCursor_)];
  const int selected = host_.SelectedGame();
  switch (row.command) {
    case MenuCommand::Renderer: host_.ChooseRenderer(row.renderer); break;
    case MenuCommand::GameSetting: host_.SetGameSetting(!row.marked); break;
    case MenuCommand::Favourite:
      if (selected >= 0) host_.ToggleFavourite(selected);
      break;
    case MenuCommand::UndoSettings: {
      menuOpen_ = false;
      const std::string said = host_.UndoSettings();
      Refresh();
      ShowMessage(QStringLiteral("Undo last settings change"), Q(said));
      return;
    }
    case MenuCommand::Leave:
      menuOpen_ = false;
      host_.Leave();
      return;
    case MenuCommand::Quit:
      menuOpen_ = false;
      host_.Quit();
      return;
  }
  // The same rows, marks updated.
  const int cursor = menuCursor_;
  OpenMenu();
  menuCursor_ = std::min(cursor, static_cast<int>(menuRows_.size()) - 1);
  Refresh();
  update();
}

void FormArcade::keyPressEvent(QKeyEvent* event) {
  if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) {
    QWidget::keyPressEvent(event);
    return;
  }
  if (auto action = ActionForKey(event->key())) {
    Act(*action);
    return;
  }
  // A letter or digit jumps to the titles beginning with it.
  const QList<uint> typed = event->text().toUcs4();
  if (!typed.isEmpty() && QChar::isLetterOrNumber(typed.front())) {
    if (Wake() || message_ || menuOpen_) return;
    Typed(static_cast<char32_t>(typed.front()));
    Refresh();
    return;
  }
  if (!Wake()) QWidget::keyPressEvent(event);
}

void FormArcade::ShowCursorAwhile() {
  if (cursor().shape() != Qt::ArrowCursor) setCursor(Qt::ArrowCursor);
  tmrCursor_->start();
}

void FormArcade::mouseMoveEvent(QMouseEvent* event) {
  // The window appearing under a still pointer reports a move too.
  const QPoint at = event->globalPosition().toPoint();
  if (at == lastMouse_) return;
  const bool first = lastMouse_ == QPoint(-1, -1);
  lastMouse_ = at;
  if (first) return;
  ShowCursorAwhile();
  Wake();
}

void FormArcade::mousePressEvent(QMouseEvent* event) {
  lastMouse_ = event->globalPosition().toPoint();
  ShowCursorAwhile();
  if (Wake()) return;
  const Qt::MouseButton button = event->button();
  if (button == Qt::RightButton || button == Qt::BackButton) {
    Act(PadAction::Back);
    return;
  }
  if (button != Qt::LeftButton) return;
  const QPoint pos = event->position().toPoint();
  if (message_) {
    Act(PadAction::Play);  // the message's "OK"
    return;
  }
  if (menuOpen_) {
    const QRect box = MenuBox();
    if (!box.contains(pos)) {
      Act(PadAction::Back);
      return;
    }
    const int row = (pos.y() - box.top() - 2 * Unit()) / RowHeight() - 1;
    if (row >= 0 && row < static_cast<int>(menuRows_.size())) {
      menuCursor_ = row;
      ChooseMenuRow();
    }
    return;
  }
  const int index = IndexAt(pos);
  if (index >= 0 && index != host_.SelectedGame()) {
    host_.SelectGame(index);
    Refresh();
  }
}

void FormArcade::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || message_ || menuOpen_ || saverOn_) {
    mousePressEvent(event);
    return;
  }
  // The first click selected the game and the list moved it to the middle:
  // the double-click plays that game, wherever the pointer now is on the list.
  const QPoint pos = event->position().toPoint();
  if (shownIndex_ >= 0 && (IndexAt(pos) >= 0 || PictureBox().contains(pos))) {
    ShowCursorAwhile();
    Act(PadAction::Play);
  }
}

void FormArcade::wheelEvent(QWheelEvent* event) {
  if (Wake()) return;
  wheelSteps_ += event->angleDelta().y();
  const int notches = wheelSteps_ / 120;
  if (notches == 0) return;
  wheelSteps_ -= notches * 120;
  // Away from the user goes up the list, as in any list.
  const PadAction action = notches > 0 ? PadAction::Up : PadAction::Down;
  for (int i = 0; i < std::abs(notches); ++i) Act(action);
}

void FormArcade::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  background_ = QImage();
  panel_ = QImage();
  rows_.clear();
  captions_.clear();
  LayoutMessage();
  // Decoded anew for a picture box of another size.
  if (isVisible() && shownIndex_ >= 0 && PictureBox().size() * devicePixelRatioF() != requestedSize_) RequestPicture();
  else ComposePicture();
}

void FormArcade::closeEvent(QCloseEvent* event) {
  // Closed by the window system: the same as leaving by Escape.
  event->ignore();
  host_.Leave();
}

void FormArcade::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  StopScreensaver();
  tmrIdle_->stop();
  tmrMarquee_->stop();
  tmrCursor_->stop();
}

void FormArcade::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() != QEvent::ActivationChange) return;
  // Nobody is at the browser while a game or another window is in front.
  if (isActiveWindow()) {
    RestartIdle();
  } else {
    tmrIdle_->stop();
    if (saverOn_) {
      StopScreensaver();
      update();
    }
  }
}

// ---------------------------------------------------------------------------
// The screensaver.

void FormArcade::RestartIdle() {
  if (idle_.count() > 0 && isVisible() && !saverOn_) tmrIdle_->start(static_cast<int>(idle_.count()));
  else tmrIdle_->stop();
}

bool FormArcade::Wake() {
  const bool was = saverOn_;
  if (was) {
    StopScreensaver();
    Refresh();
    update();
  }
  RestartIdle();
  return was;
}

void FormArcade::StartScreensaver() {
  if (!isVisible() || texts_.empty()) return;
  saverOn_ = true;
  tmrMarquee_->stop();
  saverFrom_ = saverTo_ = QImage();
  saverFromTitle_ = saverToTitle_ = QString();
  saverGame_ = -1;
  NextScreensaverPicture();
  update();
}

void FormArcade::StopScreensaver() {
  saverOn_ = false;
  tmrSaverFade_->stop();
  tmrSaverNext_->stop();
  saverLoader_->Cancel();
  saverFrom_ = saverTo_ = QImage();
}

void FormArcade::NextScreensaverPicture() {
  if (!saverOn_) return;
  const int count = static_cast<int>(texts_.size());
  // A few tries for a game that has a picture; one without shows its title alone.
  for (int attempt = 0; attempt < 8; ++attempt) {
    int game = static_cast<int>(QRandomGenerator::global()->bounded(count));
    if (count > 1 && game == saverGame_) game = (game + 1) % count;
    saverGame_ = game;
    saverPendingTitle_ = Q(SplitGameText(texts_[static_cast<std::size_t>(game)]).title);
    QStringList choices;
    for (const auto& c : host_.PicturesOf(game).choices) choices << Q(c);
    if (saverLoader_->Request(choices, size() * devicePixelRatioF())) return;
  }
  OnScreensaverPicture(QString(), QImage());
}

void FormArcade::OnScreensaverPicture(const QString&, const QImage& image) {
  if (!saverOn_) return;
  saverFrom_ = saverTo_;
  saverFromTitle_ = saverToTitle_;
  saverTo_ = image;
  saverToTitle_ = saverPendingTitle_;
  saverClock_.start();
  tmrSaverFade_->start();
}

void FormArcade::PaintScreensaver(QPainter& p) {
  p.fillRect(rect(), Qt::black);
  const qreal t = std::clamp(saverClock_.isValid() ? saverClock_.elapsed() / double(kSaverFadeMs) : 1.0, 0.0, 1.0);
  const qreal ratio = devicePixelRatioF();
  auto draw = [&](const QImage& image, const QString& title, qreal opacity) {
    if (opacity <= 0) return;
    p.setOpacity(opacity);
    if (!image.isNull()) p.drawImage(Placed(image.size() / ratio, rect()), image);
    const int u = Unit();
    const QRect band(0, height() - 16 * u, width(), 16 * u);
    p.fillRect(band, QColor(0, 0, 0, 150));
    p.setFont(Fitted(Font(7 * u, true), title, width() - 10 * u));
    p.setPen(kText);
    p.drawText(band.adjusted(5 * u, 0, -5 * u, 0), Qt::AlignCenter,
               p.fontMetrics().elidedText(title, Qt::ElideRight, width() - 10 * u));
  };
  draw(saverFrom_, saverFromTitle_, 1.0 - t);
  draw(saverTo_, saverToTitle_, t);
  p.setOpacity(1.0);
}

// ---------------------------------------------------------------------------
// The long selected title scrolls on its row.

int FormArcade::MarqueeOffset(int overflow) const {
  if (overflow <= 0 || !marqueeClock_.isValid()) return 0;
  const int speed = std::max(1, 8 * Unit());  // pixels a second
  const qint64 travelMs = qint64(overflow) * 1000 / speed;
  const qint64 cycle = kMarqueePauseMs + travelMs + kMarqueePauseMs;
  const qint64 at = marqueeClock_.elapsed() % cycle;
  if (at < kMarqueePauseMs) return 0;
  if (at >= kMarqueePauseMs + travelMs) return overflow;
  return static_cast<int>((at - kMarqueePauseMs) * speed / 1000);
}

void FormArcade::OnMarqueeTick() {
  const QRect row = RowOf(shownIndex_);
  // Nothing scrolls while the title fits: the timer waits for the next move.
  if (row.isEmpty() || marqueeOverflow_ <= 0 || saverOn_ || menuOpen_ || message_ || !isVisible()) {
    tmrMarquee_->stop();
    return;
  }
  update(row);
}

// ---------------------------------------------------------------------------
// Drawing.

void FormArcade::MakeBackground() {
  const qreal ratio = devicePixelRatioF();
  background_ = QImage(size() * ratio, QImage::Format_RGB32);
  background_.setDevicePixelRatio(ratio);
  QPainter p(&background_);
  QLinearGradient back(0, 0, 0, height());
  back.setColorAt(0, kBackground.lighter(130));
  back.setColorAt(1, kBackground);
  p.fillRect(rect(), back);
  // The reminder of the buttons, along the bottom.
  const int u = Unit();
  const QRect hint(0, height() - 7 * u, width(), 7 * u);
  p.fillRect(hint, QColor(0, 0, 0, 110));
  const QString text = Q(ArcadeHint(collection_));
  p.setRenderHint(QPainter::Antialiasing);
  p.setFont(Fitted(Font(3 * u), text, hint.width() - 8 * u, 66));
  p.setPen(kDim);
  p.drawText(hint.adjusted(4 * u, 0, -4 * u, 0), Qt::AlignCenter,
             p.fontMetrics().elidedText(text, Qt::ElideRight, hint.width() - 8 * u));
}

void FormArcade::paintEvent(QPaintEvent* event) {
  QPainter p(this);
  if (saverOn_) {
    PaintScreensaver(p);
    return;
  }
  if (background_.size() != size() * devicePixelRatioF()) {
    MakeBackground();
    ComposePicture();
  }
  // The cached background, copied over only what is repainted.
  p.setCompositionMode(QPainter::CompositionMode_Source);
  const qreal ratio = devicePixelRatioF();
  // The picture box is drawn whole over it from its own cache.
  QRegion behind = event->region();
  if (behind.intersects(PictureColumn())) behind -= PictureBox();
  for (const QRect& r : behind)
    p.drawImage(r, background_, QRectF(QPointF(r.topLeft()) * ratio, QSizeF(r.size()) * ratio));
  p.setCompositionMode(QPainter::CompositionMode_SourceOver);
  p.setRenderHint(QPainter::Antialiasing);
  PaintBrowser(p, event->region());
  if (menuOpen_) PaintMenu(p);
  if (message_) PaintMessage(p);
}

void FormArcade::PaintBrowser(QPainter& p, const QRegion& dirty) {
  const int u = Unit();
  if (dirty.intersects(PictureColumn())) {
    // The picture, large, with the game's number and title under it.
    const QRect box = PictureBox();
    if (composed_.isNull() || composed_.size() != box.size() * devicePixelRatioF()) ComposePicture();
    p.drawImage(box.topLeft(), composed_);
    if (picture_.isNull() && !pictureLoading_) {
      p.setPen(kDim);
      p.setFont(Font(4 * u));
      p.drawText(box, Qt::AlignCenter, QStringLiteral("No picture"));
    }

    const QRect caption = CaptionArea();
    if (shownIndex_ >= 0 && shownIndex_ < static_cast<int>(texts_.size())) {
      p.drawImage(caption.topLeft(), CaptionImage(shownIndex_));
    } else {
      p.save();
      p.translate(caption.topLeft());
      PaintCaption(p, -1, caption.width(), caption.height());
      p.restore();
    }
  }
  if (dirty.intersects(ListArea())) PaintList(p);
}

QRect FormArcade::CaptionArea() const {
  const QRect column = PictureColumn(), box = PictureBox();
  return QRect(box.left(), box.bottom() + 1, box.width(), column.bottom() - box.bottom());
}

void FormArcade::PaintCaption(QPainter& p, int index, int width, int height) {
  // The game's number and title under the picture, its plays, the release.
  const int u = Unit();
  const bool hasGame = index >= 0;
  const GameCaption caption = hasGame ? SplitGameText(texts_[static_cast<std::size_t>(index)]) : GameCaption{};
  int y = 3 * u - 1;  // the area starts on the line under the picture box
  if (!caption.number.empty()) {
    p.setFont(Font(4 * u, true));
    p.setPen(kAccent);
    QString line = QStringLiteral("Game ") + Q(caption.number);
    if (host_.IsFavourite(index)) line += QStringLiteral("   \u2605 Favourite");
    p.drawText(QRect(0, y, width, 5 * u), Qt::AlignLeft | Qt::AlignVCenter, line);
    y += 5 * u;
  }
  const QFont titleFont = Font(6 * u, true);
  p.setFont(titleFont);
  p.setPen(kText);
  const QStringList lines = TwoLines(hasGame ? Q(caption.title) : QStringLiteral("No games listed"), titleFont, width);
  const int lineHeight = QFontMetrics(titleFont).lineSpacing();
  for (const QString& line : lines) {
    p.drawText(QRect(0, y, width, lineHeight), Qt::AlignLeft | Qt::AlignVCenter, line);
    y += lineHeight;
  }
  y += u;
  p.setFont(Font(3 * u));
  p.setPen(kDim);
  if (hasGame) {
    const ArcadeHost::PlayStats stats = host_.StatsOf(index);
    const std::string played = PlayStatsText(stats.plays, stats.seconds);
    if (!played.empty()) {
      p.drawText(QRect(0, y, width, 4 * u), Qt::AlignLeft | Qt::AlignVCenter, Q(played));
      y += 4 * u;
    }
  }
  // The release line goes where a whole line of it fits, never cut through.
  const int room = height - y;
  if (room >= p.fontMetrics().height())
    p.drawText(QRect(0, y, width, std::min(8 * u, room)), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
               Q(host_.ReleaseLine()));
}

const QImage& FormArcade::CaptionImage(int index) {
  // Large type is drawn as outlines: once a game, and ahead for its neighbours.
  const QString key = DrawnKey(index) + QLatin1Char('\n') + Q(host_.ReleaseLine());
  const qreal ratio = devicePixelRatioF();
  const QRect area = CaptionArea();
  RowImage& cached = captions_[index];
  if (cached.text == key && cached.image.size() == area.size() * ratio) return cached.image;
  cached.text = key;
  cached.image = QImage(area.size() * ratio, QImage::Format_ARGB32_Premultiplied);
  cached.image.setDevicePixelRatio(ratio);
  cached.image.fill(Qt::transparent);
  QPainter p(&cached.image);
  p.setRenderHint(QPainter::Antialiasing);
  PaintCaption(p, index, area.width(), area.height());
  return cached.image;
}

void FormArcade::PaintList(QPainter& p) {
  const int u = Unit();
  const QRect list = ListBox();
  // The collection on show, and where the selection is in it.
  p.setFont(Font(3 * u, true));
  p.setPen(kAccent);
  const QRect heading(list.left(), list.top() - 4 * u, list.width(), 4 * u);
  p.drawText(heading, Qt::AlignLeft | Qt::AlignBottom, QString::fromUtf8(CollectionName(collection_)));
  if (!texts_.empty()) {
    p.setFont(Font(3 * u));
    p.setPen(kDim);
    p.drawText(heading, Qt::AlignRight | Qt::AlignBottom, QStringLiteral("%1 / %2").arg(shownIndex_ + 1).arg(texts_.size()));
  } else {
    // Why there is nothing to choose from, and where it was looked for.
    p.setFont(Font(4 * u));
    p.setPen(kText);
    p.drawText(list.adjusted(2 * u, 4 * u, -2 * u, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, Q(emptyReason_));
    return;
  }

  // The list, centred on the selection, fading towards its ends.
  const int rows = ListRows();
  const int rowHeight = RowHeight();
  const int top = list.top() + (list.height() - rows * rowHeight) / 2;
  const std::vector<int> shown = ListWindow(static_cast<int>(texts_.size()), shownIndex_, rows);
  for (int i = 0; i < rows; ++i) {
    const int index = shown[static_cast<std::size_t>(i)];
    if (index < 0) continue;
    const QRect row(list.left(), top + i * rowHeight, list.width(), rowHeight);
    const bool selected = index == shownIndex_;
    if (selected) {
      QPainterPath bar;
      bar.addRoundedRect(row.adjusted(0, u / 2, 0, -u / 2), u, u);
      p.fillPath(bar, kAccent);
      if (marqueeOverflow_ > 0) {
        PaintScrollingRow(p, row);
        continue;
      }
    }
    const QImage& text = RowText(index, selected);
    p.setOpacity(selected ? 1.0 : std::max(0.35, 1.0 - 0.12 * std::abs(i - rows / 2)));
    p.drawImage(row.topLeft(), text);
    p.setOpacity(1.0);
  }
  // The rows a move brings are drawn while nothing is pressed.
  if (!preparing_) {
    preparing_ = true;
    QTimer::singleShot(0, this, &FormArcade::PrepareNeighbourRows);
  }
}

int FormArcade::NumberWidth() const {
  // Wide enough for the longest number at the larger type.
  const int u = Unit();
  return QFontMetrics(Font(4 * u, true)).horizontalAdvance(QString(numberDigits_, QLatin1Char('0'))) + u;
}

namespace {

// Where a row's number, title and plays go, in a row at (0, 0).
struct RowLayout {
  QRect number, title, stats;
  QFont font, statsFont;
  QString numberText, titleText, statsText;
};

RowLayout LayRow(const GameCaption& c, const QString& played, bool favourite, bool selected, int width, int height,
                        int u, int numberWidth) {
  RowLayout l;
  l.font = Font(selected ? 4 * u : 3 * u + u / 2, selected);
  l.statsFont = Font(3 * u);
  l.numberText = Q(c.number);
  l.titleText = (favourite ? QStringLiteral("\u2605 ") : QString()) + Q(c.title);
  l.statsText = played;
  const QRect inner(2 * u, 0, width - 4 * u, height);
  l.number = QRect(inner.left(), 0, numberWidth, height);
  l.title = QRect(inner.left() + numberWidth + 2 * u, 0, inner.right() - inner.left() - numberWidth - 2 * u, height);
  if (!played.isEmpty()) {
    const int w = QFontMetrics(l.statsFont).horizontalAdvance(played);
    l.stats = QRect(l.title.right() - w, 0, w + 1, height);
    l.title.setRight(l.title.right() - w - 2 * u);
  }
  l.font = Fitted(l.font, l.titleText, l.title.width());
  return l;
}

}  // namespace

QString FormArcade::DrawnKey(int index) const {
  // Everything a game's cached images show: a change in any draws them anew.
  const ArcadeHost::PlayStats stats = host_.StatsOf(index);
  return Q(texts_[static_cast<std::size_t>(index)]) + QLatin1Char('\n') + Q(PlayStatsText(stats.plays, stats.seconds)) +
         (host_.IsFavourite(index) ? QStringLiteral("\n*") : QString());
}

const QImage& FormArcade::RowText(int index, bool selected) {
  const QString key = DrawnKey(index);
  RowImage& cached = rows_[index * 2 + (selected ? 1 : 0)];
  const qreal ratio = devicePixelRatioF();
  const QSize size = QSize(ListBox().width(), RowHeight()) * ratio;
  if (cached.text == key && cached.image.size() == size) return cached.image;
  const int u = Unit();
  const GameCaption c = SplitGameText(texts_[static_cast<std::size_t>(index)]);
  const ArcadeHost::PlayStats stats = host_.StatsOf(index);
  const QString played = Q(PlayStatsText(stats.plays, stats.seconds));
  const bool favourite = host_.IsFavourite(index);
  const RowLayout l = LayRow(c, played, favourite, selected, ListBox().width(), RowHeight(), u, NumberWidth());
  cached.text = key;
  cached.image = QImage(size, QImage::Format_ARGB32_Premultiplied);
  cached.image.setDevicePixelRatio(ratio);
  cached.image.fill(Qt::transparent);
  QPainter p(&cached.image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setFont(l.font);
  p.setPen(selected ? kOnAccent : kDim);
  p.drawText(l.number, Qt::AlignRight | Qt::AlignVCenter, l.numberText);
  p.setPen(selected ? kOnAccent : kText);
  p.drawText(l.title, Qt::AlignLeft | Qt::AlignVCenter,
             QFontMetrics(l.font).elidedText(l.titleText, Qt::ElideRight, l.title.width()));
  if (!l.statsText.isEmpty()) {
    p.setFont(l.statsFont);
    p.setPen(selected ? kOnAccent : kDim);
    p.drawText(l.stats, Qt::AlignRight | Qt::AlignVCenter, l.statsText);
  }
  return cached.image;
}

void FormArcade::PaintScrollingRow(QPainter& p, const QRect& row) {
  const GameCaption c = SplitGameText(texts_[static_cast<std::size_t>(shownIndex_)]);
  const ArcadeHost::PlayStats stats = host_.StatsOf(shownIndex_);
  const RowLayout l = LayRow(c, Q(PlayStatsText(stats.plays, stats.seconds)), host_.IsFavourite(shownIndex_), true,
                             row.width(), row.height(), Unit(), NumberWidth());
  p.save();
  p.translate(row.topLeft());
  p.setFont(l.font);
  p.setPen(kOnAccent);
  p.drawText(l.number, Qt::AlignRight | Qt::AlignVCenter, l.numberText);
  if (!l.statsText.isEmpty()) {
    p.setFont(l.statsFont);
    p.drawText(l.stats, Qt::AlignRight | Qt::AlignVCenter, l.statsText);
    p.setFont(l.font);
  }
  // The whole title passes by on the selected row.
  p.setClipRect(l.title, Qt::IntersectClip);
  p.drawText(l.title.adjusted(-MarqueeOffset(marqueeOverflow_), 0, marqueeOverflow_ + Unit(), 0),
             Qt::AlignLeft | Qt::AlignVCenter, l.titleText);
  p.restore();
}

void FormArcade::PrepareNeighbourRows() {
  preparing_ = false;
  if (!isVisible() || saverOn_ || shownIndex_ < 0) return;
  // A page of rows either way, and the next selection each way.
  const int count = static_cast<int>(texts_.size());
  const int reach = ListRows() / 2 + 1;
  for (int d = -reach; d <= reach; ++d)
    if (shownIndex_ + d >= 0 && shownIndex_ + d < count) RowText(shownIndex_ + d, false);
  for (int d : {-1, 1}) {
    if (shownIndex_ + d < 0 || shownIndex_ + d >= count) continue;
    RowText(shownIndex_ + d, true);
    CaptionImage(shownIndex_ + d);
  }
  if (rows_.size() > 8 * reach) {
    // Far rows are dropped; the near ones stay.
    for (auto it = rows_.begin(); it != rows_.end();)
      it = std::abs(it.key() / 2 - shownIndex_) > reach ? rows_.erase(it) : std::next(it);
  }
  for (auto it = captions_.begin(); it != captions_.end();)
    it = std::abs(it.key() - shownIndex_) > 1 ? captions_.erase(it) : std::next(it);
  // Whether the selected title overflows its row.
  const GameCaption c = SplitGameText(texts_[static_cast<std::size_t>(shownIndex_)]);
  const ArcadeHost::PlayStats stats = host_.StatsOf(shownIndex_);
  const RowLayout l = LayRow(c, Q(PlayStatsText(stats.plays, stats.seconds)), host_.IsFavourite(shownIndex_), true,
                             ListBox().width(), RowHeight(), Unit(), NumberWidth());
  const int overflow = QFontMetrics(l.font).horizontalAdvance(l.titleText) - l.title.width();
  if ((overflow > 0) != (marqueeOverflow_ > 0)) update(RowOf(shownIndex_));
  marqueeOverflow_ = overflow;
  if (overflow > 0 && !menuOpen_ && !message_) tmrMarquee_->start();
}

QRect FormArcade::MenuBox() const {
  const int u = Unit();
  const int w = std::min(width() * 60 / 100, 90 * u);
  const int h = (static_cast<int>(menuRows_.size()) + 1) * RowHeight() + 6 * u;
  return QRect((width() - w) / 2, (height() - h) / 2, w, h);
}

void FormArcade::PaintMenu(QPainter& p) {
  const int u = Unit();
  p.fillRect(rect(), QColor(0, 0, 0, 160));
  const int rowHeight = RowHeight();
  const QRect box = MenuBox();
  QPainterPath frame;
  frame.addRoundedRect(box, 2 * u, 2 * u);
  p.fillPath(frame, kPanel);
  p.setFont(Font(4 * u, true));
  p.setPen(kDim);
  p.drawText(QRect(box.left(), box.top() + 2 * u, box.width(), rowHeight), Qt::AlignCenter, QStringLiteral("Menu"));
  for (int i = 0; i < static_cast<int>(menuRows_.size()); ++i) {
    const MenuRow& r = menuRows_[static_cast<std::size_t>(i)];
    const QRect row(box.left() + 3 * u, box.top() + 2 * u + (i + 1) * rowHeight, box.width() - 6 * u, rowHeight);
    const bool at = i == menuCursor_;
    if (at) {
      QPainterPath bar;
      bar.addRoundedRect(row.adjusted(0, u / 2, 0, -u / 2), u, u);
      p.fillPath(bar, kAccent);
    }
    p.setFont(Font(4 * u, at));
    p.setPen(at ? kOnAccent : kText);
    p.drawText(row.adjusted(3 * u, 0, -3 * u, 0), Qt::AlignLeft | Qt::AlignVCenter, Q(r.text));
    if (r.marked && r.command == MenuCommand::Renderer)
      p.drawText(row.adjusted(3 * u, 0, -3 * u, 0), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("\u2713"));
  }
}

void FormArcade::PaintMessage(QPainter& p) {
  const int u = Unit();
  p.fillRect(rect(), QColor(0, 0, 0, 190));
  // As tall as the text needs, up to most of the screen; longer text scrolls.
  const int boxWidth = width() * 76 / 100;
  const QFont textFont = Font(3 * u + u / 2);
  const int lineHeight = QFontMetrics(textFont).lineSpacing();
  const int count = static_cast<int>(messageLines_.size());
  const int boxHeight = std::clamp(count * lineHeight + 25 * u, 35 * u, height() * 80 / 100);
  const QRect box((width() - boxWidth) / 2, (height() - boxHeight) / 2, boxWidth, boxHeight);
  QPainterPath frame;
  frame.addRoundedRect(box, 2 * u, 2 * u);
  p.fillPath(frame, kPanel);
  p.setPen(QPen(kAccent, std::max(2, u / 3)));
  p.drawPath(frame);
  const QRect inner = box.adjusted(5 * u, 4 * u, -5 * u, -4 * u);
  p.setFont(Font(5 * u, true));
  p.setPen(kAccent);
  p.drawText(QRect(inner.left(), inner.top(), inner.width(), 7 * u), Qt::AlignLeft | Qt::AlignVCenter, message_->first);
  p.setFont(textFont);
  p.setPen(kText);
  const int textTop = inner.top() + 9 * u;
  const int last = std::min(count, messageFirst_ + messageVisible_);
  for (int i = messageFirst_; i < last; ++i)
    p.drawText(QRect(inner.left(), textTop + (i - messageFirst_) * lineHeight, inner.width(), lineHeight),
               Qt::AlignLeft | Qt::AlignVCenter, messageLines_[i]);
  p.setFont(Font(4 * u, true));
  p.setPen(kDim);
  const QRect footer(inner.left(), inner.bottom() - 6 * u, inner.width(), 6 * u);
  p.drawText(footer, Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("A / Enter  OK"));
  if (count > messageVisible_) {
    // More above or below: where the view is, and that it scrolls.
    p.setFont(Font(3 * u));
    p.drawText(footer, Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("%1%2  lines %3\u2013%4 of %5")
                   .arg(messageFirst_ > 0 ? QStringLiteral("\u25B2") : QStringLiteral("\u25B3"),
                        last < count ? QStringLiteral("\u25BC") : QStringLiteral("\u25BD"))
                   .arg(messageFirst_ + 1)
                   .arg(last)
                   .arg(count));
  }
}

}  // namespace vorn
