#include "launcher/formmain_qt.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QAbstractItemView>

#include <algorithm>
#include <memory>

#include "arcade/browse.h"
#include "arcade/formarcade_qt.h"
#include "background/formbezel_qt.h"
#include "common/branding.h"
#include "common/files.h"
#include "common/platform/platform.h"
#include "common/qtext_qt.h"
#include "coreopts/coreoptions.h"
#include "controller/formcontroller_qt.h"
#include "coreopts/formconfig_qt.h"
#include "renderer/formglide_qt.h"
#include "renderer/formvideo_qt.h"
#include "common/emulator.h"
#include "formkit/click_qt.h"
#include "formkit/desktop_qt.h"
#include "formkit/controls_qt.h"
#include "formkit/keys_qt.h"
#include "formkit/picture_loader_qt.h"
#include "history/formhistory_qt.h"
#include "common/versions.h"
#include "input/gamepad_qt.h"
#include "launcher/icon.h"
#include "launcher/launch.h"
#include "common/preferences.h"
#include "launcher/preview.h"
#include "launcher/startup.h"
#include "launcher/outputviewer_qt.h"
#include "launcher/session_qt.h"
#include "formkit/desktop_qt.h"

namespace vorn {
namespace {

// Sizes are laid out in twips, 15 to a logical pixel.
constexpr int Px(int twips) { return twips / 15; }
constexpr int kClientWidth = Px(4950);
constexpr int kClientHeight = Px(1515);
constexpr int kPreviewWidth = Px(4935);
constexpr int kPreviewHeight = Px(3240);
constexpr int kDropDownHeight = 300;
// SDL's start reads the input devices: it waits until the window is up.
constexpr int kPadStartDelayMs = 200;

QPushButton* PushLook(QWidget* parent, const char* name, const char* caption) {
  auto* b = new QPushButton(Q(caption), parent);
  b->setObjectName(Q(name));
  b->setCheckable(true);
  b->setFocusPolicy(Qt::TabFocus);
  return b;
}

void SetTextColour(QWidget* w, const QColor& colour) {
  QPalette p = w->palette();
  p.setColor(QPalette::WindowText, colour);
  w->setPalette(p);
}

QAction* MenuEntry(QMenu* menu, const char* name, const char* caption, const QKeySequence& shortcut = {}) {
  QAction* a = menu->addAction(Q(caption));
  a->setObjectName(Q(name));
  if (!shortcut.isEmpty()) a->setShortcut(shortcut);
  return a;
}

// The launcher's icon: the one drawing the installed icon is written from too.
QIcon LauncherIcon() {
  QIcon icon;
  for (int size : {16, 32, 48, 64}) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.scale(size / kIconUnits, size / kIconUnits);
    for (const IconShape& s : LauncherIconShapes()) {
      p.setBrush(QColor(static_cast<QRgb>(s.rgb)));  // opaque: the alpha byte is ignored
      const QRectF box(s.x, s.y, s.width, s.height);
      if (s.kind == IconShape::Ellipse) p.drawEllipse(box);
      else if (s.kind == IconShape::RoundedRect) p.drawRoundedRect(box, s.radius, s.radius);
      else p.drawRect(box);
    }
    p.end();
    icon.addPixmap(pixmap);
  }
  return icon;
}

// The pictures a preview plan gives, in the order they are tried: the first
// that loads is shown.
QStringList PreviewChoices(const PreviewPlan& plan) {
  QStringList choices{Q(plan.picture)};
  if (plan.alternative) choices.prepend(Q(*plan.alternative));
  if (!plan.slides.empty()) choices.prepend(Q(plan.slides.front()));
  return choices;
}

}  // namespace

FormMain::FormMain(SettingsStore& store, std::string programFolder, Desktop& desktop, QWidget* parent)
    : QMainWindow(parent), store_(store), desktop_(desktop) {
  setObjectName(QStringLiteral("formMain"));
  setWindowTitle(Q(brand::kMainCaption));
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  session_ = new LauncherSession(store, std::move(programFolder), desktop, this);
  session_->SetMainWindow(this);
  loader_ = new PictureLoader(this);
  loader_->setObjectName(QStringLiteral("pictureLoader"));
  connect(loader_, &PictureLoader::Ready, this, &FormMain::OnPictureReady);
  BuildMenus();
  BuildControls();
  ConnectSession();
  SetPreviewShown(false);
}

