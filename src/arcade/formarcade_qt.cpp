#include "arcade/formarcade_qt.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QTimer>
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

// A line too wide for its box gets smaller type, down to two thirds, before it
// is cut: regional versions differ only at their ends.
QFont Fitted(QFont font, const QString& text, int width) {
  const int floor = font.pixelSize() * 2 / 3;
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
    default: return std::nullopt;
  }
}

}  // namespace

FormArcade::FormArcade(ArcadeHost& host, QWidget* parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), host_(host) {
  setObjectName(QStringLiteral("formArcade"));
  setWindowTitle(QStringLiteral("VornFE Arcade Mode"));
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::StrongFocus);
  setCursor(Qt::BlankCursor);
  loader_ = new PictureLoader(this);
  loader_->setObjectName(QStringLiteral("arcadePictureLoader"));
  connect(loader_, &PictureLoader::Ready, this, &FormArcade::OnPictureReady);
  tmrSlides_ = new QTimer(this);
  tmrSlides_->setObjectName(QStringLiteral("tmrArcadeSlides"));
  connect(tmrSlides_, &QTimer::timeout, this, &FormArcade::OnSlideTick);
}

FormArcade::~FormArcade() = default;

void FormArcade::Open(QScreen* screen) {
  // Without a window manager a full-screen request alone does not cover the
  // screen: the geometry does.
  if (screen) setGeometry(screen->geometry());
  menuOpen_ = false;
  shownIndex_ = -1;
  Refresh();
  showFullScreen();
  raise();
  activateWindow();
}

void FormArcade::Resume() {
  if (!isVisible()) return;
  raise();
  activateWindow();
  setFocus();
  Refresh();
}

int FormArcade::Unit() const { return std::max(height(), 100) / 100; }

QRect FormArcade::PictureBox() const {
  const int u = Unit(), margin = 4 * u;
  const int columnWidth = width() * 56 / 100 - margin;
  int w = columnWidth, h = w * 3 / 4;
  const int maxHeight = height() * 58 / 100;
  if (h > maxHeight) {
    h = maxHeight;
    w = h * 4 / 3;
  }
  return QRect(margin + (columnWidth - w) / 2, margin, w, h);
}

QRect FormArcade::ListBox() const {
  const int u = Unit(), margin = 4 * u;
  const int left = width() * 56 / 100 + margin;
  return QRect(left, margin, width() - left - margin, height() - 2 * margin - 8 * u);
}

int FormArcade::ListRows() const {
  const int rowHeight = 8 * Unit();
  int rows = std::max(1, ListBox().height() / std::max(rowHeight, 1));
  if (rows % 2 == 0) --rows;  // the selection in the middle row
  return rows;
}

void FormArcade::Refresh() {
  texts_ = host_.GameTexts();
  const int index = host_.SelectedGame();
  if (index != shownIndex_) {
    shownIndex_ = index;
    RequestPicture();
  }
  update();
}

void FormArcade::RequestPicture() {
  picture_ = QImage();
  slides_.clear();
  slide_ = 0;
  tmrSlides_->stop();
  slideRequested_ = false;
  if (shownIndex_ < 0) {
    loader_->Cancel();
    return;
  }
  ArcadeHost::Pictures pictures = host_.PicturesOf(shownIndex_);
  QStringList choices;
  for (const auto& c : pictures.choices) choices << Q(c);
  slides_ = pictures.slides;
  if (slides_.size() > 1) tmrSlides_->start(std::max(pictures.slideIntervalMs, 100));
  requestedSize_ = PictureBox().size() * devicePixelRatioF();
  if (!loader_->Request(choices, requestedSize_)) loader_->Cancel();
}

void FormArcade::OnPictureReady(const QString&, const QImage& image) {
  // A slide that does not load leaves the picture before it on show.
  if (!image.isNull() || !slideRequested_) picture_ = image;
  slideRequested_ = false;
  update(PictureBox());
}

void FormArcade::OnSlideTick() {
  if (slides_.size() < 2) return;
  slide_ = (slide_ + 1) % static_cast<int>(slides_.size());
  slideRequested_ = true;
  loader_->Request({Q(slides_[static_cast<std::size_t>(slide_)])}, PictureBox().size() * devicePixelRatioF());
}

void FormArcade::ShowMessage(const QString& title, const QString& text) {
  message_ = {title, text};
  update();
}

