#include "arcade/formarcade_qt.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>

#include <algorithm>

#include "arcade/arcade_picture_qt.h"
#include "arcade/arcade_running_qt.h"
#include "arcade/arcade_screensaver_qt.h"
#include "arcade/arcade_style_qt.h"
#include "common/qtext_qt.h"

namespace vorn {
using namespace arcade;

namespace {

constexpr int kCursorShownMs = 3000;
constexpr int kMarqueeTickMs = 33;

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

FormArcade::FormArcade(ArcadeHost& host, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint),
      host_(host),
      rowPainter_(host, texts_),
      frames_(rowPainter_, texts_) {
  setObjectName(QStringLiteral("formArcade"));
  setWindowTitle(QStringLiteral("VornFE Arcade Mode"));
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(true);
  setCursor(Qt::BlankCursor);
  picture_ = new PictureBox(host_, this, [this]() -> const QImage& { return Background(); });
  saver_ = new Screensaver(host_, texts_, this);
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
  tmrRunning_ = new QTimer(this);
  tmrRunning_->setInterval(1000);
  connect(tmrRunning_, &QTimer::timeout, this, [this] {
    if (!host_.RunningGame()) tmrRunning_->stop();
    update();
  });
}

FormArcade::~FormArcade() = default;

bool FormArcade::ScreensaverOn() const { return saver_->On(); }

void FormArcade::Open(QScreen* screen) {
  // Without a window manager a full-screen request alone does not cover the
  // screen: the geometry does.
  if (screen) setGeometry(screen->geometry());
  background_ = QImage();  // the hint follows the kiosk setting
  menu_.Close();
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

int FormArcade::ListRows() const { return Layout().rows; }

QRect FormArcade::RowOf(int index) const {
  const ArcadeLayout l = Layout();
  const std::vector<int> shown = ListWindow(static_cast<int>(texts_.size()), shownIndex_, l.rows);
  for (int i = 0; i < l.rows; ++i)
    if (index >= 0 && shown[static_cast<std::size_t>(i)] == index) return ToQRect(l.Row(i));
  return {};
}

int FormArcade::IndexAt(const QPoint& pos) const {
  const ArcadeLayout l = Layout();
  const int slot = l.SlotAt(pos.x(), pos.y());
  if (slot < 0) return -1;
  return ListWindow(static_cast<int>(texts_.size()), shownIndex_, l.rows)[static_cast<std::size_t>(slot)];
}

QRect FormArcade::PictureShownAt() const { return picture_->ShownAt(Layout()); }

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
    rowPainter_.ListChanged();
  }
  // An empty list's reason can come after the list (a list read at start).
  std::string reason = texts_.empty() ? host_.EmptyListReason() : std::string();
  const bool reasonChanged = reason != emptyReason_;
  emptyReason_ = std::move(reason);
  const int index = host_.SelectedGame();
  // Another collection can hold another game at the same position.
  const bool moved = index != shownIndex_ || listChanged;
  if (moved) {
    shownIndex_ = index;
    picture_->Show(shownIndex_);
    marqueeClock_.start();
  }
  // A game started or ended: the running panel comes or goes.
  const bool running = host_.RunningGame().has_value();
  if (running != tmrRunning_->isActive()) {
    if (running) tmrRunning_->start();
    else tmrRunning_->stop();
    update();
  }
  if (listChanged) update();
  else UpdateBrowser();
  if (reasonChanged) update(ToQRect(Layout().listArea));
  // Whether the new title overflows its row is worked out after the paint.
  if (moved || listChanged) {
    marqueeOverflow_ = 0;
    tmrMarquee_->stop();
  }
}

void FormArcade::UpdateBrowser() {
  // What a move changes: the list with its heading, and the caption under the
  // picture. The picture box follows when the new picture is there.
  const ArcadeLayout l = Layout();
  update(ToQRect(l.listArea));
  update(ToQRect(l.caption));
}

void FormArcade::ShowMessage(const QString& title, const QString& text) {
  Wake();
  // One at a time, none lost: the next shows when this one is closed.
  if (message_.Shown()) {
    waitingMessages_.emplace_back(title, text);
    return;
  }
  message_.Show(title, text, Layout());
  tmrMarquee_->stop();
  // In front, where the pad reaches it: the game's window may have had the focus.
  if (isVisible() && !isActiveWindow()) {
    raise();
    activateWindow();
  }
  update();
}

void FormArcade::MoveTo(std::optional<int> index) {
  if (index) host_.SelectGame(*index);
}

void FormArcade::Typed(char32_t c) { MoveTo(JumpTyped(texts_, host_.SelectedGame(), c)); }

void FormArcade::Act(PadAction action, bool repeat) {
  if (Wake()) return;
  if (message_.Shown()) {
    ActInMessage(action);
    return;
  }
  // While a game runs the pad is the game's: the browser waits under the running panel.
  if (host_.RunningGame()) return;
  if (menu_.Open()) {
    ActInMenu(action);
    return;
  }
  const std::optional<PadAction> taken = BrowserAction(action, host_.Kiosk());
  if (!taken) return;
  action = *taken;
  const int count = static_cast<int>(texts_.size());
  const int page = std::max(1, ListRows() - 1);
  const int selected = host_.SelectedGame();
  if (!repeat || !holdClock_.isValid()) holdClock_.start();
  const int step = repeat ? HeldStep(holdClock_.elapsed()) : 1;
  switch (action) {
    case PadAction::Up: lastStep_ = -step; break;
    case PadAction::Down: lastStep_ = step; break;
    case PadAction::Left: lastStep_ = -page; break;
    case PadAction::Right: lastStep_ = page; break;
    default: break;
  }
  switch (action) {
    case PadAction::Up:
    case PadAction::Down:
    case PadAction::Left:
    case PadAction::Right: MoveTo(MoveInList(count, selected, lastStep_, repeat)); break;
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
  if (message_.Act(action)) {
    if (!waitingMessages_.empty()) {
      auto [title, text] = std::move(waitingMessages_.front());
      waitingMessages_.pop_front();
      message_.Show(title, text, Layout());
    }
    Refresh();
  }
  update();
}

std::vector<MenuRow> FormArcade::CurrentMenuRows() const {
  MenuState state = host_.Menu();
  const int selected = host_.SelectedGame();
  state.hasGame = selected >= 0;
  state.favourite = state.hasGame && host_.IsFavourite(selected);
  state.canUndo = state.hasGame && host_.CanUndoSettings();
  state.order = host_.Order();
  state.kiosk = host_.Kiosk();
  return MenuRows(state);
}

void FormArcade::OpenMenu() {
  menu_.OpenWith(CurrentMenuRows());
  tmrMarquee_->stop();
  update();
}

void FormArcade::ActInMenu(PadAction action) {
  if (!menu_.Move(action)) {
    switch (action) {
      case PadAction::Back:
      case PadAction::Menu:
        menu_.Close();
        Refresh();
        break;
      case PadAction::Play: ChooseMenuRow(); return;
      default: break;
    }
  }
  update();
}

void FormArcade::ChooseMenuRow() {
  const MenuRow row = menu_.Rows()[static_cast<std::size_t>(menu_.Cursor())];
  const int selected = host_.SelectedGame();
  switch (row.command) {
    case MenuCommand::Renderer: host_.ChooseRenderer(row.renderer); break;
    case MenuCommand::GameSetting: host_.SetGameSetting(!row.marked); break;
    case MenuCommand::Favourite:
      if (selected >= 0) host_.ToggleFavourite(selected);
      break;
    case MenuCommand::Order:
      host_.SetOrder(row.marked ? ArcadeOrder::Number : ArcadeOrder::Title);
      break;
    case MenuCommand::UndoSettings: {
      menu_.Close();
      const std::string said = host_.UndoSettings();
      Refresh();
      ShowMessage(QStringLiteral("Undo last settings change"), Q(said));
      return;
    }
    case MenuCommand::Leave:
      menu_.Close();
      host_.Leave();
      return;
    case MenuCommand::Quit:
      menu_.Close();
      host_.Quit();
      return;
  }
  // The same rows, marks updated.
  menu_.Update(CurrentMenuRows());
  tmrMarquee_->stop();
  Refresh();
  update();
}

void FormArcade::keyPressEvent(QKeyEvent* event) {
  // The keyboard's way out, also on a cabinet where Escape does nothing.
  if (event->key() == Qt::Key_F11 && event->modifiers() == Qt::ControlModifier) {
    host_.Leave();
    return;
  }
  if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) {
    QWidget::keyPressEvent(event);
    return;
  }
  if (auto action = ActionForKey(event->key())) {
    Act(*action, event->isAutoRepeat());
    return;
  }
  // A letter or digit jumps to the titles beginning with it.
  const QList<uint> typed = event->text().toUcs4();
  if (!typed.isEmpty() && QChar::isLetterOrNumber(typed.front())) {
    if (Wake() || message_.Shown() || menu_.Open()) return;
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
  if (message_.Shown()) {
    Act(PadAction::Play);  // the message's "OK"
    return;
  }
  if (menu_.Open()) {
    const std::optional<int> row = menu_.RowAt(pos.x(), pos.y(), Layout());
    if (!row) {
      Act(PadAction::Back);
      return;
    }
    if (*row >= 0) {
      menu_.SetCursor(*row);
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
  if (event->button() != Qt::LeftButton || message_.Shown() || menu_.Open() || saver_->On()) {
    mousePressEvent(event);
    return;
  }
  // The first click selected the game and the list moved it to the middle:
  // the double-click plays that game, wherever the pointer now is on the list.
  const QPoint pos = event->position().toPoint();
  if (shownIndex_ >= 0 && (IndexAt(pos) >= 0 || ToQRect(Layout().picture).contains(pos))) {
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
  rowPainter_.Clear();
  message_.Layout(Layout());
  // Decoded anew for a picture box of another size.
  picture_->Resized(shownIndex_);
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
    if (saver_->On()) {
      StopScreensaver();
      update();
    }
  }
}

// ---------------------------------------------------------------------------
// Idle time and the screensaver.

void FormArcade::RestartIdle() {
  if (idle_.count() > 0 && isVisible() && !saver_->On()) tmrIdle_->start(static_cast<int>(idle_.count()));
  else tmrIdle_->stop();
}

bool FormArcade::Wake() {
  const bool was = saver_->On();
  if (was) {
    StopScreensaver();
    Refresh();
    update();
  }
  RestartIdle();
  return was;
}

void FormArcade::StartScreensaver() {
  // A long game is not idle time: its panel stays on show.
  if (!isVisible() || texts_.empty() || host_.RunningGame()) return;
  tmrMarquee_->stop();
  saver_->Start();
  update();
}

void FormArcade::StopScreensaver() { saver_->Stop(); }

// ---------------------------------------------------------------------------
// The long selected title scrolls on its row.

void FormArcade::OnMarqueeTick() {
  const QRect row = RowOf(shownIndex_);
  // Nothing scrolls while the title fits: the timer waits for the next move.
  if (row.isEmpty() || marqueeOverflow_ <= 0 || saver_->On() || menu_.Open() || message_.Shown() || !isVisible()) {
    tmrMarquee_->stop();
    return;
  }
  update(row);
}

// ---------------------------------------------------------------------------
// Drawing.

const QImage& FormArcade::Background() {
  const qreal ratio = devicePixelRatioF();
  if (background_.size() == size() * ratio) return background_;
  // The list frames and captions are drawn over it.
  frames_.Clear();
  rowPainter_.Clear();
  background_ = QImage(size() * ratio, QImage::Format_RGB32);
  background_.setDevicePixelRatio(ratio);
  QPainter p(&background_);
  QLinearGradient back(0, 0, 0, height());
  back.setColorAt(0, kBackground.lighter(130));
  back.setColorAt(1, kBackground);
  p.fillRect(rect(), back);
  // The reminder of the buttons, along the bottom.
  const ArcadeLayout l = Layout();
  const int u = l.unit;
  const QRect hint = ToQRect(l.hint);
  p.fillRect(hint, QColor(0, 0, 0, 110));
  QString text = Q(ArcadeHint(collection_, host_.Kiosk()));
  if (const std::string end = host_.EndGameHint(); !end.empty()) text += QStringLiteral("    ") + Q(end);
  p.setRenderHint(QPainter::Antialiasing);
  p.setFont(Fitted(Font(3 * u), text, hint.width() - 8 * u, 66));
  p.setPen(kDim);
  p.drawText(hint.adjusted(4 * u, 0, -4 * u, 0), Qt::AlignCenter,
             p.fontMetrics().elidedText(text, Qt::ElideRight, hint.width() - 8 * u));
  return background_;
}

void FormArcade::paintEvent(QPaintEvent* event) {
  QPainter p(this);
  const ArcadeLayout l = Layout();
  if (saver_->On()) {
    saver_->Paint(p, l);
    return;
  }
  const qreal ratio = devicePixelRatioF();
  if (background_.size() != size() * ratio) {
    Background();
    picture_->Compose();
  }
  // The cached background, copied over only what is repainted.
  p.setCompositionMode(QPainter::CompositionMode_Source);
  // The picture box, its caption and the list are opaque images of their own,
  // drawn whole over it.
  QRegion behind = event->region() - ToQRect(l.listArea);
  if (behind.intersects(ToQRect(l.pictureColumn))) {
    behind -= ToQRect(l.picture);
    if (shownIndex_ >= 0 && shownIndex_ < static_cast<int>(texts_.size())) behind -= ToQRect(l.caption);
  }
  for (const QRect& r : behind)
    p.drawImage(r, background_, QRectF(QPointF(r.topLeft()) * ratio, QSizeF(r.size()) * ratio));
  p.setCompositionMode(QPainter::CompositionMode_SourceOver);
  p.setRenderHint(QPainter::Antialiasing);
  PaintBrowser(p, event->region());
  if (auto running = host_.RunningGame()) PaintRunningGame(p, l, *running);
  else if (menu_.Open()) menu_.Paint(p, l);
  if (message_.Shown()) message_.Paint(p, l);
  picture_->Painted();
}

void FormArcade::PaintBrowser(QPainter& p, const QRegion& dirty) {
  const ArcadeLayout l = Layout();
  if (dirty.intersects(ToQRect(l.pictureColumn))) {
    // The picture, large, with the game's number and title under it.
    picture_->Paint(p, l);
    const QRect caption = ToQRect(l.caption);
    if (shownIndex_ >= 0 && shownIndex_ < static_cast<int>(texts_.size())) {
      p.drawImage(caption.topLeft(), rowPainter_.Caption(shownIndex_, l, Background()));
    } else {
      p.save();
      p.translate(caption.topLeft());
      rowPainter_.PaintCaption(p, -1, caption.width(), caption.height(), l.unit);
      p.restore();
    }
  }
  if (dirty.intersects(ToQRect(l.listArea))) PaintList(p, l);
}

arcade::ListFrames::Heading FormArcade::ListHeading() const {
  return {QString::fromUtf8(CollectionName(collection_)), Q(emptyReason_)};
}

void FormArcade::PaintList(QPainter& p, const ArcadeLayout& l) {
  // The list as drawn for this selection, then the selected title over its bar.
  p.drawImage(ToQRect(l.listArea).topLeft(), frames_.Frame(shownIndex_, ListHeading(), l, Background()));
  if (shownIndex_ >= 0 && shownIndex_ < static_cast<int>(texts_.size())) {
    const QRect row = RowOf(shownIndex_);
    if (marqueeOverflow_ > 0) {
      const int offset =
          marqueeClock_.isValid() ? MarqueeOffset(marqueeOverflow_, marqueeClock_.elapsed(), 8 * l.unit) : 0;
      rowPainter_.PaintScrolling(p, row, shownIndex_, offset, l.unit);
    } else {
      p.drawImage(row.topLeft(), rowPainter_.Row(shownIndex_, true, l, devicePixelRatioF()));
    }
  }
  // The rows and frames a move brings are drawn while nothing is pressed.
  if (!preparing_) {
    preparing_ = true;
    QTimer::singleShot(0, this, &FormArcade::PrepareNeighbourRows);
  }
}

void FormArcade::PrepareNeighbourRows() {
  preparing_ = false;
  if (!isVisible() || saver_->On() || shownIndex_ < 0) return;
  const ArcadeLayout l = Layout();
  const qreal ratio = devicePixelRatioF();
  // A page of rows either way, and the next selection each way.
  const int count = static_cast<int>(texts_.size());
  const int reach = l.rows / 2 + 1;
  for (int d = -reach; d <= reach; ++d)
    if (shownIndex_ + d >= 0 && shownIndex_ + d < count) rowPainter_.Row(shownIndex_ + d, false, l, ratio);
  for (int d : {-1, 1}) {
    if (shownIndex_ + d < 0 || shownIndex_ + d >= count) continue;
    rowPainter_.Row(shownIndex_ + d, true, l, ratio);
    rowPainter_.Caption(shownIndex_ + d, l, Background());
  }
  rowPainter_.Keep(shownIndex_, reach);
  // Whether the selected title overflows its row.
  const int overflow = rowPainter_.Overflow(shownIndex_, l);
  if ((overflow > 0) != (marqueeOverflow_ > 0)) update(RowOf(shownIndex_));
  marqueeOverflow_ = overflow;
  if (overflow > 0 && !menu_.Open() && !message_.Shown()) tmrMarquee_->start();
  // The frames for the next move the same way and a step back, one at a
  // time so a press meanwhile is not kept waiting.
  framesAhead_.clear();
  for (int step : {lastStep_, lastStep_ > 0 ? -1 : 1}) {
    const int next = MoveInList(count, shownIndex_, step, false);
    const bool listed = std::find(framesAhead_.begin(), framesAhead_.end(), next) != framesAhead_.end();
    if (next >= 0 && next != shownIndex_ && !listed) framesAhead_.push_back(next);
  }
  std::vector<int> kept = framesAhead_;
  kept.push_back(shownIndex_);
  frames_.Keep(kept);
  QTimer::singleShot(0, this, &FormArcade::PrepareNextFrame);
}

void FormArcade::PrepareNextFrame() {
  if (framesAhead_.empty() || !isVisible() || saver_->On()) return;
  const int next = framesAhead_.front();
  framesAhead_.erase(framesAhead_.begin());
  if (next >= 0 && next < static_cast<int>(texts_.size())) frames_.Frame(next, ListHeading(), Layout(), Background());
  if (!framesAhead_.empty()) QTimer::singleShot(0, this, &FormArcade::PrepareNextFrame);
}

}  // namespace vorn