FormMain::~FormMain() {
  // Arcade mode is a child of this window; the session lets go of it first.
  delete session_;
}

void FormMain::ConnectSession() {
  connect(session_, &LauncherSession::ListChanged, this, &FormMain::OnListChanged);
  connect(session_, &LauncherSession::SelectionChanged, this, &FormMain::OnSessionSelection);
  connect(session_, &LauncherSession::SwitchesChanged, this, &FormMain::OnSwitchesChanged);
  connect(session_, &LauncherSession::FolderLoaded, this, &FormMain::OnFolderLoaded);
  connect(session_, &LauncherSession::BackgroundListLanded, this, [this] {
    cmbGames_->setFocus();  // where start-up put it while the list was disabled
  });
  connect(session_, &LauncherSession::LaunchStarting, tmrImages_, &QTimer::stop);
  // The line under the list says what "Play" waits for while it waits.
  connect(session_, &LauncherSession::WaitNoteChanged, this, [this] {
    const std::string& prefix = session_->WaitingForWinePrefix();
    if (prefix.empty()) {
      credits_[0]->setText(Q(session_->CreditLine()));
      return;
    }
    // Two lines fit: each is kept to the label's width, the folder shortened in its middle.
    const WinePrefixWait note = WinePrefixWaitNote(prefix);
    const QFontMetrics metrics(credits_[0]->font());
    const int width = credits_[0]->contentsRect().width();
    const QString lead = Q(note.folderLead);
    credits_[0]->setText(metrics.elidedText(Q(note.headline), Qt::ElideRight, width) + QLatin1Char('\n') + lead +
                         metrics.elidedText(Q(prefix), Qt::ElideMiddle, width - metrics.horizontalAdvance(lead)));
  });
  connect(session_, &LauncherSession::CloseRequested, this, &FormMain::close);
  // Arcade mode decodes its own pictures; the covered window's wait for its return.
  connect(session_, &LauncherSession::ArcadeOpened, this, [this] { loader_->Hold(true); });
  connect(session_, &LauncherSession::ArcadeLeft, this, [this] {
    loader_->Hold(false);
    raise();
    activateWindow();
    cmbGames_->setFocus();
  });
}