void FormArcade::Act(PadAction action) {
  if (message_) {
    if (action == PadAction::Play || action == PadAction::Back) {
      message_.reset();
      update();
    }
    return;
  }
  if (menuOpen_) {
    ActInMenu(action);
    return;
  }
  const int count = static_cast<int>(texts_.size());
  const int page = std::max(1, ListRows() - 1);
  switch (action) {
    case PadAction::Up: host_.SelectGame(MoveSelection(count, host_.SelectedGame(), -1)); break;
    case PadAction::Down: host_.SelectGame(MoveSelection(count, host_.SelectedGame(), 1)); break;
    case PadAction::PageUp: host_.SelectGame(MoveSelection(count, host_.SelectedGame(), -page)); break;
    case PadAction::PageDown: host_.SelectGame(MoveSelection(count, host_.SelectedGame(), page)); break;
    case PadAction::Left: host_.JumpInitial(-1); break;
    case PadAction::Right: host_.JumpInitial(1); break;
    case PadAction::Play: host_.Play(); return;  // the host may have closed everything
    case PadAction::Back: host_.Leave(); return;
    case PadAction::Menu: OpenMenu(); break;
  }
  Refresh();
}

void FormArcade::OpenMenu() {
  menuRows_ = MenuRows(host_.Menu());
  menuCursor_ = 0;
  menuOpen_ = true;
  update();
}

void FormArcade::ActInMenu(PadAction action) {
  const int rows = static_cast<int>(menuRows_.size());
  switch (action) {
    case PadAction::Up: menuCursor_ = MoveMenuCursor(rows, menuCursor_, -1); break;
    case PadAction::Down: menuCursor_ = MoveMenuCursor(rows, menuCursor_, 1); break;
    case PadAction::Back:
    case PadAction::Menu: menuOpen_ = false; break;
    case PadAction::Play: {
      const MenuRow row = menuRows_[static_cast<std::size_t>(menuCursor_)];
      switch (row.command) {
        case MenuCommand::Renderer: host_.ChooseRenderer(row.renderer); break;
        case MenuCommand::GameSetting: host_.SetGameSetting(!row.marked); break;
        case MenuCommand::Leave:
          menuOpen_ = false;
          host_.Leave();
          return;
        case MenuCommand::Quit:
          menuOpen_ = false;
          host_.Quit();
          return;
      }
      menuRows_ = MenuRows(host_.Menu());  // the same rows, marks updated
      break;
    }
    default: break;
  }
  update();
}

void FormArcade::keyPressEvent(QKeyEvent* event) {
  if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) {
    QWidget::keyPressEvent(event);
    return;
  }
  if (auto action = ActionForKey(event->key())) Act(*action);
  else QWidget::keyPressEvent(event);
}

void FormArcade::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Decoded anew for a picture box of another size.
  if (isVisible() && shownIndex_ >= 0 && PictureBox().size() * devicePixelRatioF() != requestedSize_) RequestPicture();
}

void FormArcade::closeEvent(QCloseEvent* event) {
  // Closed by the window system: the same as leaving by Escape.
  event->ignore();
  host_.Leave();
}