void FormMain::BuildControls() {
  auto* client = new QWidget(this);
  client->setObjectName(QStringLiteral("client"));
  setCentralWidget(client);

  auto* frame1 = new QFrame(client);
  frame1->setObjectName(QStringLiteral("Frame1"));
  frame1->setFrameShape(QFrame::HLine);
  frame1->setFrameShadow(QFrame::Sunken);
  frame1->setGeometry(0, 0, kClientWidth, 2);

  cmbGames_ = new DropDownList(client);
  cmbGames_->setObjectName(QStringLiteral("cmbGames"));
  cmbGames_->setFont(ClassicFont(9.75));
  cmbGames_->installEventFilter(this);
  cmbGames_->OnOpening([this] { PrepareOpenList(); });
  // The box is the session's selection as this window shows it.
  connect(cmbGames_, &QComboBox::currentIndexChanged, this, [this](int index) { session_->Select(index); });

  command1_ = new QPushButton(QStringLiteral("Play"), client);
  command1_->setObjectName(QStringLiteral("Command1"));
  command1_->setDefault(true);
  connect(command1_, &QPushButton::clicked, this, &FormMain::Launch);
  // "Play" is the window's default button: Enter anywhere in the window
  // launches, except on the other push button, which Enter presses instead.
  for (auto key : {Qt::Key_Return, Qt::Key_Enter}) {
    auto* enter = new QAction(this);
    enter->setShortcut(QKeySequence(key));
    connect(enter, &QAction::triggered, this, [this] {
      if (btnViewOutput_->isVisible() && btnViewOutput_->hasFocus()) btnViewOutput_->click();
      else if (command1_->isEnabled()) Launch();
    });
    addAction(enter);
  }

  btnViewOutput_ = new QPushButton(QStringLiteral("View Output"), client);
  btnViewOutput_->setObjectName(QStringLiteral("btnViewOutput"));
  btnViewOutput_->hide();
  connect(btnViewOutput_, &QPushButton::clicked, this, &FormMain::ViewOutput);

  // The two push buttons share one column at the right edge, as wide as the
  // wider caption needs; the list and the credit take the rest.
  const int buttonWidth = std::max({56, command1_->sizeHint().width(), btnViewOutput_->sizeHint().width()});
  const int buttonLeft = kClientWidth - 4 - buttonWidth;
  command1_->setGeometry(buttonLeft, 5, buttonWidth, 24);
  btnViewOutput_->setGeometry(buttonLeft, 33, buttonWidth, 24);
  cmbGames_->setGeometry(4, 6, buttonLeft - 8, 22);

  credits_[0] = new QLabel(client);
  credits_[0]->setObjectName(QStringLiteral("lblCredits(0)"));
  credits_[0]->setGeometry(4, 32, buttonLeft - 8, 28);
  credits_[0]->setWordWrap(true);
  SetTextColour(credits_[0], QColor(64, 64, 64));
  credits_[0]->setToolTip(Q(brand::kEmulatorHomePage));

  rendererGroup_ = new QButtonGroup(this);
  rendererGroup_->setExclusive(false);  // none is selected until start-up chooses one
  const char* names[3] = {"Option1", "Option2", "Option3"};
  for (int i = 0; i < 3; ++i) {
    auto r = static_cast<Renderer>(i);
    options_[i] = PushLook(client, names[i], RendererCaption(r));
    options_[i]->setGeometry(176 + 50 * i, 61, 50, 20);
    rendererGroup_->addButton(options_[i], i);
    connect(options_[i], &QPushButton::clicked, this, [this, r] { OnRendererClicked(r); });
  }
  // Tab would stop at each renderer, on the first by default, where Space
  // chooses another plug-in; like any option group they are one stop, on the
  // chosen one.
  OneTabStop(rendererGroup_);

  // Colours through palettes, not style sheets: each style-sheeted widget
  // costs the window's start a little.
  auto* strip = new QFrame(client);
  strip->setObjectName(QStringLiteral("strip"));
  strip->setGeometry(0, 83, kClientWidth, kClientHeight - 83);
  strip->setFrameStyle(QFrame::Box | QFrame::Plain);
  QPalette stripColours = strip->palette();
  const QColor text = stripColours.color(QPalette::WindowText);
  stripColours.setColor(QPalette::Window, Qt::white);
  stripColours.setColor(QPalette::WindowText, Qt::gray);  // the frame's line
  strip->setPalette(stripColours);
  strip->setAutoFillBackground(true);
  credits_[1] = new QLabel(Q(brand::kAuthorCredit), strip);
  credits_[1]->setObjectName(QStringLiteral("lblCredits(1)"));
  QFont creditFont = ClassicFont(8.25);
  creditFont.setUnderline(true);
  credits_[1]->setFont(creditFont);
  SetTextColour(credits_[1], QColor(0, 0, 192));
  credits_[1]->setToolTip(Q(brand::kAuthorHomePage));
  for (QLabel* l : credits_) {
    l->setCursor(Qt::PointingHandCursor);
    OnLeftClick(l, [this, l] { Open(S(l->toolTip())); });
  }

  auto* label1 = new QLabel(QStringLiteral("Switches:"), strip);
  label1->setObjectName(QStringLiteral("Label1"));
  const QFont smallFont = SmallFont();
  label1->setFont(smallFont);
  label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  SetTextColour(label1, text);

  chkLog_ = PushLook(strip, "chkLog", "Log");
  chkLog_->setToolTip(QStringLiteral("Store DOS output to output.txt. Press 'Play' then 'View Output'"));
  chkGameSetting_ = PushLook(strip, "chkGameSetting", "Game Setting");
  chkGameSetting_->setToolTip(QStringLiteral("Use configutation files specific for the selected game"));
  chkClose_ = PushLook(strip, "chkClose", "&Close");
  chkClose_->setToolTip(QStringLiteral("Close the frontend when you click Play button"));
  // White, grey while down; the button's own drawing does the rest.
  for (QPushButton* b : {chkLog_, chkGameSetting_, chkClose_}) {
    auto paint = [b](bool down) {
      QPalette p = b->palette();
      p.setColor(QPalette::Button, down ? QColor(0xc8, 0xc8, 0xc8) : QColor(Qt::white));
      b->setPalette(p);
    };
    paint(b->isChecked());
    connect(b, &QPushButton::toggled, b, paint);
  }
  // The switches keep their natural widths at the right; the credit takes the rest.
  auto* stripLayout = new QHBoxLayout(strip);
  stripLayout->setContentsMargins(2, 0, 1, 0);  // inside the frame's line
  stripLayout->setSpacing(2);
  stripLayout->addWidget(credits_[1], 1);
  stripLayout->addWidget(label1);
  for (QPushButton* b : {chkLog_, chkGameSetting_, chkClose_}) {
    b->setFont(smallFont);
    b->setFixedSize(QFontMetrics(smallFont).horizontalAdvance(b->text().remove(QLatin1Char('&'))) + 10, 16);
    stripLayout->addWidget(b);
  }

  connect(chkLog_, &QPushButton::toggled, session_, &LauncherSession::SetLog);
  connect(chkGameSetting_, &QPushButton::toggled, session_, &LauncherSession::SetGameSettingOn);
  connect(chkClose_, &QPushButton::toggled, session_, &LauncherSession::SetCloseAfterPlay);
  connect(chkLog_, &QPushButton::clicked, this, [this] {
    ApplyLogVisibility();
    cmbGames_->setFocus();
  });
  connect(chkGameSetting_, &QPushButton::clicked, this, [this] { cmbGames_->setFocus(); });
  connect(chkClose_, &QPushButton::clicked, this, [this] { cmbGames_->setFocus(); });

  image1_ = new QLabel(client);
  image1_->setObjectName(QStringLiteral("Image1"));
  image1_->setScaledContents(true);
  image1_->setGeometry(0, kClientHeight, kPreviewWidth, kPreviewHeight);
  image1_->setToolTip(QStringLiteral("Click to start"));
  OnLeftClick(image1_, [this] { Launch(); });

  tmrImages_ = new QTimer(this);
  tmrImages_->setObjectName(QStringLiteral("tmrImages"));
  tmrImages_->setInterval(5000);
  connect(tmrImages_, &QTimer::timeout, this, &FormMain::OnSlideshowTick);
}

void FormMain::BuildMenus() {
  QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
  mnuFileOutput_ = MenuEntry(file, "mnuFileOutput", "View Output File...", QKeySequence(Qt::CTRL | Qt::Key_O));
  mnuFileTrainer_ = MenuEntry(file, "mnuFileTrainer", "Start Trainer", QKeySequence(Qt::CTRL | Qt::Key_T));
  mnuFileSep1_ = file->addSeparator();
  mnuFileSep1_->setObjectName(QStringLiteral("mnuFileSep1"));
  mnuFileHistory_ = MenuEntry(file, "mnuFileHistory", "&History...");
  mnuFileHistory_->setEnabled(false);
  connect(mnuFileHistory_, &QAction::triggered, this, &FormMain::OpenHistory);
  QAction* folder = MenuEntry(file, "mnuFileFolder", "Emulator &Folder...");
  connect(folder, &QAction::triggered, this, &FormMain::ChooseEmulatorFolder);
  QAction* exit = MenuEntry(file, "mnuFileExit", "E&xit");
  for (QAction* hidden : {mnuFileOutput_, mnuFileTrainer_, mnuFileSep1_}) hidden->setVisible(false);
  connect(mnuFileOutput_, &QAction::triggered, this, &FormMain::ViewOutput);
  connect(mnuFileTrainer_, &QAction::triggered, this, [this] { Open(ResolvePath(AppPath() + emu::kTrainer)); });
  connect(exit, &QAction::triggered, this, &FormMain::close);

  QMenu* options = menuBar()->addMenu(QStringLiteral("&Options"));
  QAction* video = MenuEntry(options, "mnuOptionsVideo", "&Video Setup...", QKeySequence(Qt::Key_F2));
  connect(video, &QAction::triggered, this, &FormMain::OpenVideoSetup);
  QAction* controller = MenuEntry(options, "mnuController", "&Controller Setup...", QKeySequence(Qt::Key_F3));
  connect(controller, &QAction::triggered, this, &FormMain::OpenController);
  QAction* setup = MenuEntry(options, "mnuOptionsSetup", "&Setup...", QKeySequence(Qt::Key_F8));
  connect(setup, &QAction::triggered, this, &FormMain::OpenCoreOptions);
  options->addSeparator()->setObjectName(QStringLiteral("mnuOptionsSep1"));
  mnuOptionBezel_ = MenuEntry(options, "mnuOptionBezel", "&Use Background Graphic");
  mnuOptionBezel_->setCheckable(true);
  connect(mnuOptionBezel_, &QAction::toggled, session_, &LauncherSession::SetUsesBackground);
  connect(mnuOptionBezel_, &QAction::triggered, session_, &LauncherSession::StoreUsesBackground);
  QAction* arcade = MenuEntry(options, "mnuOptionsArcade", "&Arcade Mode", QKeySequence(Qt::Key_F11));
  connect(arcade, &QAction::triggered, this, &FormMain::OpenArcade);

  QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
  QAction* about = MenuEntry(help, "mnuAbout", "&About Vorn...", QKeySequence(Qt::Key_F1));
  connect(about, &QAction::triggered, this,
          [this] { Message(brand::kAppTitle, AboutText(S(credits_[0]->text()))); });
}