void FormArcade::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  const int u = Unit();
  QLinearGradient back(0, 0, 0, height());
  back.setColorAt(0, kBackground.lighter(130));
  back.setColorAt(1, kBackground);
  p.fillRect(rect(), back);

  // The picture, large, with the game's number and title under it.
  const QRect box = PictureBox();
  QPainterPath frame;
  frame.addRoundedRect(box, u, u);
  p.fillPath(frame, kPanel);
  if (!picture_.isNull()) {
    p.save();
    p.setClipPath(frame);
    p.drawImage(box, picture_);
    p.restore();
  } else {
    p.setPen(kDim);
    p.setFont(Font(4 * u));
    p.drawText(box, Qt::AlignCenter, QStringLiteral("No picture"));
  }

  const bool hasGame = shownIndex_ >= 0 && shownIndex_ < static_cast<int>(texts_.size());
  const GameCaption caption = hasGame ? SplitGameText(texts_[static_cast<std::size_t>(shownIndex_)]) : GameCaption{};
  int y = box.bottom() + 3 * u;
  const QRect textColumn(box.left(), y, box.width(), 0);
  if (!caption.number.empty()) {
    p.setFont(Font(4 * u, true));
    p.setPen(kAccent);
    p.drawText(QRect(textColumn.left(), y, textColumn.width(), 5 * u), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Game ") + Q(caption.number));
    y += 5 * u;
  }
  p.setFont(Font(6 * u, true));
  p.setPen(kText);
  const QRect titleBox(textColumn.left(), y, textColumn.width(), 14 * u);
  QRect used;
  p.drawText(titleBox, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, hasGame ? Q(caption.title) : QStringLiteral("No games listed"),
             &used);
  y = std::min(used.bottom(), titleBox.bottom()) + u;
  p.setFont(Font(3 * u));
  p.setPen(kDim);
  p.drawText(QRect(textColumn.left(), y, textColumn.width(), 8 * u), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
             Q(host_.ReleaseLine()));

  // The list, centred on the selection, fading towards its ends.
  const QRect list = ListBox();
  const int rows = ListRows();
  const int rowHeight = 8 * u;
  const int top = list.top() + (list.height() - rows * rowHeight) / 2;
  const std::vector<int> shown = ListWindow(static_cast<int>(texts_.size()), shownIndex_, rows);
  for (int i = 0; i < rows; ++i) {
    const int index = shown[static_cast<std::size_t>(i)];
    if (index < 0) continue;
    const QRect row(list.left(), top + i * rowHeight, list.width(), rowHeight);
    const bool selected = index == shownIndex_;
    const GameCaption c = SplitGameText(texts_[static_cast<std::size_t>(index)]);
    const QRect inner = row.adjusted(2 * u, 0, -2 * u, 0);
    if (selected) {
      QPainterPath bar;
      bar.addRoundedRect(row.adjusted(0, u / 2, 0, -u / 2), u, u);
      p.fillPath(bar, kAccent);
    }
    const int distance = std::abs(i - rows / 2);
    QColor text = selected ? kOnAccent : kText;
    if (!selected) text.setAlphaF(std::max(0.35, 1.0 - 0.12 * distance));
    const int numberWidth = 8 * u;
    p.setFont(Font(selected ? 4 * u : 3 * u + u / 2, selected));
    p.setPen(selected ? kOnAccent : kDim);
    p.drawText(QRect(inner.left(), row.top(), numberWidth, rowHeight), Qt::AlignRight | Qt::AlignVCenter, Q(c.number));
    p.setPen(text);
    const QRect titleRect(inner.left() + numberWidth + 2 * u, row.top(), inner.width() - numberWidth - 2 * u, rowHeight);
    p.setFont(Fitted(p.font(), Q(c.title), titleRect.width()));
    p.drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter,
               p.fontMetrics().elidedText(Q(c.title), Qt::ElideRight, titleRect.width()));
  }
  if (!texts_.empty()) {
    p.setFont(Font(3 * u));
    p.setPen(kDim);
    p.drawText(QRect(list.left(), list.top() - 4 * u, list.width(), 4 * u), Qt::AlignRight | Qt::AlignBottom,
               QStringLiteral("%1 / %2").arg(shownIndex_ + 1).arg(texts_.size()));
  }

  // The reminder of the buttons, along the bottom.
  const QRect hint(0, height() - 7 * u, width(), 7 * u);
  p.fillRect(hint, QColor(0, 0, 0, 110));
  p.setFont(Fitted(Font(3 * u), QString::fromUtf8(kArcadeHint), hint.width() - 8 * u));
  p.setPen(kDim);
  p.drawText(hint.adjusted(4 * u, 0, -4 * u, 0), Qt::AlignCenter,
             p.fontMetrics().elidedText(QString::fromUtf8(kArcadeHint), Qt::ElideRight, hint.width() - 8 * u));

  if (menuOpen_) PaintMenu(p);
  if (message_) PaintMessage(p);
}

void FormArcade::PaintMenu(QPainter& p) {
  const int u = Unit();
  p.fillRect(rect(), QColor(0, 0, 0, 160));
  const int rowHeight = 8 * u;
  const int w = std::min(width() * 60 / 100, 90 * u);
  const int h = (static_cast<int>(menuRows_.size()) + 1) * rowHeight + 6 * u;
  const QRect box((width() - w) / 2, (height() - h) / 2, w, h);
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
  // As tall as the text needs, up to most of the screen.
  const int boxWidth = width() * 76 / 100;
  const QFont textFont = Font(3 * u + u / 2);
  const int textHeight = QFontMetrics(textFont)
                             .boundingRect(QRect(0, 0, boxWidth - 10 * u, height()), Qt::TextWordWrap, message_->second)
                             .height();
  const int boxHeight = std::clamp(textHeight + 25 * u, 35 * u, height() * 80 / 100);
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
  p.drawText(QRect(inner.left(), inner.top() + 9 * u, inner.width(), inner.height() - 17 * u),
             Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, message_->second);
  p.setFont(Font(4 * u, true));
  p.setPen(kDim);
  p.drawText(QRect(inner.left(), inner.bottom() - 6 * u, inner.width(), 6 * u), Qt::AlignRight | Qt::AlignVCenter,
             QStringLiteral("A / Enter  OK"));
}

}  // namespace vorn