void FormMain::Startup() {
  // The first picture decodes once the window is up (see showEvent).
  if (!isVisible()) loader_->Hold(true);
  if (auto arcade = ReadSwitch(store_, Pref::ArcadeMode); arcade && *arcade) arcadeOnShow_ = true;
  session_->ResolveStartupFolder(arcadeOnShow_);
  session_->LoadEmulatorFolder(!isVisible());
  session_->LoadStoredSwitches();
  ApplyLogVisibility();

  if (TrainerAutoStart(store_, mnuFileTrainer_->isVisible())) Open(ResolvePath(AppPath() + emu::kTrainer));

  // The window shows at once, at the height its first picture will give it
  // (the picture's first bytes tell); the decode ends after it is up, and a
  // picture that then fails to decode hides the box again.
  if (selectionPending_)
    SetPreviewShown(std::any_of(selectionChoices_.begin(), selectionChoices_.end(),
                                [](const QString& path) { return StartsAsPicture(S(path)); }));

  // Centred on the screen when first shown.
  if (QScreen* screen = QApplication::primaryScreen()) {
    QRect r = frameGeometry();
    r.moveCenter(screen->availableGeometry().center());
    move(r.topLeft());
  }
}

void FormMain::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // After the window's own start-up work, which these would slow: the first
  // picture's decode and the icon's drawing.
  QTimer::singleShot(0, this, [this] {
    loader_->Hold(session_->ArcadeShown());
    if (!iconSet_) setWindowIcon(LauncherIcon());
    iconSet_ = true;
  });
  if (!padStarting_) {
    padStarting_ = true;
    QTimer::singleShot(kPadStartDelayMs, session_, [this] { session_->StartPad(); });
  }
  if (arcadeOnShow_) {
    arcadeOnShow_ = false;
    QTimer::singleShot(0, this, &FormMain::OpenArcade);
  }
}

const std::string& FormMain::AppPath() const { return session_->AppPath(); }
const std::string& FormMain::VornVer() const { return session_->VornVer(); }
bool FormMain::GameSetting() const { return session_->GameSetting(); }
std::string FormMain::SelectedGameText() const { return session_->SelectedText(); }
std::vector<std::string> FormMain::GameTexts() const { return session_->AllTexts(); }
void FormMain::UseEmulatorFolder(const std::string& folder) { session_->UseEmulatorFolder(folder); }
FormArcade* FormMain::Arcade() const { return session_->Arcade(); }
Gamepad* FormMain::Pad() const { return session_->Pad(); }
bool FormMain::EmulatorRunning() const { return session_->EmulatorRunning(); }
void FormMain::RefillGameList() { session_->RefillGameList(); }
void FormMain::WaitForGameList() { session_->WaitForGameList(); }
void FormMain::Launch() { session_->Launch(); }

void FormMain::OnListChanged() {
  QStringList items;
  for (const auto& t : session_->AllTexts()) items << Q(t);
  {
    QSignalBlocker block(cmbGames_);
    cmbGames_->clear();
    cmbGames_->addItems(items);
    cmbGames_->setCurrentIndex(-1);
  }
  // A list the filter emptied says so in its box, and which folder was
  // searched in its tooltip.
  const std::optional<std::string>& note = session_->EmptyNote();
  cmbGames_->setPlaceholderText(note ? QString::fromLatin1(kEmptyListHint) : QString());
  std::string tip = note.value_or(std::string());
  if (auto dropped = DroppedGameListNote(session_->GameCatalogue(), session_->AppPath()))
    tip += (tip.empty() ? "" : "\n") + *dropped;
  cmbGames_->setToolTip(Q(tip));
  ApplyListState();  // the list and "Play" enabled by what it holds
}

void FormMain::OnSessionSelection(int index) {
  if (cmbGames_->currentIndex() != index) {
    QSignalBlocker block(cmbGames_);
    cmbGames_->setCurrentIndex(index);
  }
  cmbGames_->HighlightCurrent();
  OnSelectionChanged();
}

void FormMain::OnSwitchesChanged() {
  for (auto [button, on] : {std::pair{chkClose_, session_->CloseAfterPlay()}, {chkGameSetting_, session_->GameSetting()},
                            {chkLog_, session_->Log()}})
    if (button->isChecked() != on) button->setChecked(on);
  ApplyLogVisibility();
  mnuOptionBezel_->setChecked(session_->UsesBackground());
  tmrImages_->setInterval(session_->SlideIntervalMs());
  const int chosen = static_cast<int>(session_->SelectedRenderer());
  if (!options_[chosen]->isChecked()) {
    rendererGroup_->setExclusive(false);
    for (QPushButton* b : options_) b->setChecked(false);
    options_[chosen]->setChecked(true);
    rendererGroup_->setExclusive(true);
  }
}

void FormMain::OnFolderLoaded() {
  credits_[0]->setText(Q(session_->CreditLine()));
  rendererGroup_->setExclusive(false);
  for (QPushButton* b : options_) b->setChecked(false);
  options_[static_cast<int>(session_->SelectedRenderer())]->setChecked(true);
  rendererGroup_->setExclusive(true);
  cmbGames_->setFocus();
  for (int i = 0; i < 3; ++i) options_[i]->setEnabled(session_->RendererEnabled(static_cast<Renderer>(i)));
  mnuFileTrainer_->setVisible(session_->TrainerVisible());
  ApplyListState();
}

void FormMain::PrepareOpenList() {
  if (!openList_) {
    // The search by initial also runs while the list is dropped open, when
    // the keys go to the opened list.
    openList_ = cmbGames_->view();
    openList_->installEventFilter(this);
  }
  FitDropDownHeight();
  FitOpenListToEntries();
}

void FormMain::FitDropDownHeight() {
  int row = cmbGames_->view()->sizeHintForRow(0);
  cmbGames_->setMaxVisibleItems(std::max(1, kDropDownHeight / std::max(1, row > 0 ? row : 16)));
}

void FormMain::FitOpenListToEntries() {
  // The closed box keeps its size; the opened list is as wide as its longest
  // title needs, so regional versions can be told apart, within the screen.
  QAbstractItemView* view = cmbGames_->view();
  const QFontMetrics metrics(view->font());
  int widest = 0;
  for (int i = 0; i < cmbGames_->count(); ++i) widest = std::max(widest, metrics.horizontalAdvance(cmbGames_->itemText(i)));
  const int margins = 2 * style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 2 * view->frameWidth() +
                      style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view) + 12;
  int width = std::max(widest + margins, cmbGames_->width());
  // The list's frame around it counts against the screen too.
  int frame = 0;
  if (auto* container = qobject_cast<QFrame*>(view->parentWidget())) {
    frame = 2 * container->frameWidth();
    if (QLayout* layout = container->layout()) frame += layout->contentsMargins().left() + layout->contentsMargins().right();
  }
  if (QScreen* screen = cmbGames_->screen()) width = std::min(width, screen->availableGeometry().width() - frame);
  view->setMinimumWidth(width);
}

HandOverReply FormMain::TakeHandOver(const HandOverRequest& request) {
  BringForward();
  return session_->TakeHandOver(request);
}

void FormMain::BringForward() {
  if (isVisible()) {
    if (isMinimized()) setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    show();
    raise();
    activateWindow();
  }
  // A dialog open over it (or before it, at start-up) is what takes input.
  if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != this) {
    modal->raise();
    modal->activateWindow();
  }
}

void FormMain::ApplyListState() {
  cmbGames_->setEnabled(cmbGames_->count() > 0 && !session_->ListBusy());
  command1_->setEnabled(session_->CanPlay());
}

void FormMain::OnSelectionChanged() {
  pictures_.clear();
  slidePosition_ = 0;
  image1_->clear();
  previewHasPicture_ = false;
  shownPicture_.clear();
  session_->NoteShownPicture({});
  if (cmbGames_->currentIndex() < 0) {
    currentPicture_.clear();
    loader_->Cancel();
    selectionPending_ = false;
    tmrImages_->stop();
    SetPreviewShown(false);
    return;
  }
  PreviewPlan plan = PlanPreview(AppPath(), session_->GameCatalogue(), VornVer(), SelectedGameText());
  // Each later choice replaces an earlier one that loads; the last one tried
  // is the current picture path even when nothing loads.
  const QStringList choices = PreviewChoices(plan);
  pictures_ = plan.slides;
  currentPicture_ = S(choices.front());
  if (plan.slideshow) tmrImages_->start(); else tmrImages_->stop();
  // Decoded off the UI thread: the height follows in OnPictureReady.
  slideRequested_ = false;
  selectionPending_ = loader_->Request(choices, PreviewPixels());
  selectionChoices_ = choices;
  if (!selectionPending_) SetPreviewShown(false);
}

void FormMain::OnPictureReady(const QString& path, const QImage& image) {
  selectionPending_ = false;
  if (slideRequested_) {
    // A slide that cannot be loaded leaves the previous picture on show.
    if (!image.isNull()) ShowPicture(path, image);
    return;
  }
  if (!image.isNull()) ShowPicture(path, image);
  SetPreviewShown(previewHasPicture_);
  if (!path.isEmpty()) PrefetchNextSlide();
}

void FormMain::ShowPicture(const QString& path, const QImage& image) {
  shownPicture_ = S(path);
  session_->NoteShownPicture(shownPicture_);
  QPixmap pixmap = QPixmap::fromImage(image);
  pixmap.setDevicePixelRatio(image1_->devicePixelRatioF());
  image1_->setPixmap(pixmap);
  previewHasPicture_ = true;
}

QSize FormMain::PreviewPixels() const { return image1_->size() * image1_->devicePixelRatioF(); }

void FormMain::PrefetchNextSlide() {
  if (pictures_.size() < 2) return;
  const int next = NextSlidePosition(slidePosition_, pictures_.size());
  loader_->Prefetch(Q(pictures_[static_cast<std::size_t>(next - 1)]), PreviewPixels());
}

void FormMain::OnSlideshowTick() {
  if (pictures_.empty()) return;
  slidePosition_ = NextSlidePosition(slidePosition_, pictures_.size());
  currentPicture_ = pictures_[static_cast<std::size_t>(slidePosition_ - 1)];
  const QSize size = PreviewPixels();
  if (auto ready = loader_->Decoded(Q(currentPicture_), size)) {
    if (!ready->isNull()) ShowPicture(Q(currentPicture_), *ready);
  } else {
    // A tick before the selection's picture came replaces it and sets the height.
    slideRequested_ = !selectionPending_;
    loader_->Request({Q(currentPicture_)}, size);
  }
  PrefetchNextSlide();
}

void FormMain::SetPreviewShown(bool shown) {
  int height = menuBar()->sizeHint().height() + kClientHeight + Px(WindowHeightTwips(shown) - kControlsHeightTwips);
  setFixedSize(kClientWidth, height);
  image1_->setVisible(shown);
}

void FormMain::OnRendererClicked(Renderer r) {
  session_->UseRenderer(r);
  cmbGames_->setFocus();
}

void FormMain::ApplyLogVisibility() {
  bool on = chkLog_->isChecked();
  mnuFileOutput_->setVisible(on);
  mnuFileSep1_->setVisible(on);
  btnViewOutput_->setVisible(on);
}

void FormMain::ViewOutput() {
  std::string path = AppPath() + emu::kOutputFile;
  if (!FileExists(path)) {
    Message(brand::kAppTitle, MissingOutputMessage(path));
    return;
  }
  // A desktop with no program for text files gets the launcher's own viewer.
  if (!desktop_.Open(Q(ResolvePath(path)))) ShowOutputViewer(ResolvePath(path));
  // Wine's own lines (its loader's errors, what it says while it starts) are
  // kept beside the emulator's output: shown with it when there are any.
  const std::string wine = ResolvePath(AppPath() + kWineOutputFile);
  if (!ReadFileBytes(wine).value_or(std::string()).empty() && !desktop_.Open(Q(wine))) ShowOutputViewer(wine);
}

void FormMain::OpenController() {
  FormController dialog({AppPath(), GameSetting(), SelectedGameText()}, desktop_, this);
  dialog.exec();
}

void FormMain::OpenCoreOptions() {
  FormConfig dialog({AppPath(), GameSetting(), SelectedGameText()}, VornVer(), store_, desktop_, this);
  dialog.exec();
  RefillGameList();
}

void FormMain::UseHistory(HistoryStore* history) {
  session_->UseHistory(history);
  mnuFileHistory_->setEnabled(history != nullptr);
}

void FormMain::OpenHistory() {
  if (!session_->History()) return;
  FormHistory dialog(*session_->History(), AppPath(), desktop_, this);
  dialog.exec();
  // A restored core options file may name another roms folder.
  if (dialog.RestoredAny()) RefillGameList();
}

void FormMain::OpenVideoSetup() {
  const ConfigLocation where{AppPath(), GameSetting(), SelectedGameText()};
  // The selected button decides, even a disabled one.
  if (session_->SelectedRenderer() == Renderer::Glide) {
    FormGlide dialog(where, desktop_, this);
    dialog.exec();
  } else {
    FormVideo dialog(where, desktop_, this);
    dialog.exec();
  }
}

void FormMain::SearchByInitial(const QKeyEvent& key) {
  // The character typed, accented letters included; the key code of a key
  // that types nothing (Qt's codes below 0x100 are Latin-1 characters).
  char32_t c = 0;
  const QList<uint> typed = key.text().toUcs4();
  if (!typed.isEmpty() && QChar::isPrint(typed.front())) c = typed.front();
  else if (key.key() > 0x20 && key.key() < 0x100) c = static_cast<char32_t>(key.key());
  if (c == 0) return;
  session_->SearchByInitial(c);
}

bool FormMain::eventFilter(QObject* watched, QEvent* event) {
  if ((watched == cmbGames_ || (openList_ && watched == openList_)) && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (!(key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))) SearchByInitial(*key);
    return false;  // the list handles the key its own way too
  }
  return QMainWindow::eventFilter(watched, event);
}

void FormMain::closeEvent(QCloseEvent* event) {
  session_->ShutDown();
  event->accept();
}

// ---------------------------------------------------------------------------
// The emulator folder.

void FormMain::ChooseEmulatorFolder() {
  if (session_->AskForEmulatorFolder()) session_->LoadEmulatorFolder(!isVisible());
}

// ---------------------------------------------------------------------------
// The output viewer, messages, arcade mode.

void FormMain::ShowOutputViewer(const std::string& path) {
  OutputViewer viewer(desktop_, path, this);
  viewer.exec();
}

void FormMain::Message(const std::string& title, const std::string& text) { session_->Message(title, text); }

void FormMain::Open(const std::string& target) { desktop_.Open(Q(target)); }

void FormMain::OpenArcade() { session_->OpenArcade(screen()); }

void FormMain::LeaveArcade() { session_->LeaveArcade(); }

}  // namespace vorn
