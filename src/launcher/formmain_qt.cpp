#include "launcher/formmain_qt.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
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
constexpr int kEmulatorWatchMs = 500;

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

// What arcade mode reaches of the main window: its own controls and handlers.
class FormMain::ArcadeLink : public ArcadeHost {
 public:
  explicit ArcadeLink(FormMain& w) : w_(w) {}
  std::vector<std::string> GameTexts() const override { return w_.GameTexts(); }
  int SelectedGame() const override { return w_.cmbGames_->currentIndex(); }
  void SelectGame(int index) override {
    if (index >= 0) w_.cmbGames_->setCurrentIndex(index);
  }
  void JumpInitial(int direction) override { w_.JumpInitial(direction); }
  Pictures PicturesOf(int index) const override {
    const PreviewPlan plan = PlanPreview(w_.appPath_, w_.catalogue_, w_.vornVer_, S(w_.cmbGames_->itemText(index)));
    Pictures pictures;
    for (const QString& c : PreviewChoices(plan)) pictures.choices.push_back(S(c));
    pictures.slides = plan.slides;
    pictures.slideIntervalMs = w_.tmrImages_->interval();
    return pictures;
  }
  std::string ReleaseLine() const override { return S(w_.credits_[0]->text()); }
  void Play() override {
    if (w_.command1_->isEnabled()) w_.Launch();
  }
  MenuState Menu() const override {
    MenuState state;
    for (int i = 0; i < 3; ++i) state.rendererEnabled[i] = w_.options_[i]->isEnabled();
    state.renderer = w_.SelectedRenderer();
    state.gameSetting = w_.GameSetting();
    return state;
  }
  void ChooseRenderer(Renderer r) override { w_.options_[static_cast<int>(r)]->click(); }
  void SetGameSetting(bool on) override { w_.chkGameSetting_->setChecked(on); }
  void Leave() override { w_.LeaveArcade(); }
  void Quit() override { w_.close(); }

 private:
  FormMain& w_;
};

FormMain::FormMain(SettingsStore& store, std::string programFolder, Desktop& desktop, QWidget* parent)
    : QMainWindow(parent), store_(store), programFolder_(std::move(programFolder)), desktop_(desktop) {
  setObjectName(QStringLiteral("formMain"));
  setWindowTitle(Q(brand::kMainCaption));
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  loader_ = new PictureLoader(this);
  loader_->setObjectName(QStringLiteral("pictureLoader"));
  connect(loader_, &PictureLoader::Ready, this, &FormMain::OnPictureReady);
  tmrOutput_ = new QTimer(this);
  tmrOutput_->setInterval(kOutputWatchIntervalMs);
  connect(tmrOutput_, &QTimer::timeout, this, &FormMain::OnOutputWatchTick);
  pad_ = new Gamepad(this);
  pad_->setObjectName(QStringLiteral("gamepad"));
  connect(pad_, &Gamepad::Action, this, &FormMain::OnPadAction);
  tmrEmulator_ = new QTimer(this);
  tmrEmulator_->setInterval(kEmulatorWatchMs);
  connect(tmrEmulator_, &QTimer::timeout, this, &FormMain::OnEmulatorWatchTick);
  BuildMenus();
  BuildControls();
  SetPreviewShown(false);
}

FormMain::~FormMain() {
  // A list still being read lands in a call the object's end discards.
  if (listReader_.joinable()) listReader_.join();
  delete arcade_;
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
  QFont listFont(QStringLiteral("MS Sans Serif"));
  listFont.setPointSizeF(9.75);
  cmbGames_->setFont(listFont);
  cmbGames_->installEventFilter(this);
  cmbGames_->OnOpening([this] { PrepareOpenList(); });
  connect(cmbGames_, &QComboBox::currentIndexChanged, this, [this] { OnSelectionChanged(); });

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
  QFont creditFont(QStringLiteral("MS Sans Serif"));
  creditFont.setPointSizeF(8.25);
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
  QFont smallFont(QStringLiteral("Arial"));
  smallFont.setPointSizeF(6.75);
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
  connect(mnuFileTrainer_, &QAction::triggered, this, [this] { Open(ResolvePath(appPath_ + emu::kTrainer)); });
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
  connect(mnuOptionBezel_, &QAction::triggered, this, [this](bool on) {
    WritePref(store_, Pref::Bezel, on ? "True" : "False");
  });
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
  appPath_ = StartupAppPath(store_, programFolder_, commandLineFolder_);
  const StartupFolderStep folderStep = FolderStepAtStartup(store_, appPath_, commandLineFolder_.has_value());
  if (!folderStep.message.empty()) Message(brand::kAppTitle, folderStep.message);
  if (folderStep.choose) AskForEmulatorFolder();
  LoadEmulatorFolder();

  if (auto v = ReadSwitch(store_, Pref::Close)) chkClose_->setChecked(*v);
  if (auto v = ReadSwitch(store_, Pref::GameSetting)) chkGameSetting_->setChecked(*v);
  if (auto v = ReadSwitch(store_, Pref::Log)) chkLog_->setChecked(*v);
  ApplyLogVisibility();

  if (auto interval = ReadPrefLong(store_, Pref::ShotInterval); interval && *interval > 0)
    tmrImages_->setInterval(*interval);

  if (auto bezel = ReadPrefBoolean(store_, Pref::Bezel)) mnuOptionBezel_->setChecked(*bezel);
  if (auto arcade = ReadSwitch(store_, Pref::ArcadeMode); arcade && *arcade) arcadeOnShow_ = true;

  if (TrainerAutoStart(store_, mnuFileTrainer_->isVisible())) Open(ResolvePath(appPath_ + emu::kTrainer));

  // The window shows at once, at the height its first picture will give it
  // (the picture's header tells); the decode ends after it is up, and a
  // picture that then fails to decode hides the box again.
  if (selectionPending_) SetPreviewShown(HeaderReads(selectionChoices_));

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
    loader_->Hold(false);
    if (!iconSet_) setWindowIcon(LauncherIcon());
    iconSet_ = true;
  });
  if (!padStarting_) {
    padStarting_ = true;
    QTimer::singleShot(kPadStartDelayMs, pad_, [this] { pad_->StartInBackground(); });
  }
  if (arcadeOnShow_) {
    arcadeOnShow_ = false;
    QTimer::singleShot(0, this, &FormMain::OpenArcade);
  }
}

bool FormMain::GameSetting() const { return chkGameSetting_->isChecked(); }

std::string FormMain::SelectedGameText() const { return S(cmbGames_->currentText()); }

std::vector<std::string> FormMain::GameTexts() const {
  std::vector<std::string> texts;
  texts.reserve(static_cast<std::size_t>(cmbGames_->count()));
  for (int i = 0; i < cmbGames_->count(); ++i) texts.push_back(S(cmbGames_->itemText(i)));
  return texts;
}

Renderer FormMain::SelectedRenderer() const {
  if (options_[1]->isChecked()) return Renderer::OGL;
  if (options_[2]->isChecked()) return Renderer::Glide;
  return Renderer::D3D;
}

void FormMain::RefillGameList() { ApplyGameList(FillGameList(vornVer_, appPath_, store_), false); }

void FormMain::ApplyGameList(GameList list, bool selectStoredGame) {
  ++listTicket_;
  catalogue_ = std::move(list.catalogue);
  QStringList items;
  for (const auto& t : list.texts) items << Q(t);
  {
    QSignalBlocker block(cmbGames_);
    cmbGames_->clear();
    cmbGames_->addItems(items);
    cmbGames_->setCurrentIndex(-1);
  }
  // A list the filter emptied says so in its box, and which folder was
  // searched in its tooltip.
  const std::optional<std::string> note = EmptyListNote(appPath_, store_, cmbGames_->count());
  cmbGames_->setPlaceholderText(note ? QString::fromLatin1(kEmptyListHint) : QString());
  cmbGames_->setToolTip(Q(note.value_or(std::string())));
  // Selecting the first entry runs the selection handling; an emptied list
  // runs it for no selection, which clears the preview.
  if (!items.isEmpty()) cmbGames_->setCurrentIndex(0);
  else OnSelectionChanged();
  ApplyListState();  // the list and "Play" enabled by what it holds
  if (selectStoredGame && cmbGames_->count() > 0)
    cmbGames_->setCurrentIndex(StartupSelection(ReadPrefLeadingNumber(store_, Pref::LastUsedGame), cmbGames_->count()));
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

void FormMain::WaitForGameList() {
  if (!listReader_.joinable()) return;
  listReader_.join();
  QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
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
  if (request.kind != HandOverRequest::LaunchGame) return {true, {}};
  // "Play" follows what start-up found, as the button does.
  HandOverLaunch decision = DecideHandOverLaunch(GameTexts(), request.gameNumber, appPath_,
                                                 emulatorFound_ ? std::string() : NoEmulatorLine(appPath_),
                                                 QApplication::activeModalWidget() != nullptr);
  if (!decision.position) return decision.reply;
  cmbGames_->setCurrentIndex(*decision.position);
  // After the answer has gone: the launch waits for the emulator's output.
  QTimer::singleShot(0, this, [this] {
    if (command1_->isEnabled()) Launch();
  });
  return decision.reply;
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
  cmbGames_->setEnabled(cmbGames_->count() > 0);
  command1_->setEnabled(PlayEnabled(emulatorFound_, cmbGames_->count()));
}

void FormMain::OnSelectionChanged() {
  pictures_.clear();
  slidePosition_ = 0;
  image1_->clear();
  previewHasPicture_ = false;
  shownPicture_.clear();
  if (cmbGames_->currentIndex() < 0) {
    currentPicture_.clear();
    loader_->Cancel();
    selectionPending_ = false;
    tmrImages_->stop();
    SetPreviewShown(false);
    return;
  }
  PreviewPlan plan = PlanPreview(appPath_, catalogue_, vornVer_, SelectedGameText());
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
  ActivateRenderer(appPath_, r);
  cmbGames_->setFocus();
}

void FormMain::ApplyLogVisibility() {
  bool on = chkLog_->isChecked();
  mnuFileOutput_->setVisible(on);
  mnuFileSep1_->setVisible(on);
  btnViewOutput_->setVisible(on);
}

void FormMain::ViewOutput() {
  std::string path = appPath_ + emu::kOutputFile;
  if (!FileExists(path)) {
    Message(brand::kAppTitle, MissingOutputMessage(path));
    return;
  }
  // A desktop with no program for text files gets the launcher's own viewer.
  if (!desktop_.Open(Q(ResolvePath(path)))) ShowOutputViewer(ResolvePath(path));
}

void FormMain::Launch() {
  if (cmbGames_->currentIndex() < 0) return;  // an empty list has no game to start
  tmrImages_->stop();
  LaunchState state{appPath_, SelectedGameText(), GameSetting(), SelectedRenderer(), ReadWineSettings(store_)};
  QApplication::setOverrideCursor(Qt::WaitCursor);  // the wait for the first output blocks the window
  LaunchResult result =
      RunLaunch(state, [this](int ms, const ProgramEnded& ended) { desktop_.Wait(ms, ended); });
  QApplication::restoreOverrideCursor();
  AfterLaunchStarted(result.processId);
  if (!result.copyNote.empty()) Message(brand::kMainCaption, result.copyNote);
  if (result.busy) {
    Message(brand::kAppTitle, LaunchBusyMessage(appPath_));
    return;
  }
  if (!result.errorOutput.empty()) Message(brand::kMainCaption, result.errorOutput);
  // An error that arrives after the fixed wait is shown when it comes.
  outputWatch_ = OutputWatch::After(state, result);
  outputClock_.start();
  if (outputWatch_.Finished()) tmrOutput_->stop(); else tmrOutput_->start();
  if (mnuOptionBezel_->isChecked()) {
    // No emulator window will come to be hosted after a launch that failed.
    if (!result.started || !result.errorOutput.empty()) return;
    // The launch ends when the background window closes; "&Close" is not consulted.
    auto hosting = OpenFormHosting();
    // Owned by the window the user launched from, so it opens above it: a
    // full-screen arcade window would otherwise cover it.
    QWidget* owner = arcade_ && arcade_->isVisible() ? static_cast<QWidget*>(arcade_) : this;
    FormBezel bezel({SelectedGameText(), shownPicture_, appPath_}, store_, desktop_, *hosting, owner);
    bezel_ = &bezel;
    bezel.exec();
    bezel_ = nullptr;
    return;
  }
  if (chkClose_->isChecked()) close();
}

void FormMain::OpenController() {
  FormController dialog({appPath_, GameSetting(), SelectedGameText()}, desktop_, this);
  dialog.exec();
}

void FormMain::OpenCoreOptions() {
  FormConfig dialog({appPath_, GameSetting(), SelectedGameText()}, vornVer_, store_, desktop_, this);
  dialog.exec();
  RefillGameList();
}

void FormMain::UseHistory(HistoryStore* history) {
  history_ = history;
  mnuFileHistory_->setEnabled(history_ != nullptr);
}

void FormMain::OpenHistory() {
  if (!history_) return;
  FormHistory dialog(*history_, appPath_, desktop_, this);
  dialog.exec();
  // A restored core options file may name another roms folder.
  if (dialog.RestoredAny()) RefillGameList();
}

void FormMain::OpenVideoSetup() {
  const ConfigLocation where{appPath_, GameSetting(), SelectedGameText()};
  // The selected button decides, even a disabled one.
  if (SelectedRenderer() == Renderer::Glide) {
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
  if (auto found = FindByTitleInitial(GameTexts(), cmbGames_->currentIndex(), c)) cmbGames_->setCurrentIndex(*found);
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
  WaitForGameList();  // the stored game is the list's selection
  if (arcade_) arcade_->hide();  // the launcher ends with this window
  if (!shutDown_) {
    shutDown_ = true;
    WriteShutdown(store_, {cmbGames_->currentIndex(), chkClose_->isChecked(), chkGameSetting_->isChecked(),
                           chkLog_->isChecked(), vornVer_, SelectedRenderer()});
  }
  event->accept();
}

// ---------------------------------------------------------------------------
// The emulator folder.

void FormMain::LoadEmulatorFolder() {
  vornVer_ = kDefaultVornVer;
  emulatorFound_ = HoldsEmulator(appPath_);
  if (emulatorFound_) vornVer_ = DetectVornVersion(appPath_);

  // Nothing is written into a folder without the emulator: it may be any
  // folder, such as the one the launcher was built in.
  if (emulatorFound_ && ReadPrefText(store_, Pref::LastUsedVersion) != vornVer_) {
    KeepingVersions keeping(appPath_, Writer::StartUp);  // unasked for: a version not kept stays silent
    RewriteCoreOptionsForVersion(appPath_, vornVer_, store_);
  }

  // Without an emulator there is no release to credit: the line says where
  // none was found and how to choose the folder.
  credits_[0]->setText(Q(emulatorFound_ ? EmulatorCredit(vornVer_) : NoEmulatorLine(appPath_)));

  GameListSource source = PrepareGameList(vornVer_, appPath_, store_);
  if (source.filterOn && !isVisible()) {
    // A shared roms folder can hold 100,000 files: the window shows while it
    // is read, and the list fills as it would have, only a moment later.
    WaitForGameList();
    const quint64 ticket = ++listTicket_;
    cmbGames_->clear();
    cmbGames_->setEnabled(false);
    command1_->setEnabled(false);
    listReader_ = std::thread([this, ticket, source = std::move(source)]() mutable {
      platform::YieldToInteractiveThreads();
      auto list = std::make_shared<GameList>(CompleteGameList(std::move(source)));
      QMetaObject::invokeMethod(
          this, [this, ticket, list] {
            if (listReader_.joinable()) listReader_.join();
            if (ticket != listTicket_) return;
            ApplyGameList(std::move(*list), true);
            cmbGames_->setFocus();  // where start-up put it while the list was disabled
          },
          Qt::QueuedConnection);
    });
  } else {
    ApplyGameList(CompleteGameList(std::move(source)), true);
  }

  Renderer chosen = ChooseRenderer(appPath_, ReadPrefText(store_, Pref::LastUsedRenderer));
  rendererGroup_->setExclusive(false);
  for (QPushButton* b : options_) b->setChecked(false);
  options_[static_cast<int>(chosen)]->setChecked(true);
  rendererGroup_->setExclusive(true);
  if (emulatorFound_) OnRendererClicked(chosen);
  else cmbGames_->setFocus();
  for (int i = 0; i < 3; ++i) options_[i]->setEnabled(RendererAvailable(appPath_, static_cast<Renderer>(i)));

  mnuFileTrainer_->setVisible(TrainerAvailable(appPath_, vornVer_));

  WarmUpWine(appPath_, store_);
}

bool FormMain::AskForEmulatorFolder() {
  for (;;) {
    QString chosen = desktop_.ChooseFolder(isVisible() ? this : nullptr, QString::fromLatin1(kEmulatorFolderPrompt),
                                            Q(appPath_));
    if (chosen.isEmpty()) return false;
    if (auto adopted = AdoptEmulatorFolder(store_, S(chosen))) {
      appPath_ = *adopted;
      commandLineFolder_.reset();  // the chosen folder is the stored one now
      return true;
    }
    Message(brand::kAppTitle, EmulatorProblem(AsAppPath(S(chosen))));
  }
}

void FormMain::ChooseEmulatorFolder() {
  if (AskForEmulatorFolder()) LoadEmulatorFolder();
}

// ---------------------------------------------------------------------------
// The output after a launch.

void FormMain::OnOutputWatchTick() {
  auto late = outputWatch_.Poll(static_cast<int>(outputClock_.elapsed()));
  if (outputWatch_.Finished()) tmrOutput_->stop();
  // Over the full-screen background window while it is open, owned by it.
  if (late) desktop_.Message(bezel_ ? static_cast<QWidget*>(bezel_) : this, Q(brand::kMainCaption), Q(*late));
}

void FormMain::ShowOutputViewer(const std::string& path) {
  OutputViewer viewer(desktop_, path, this);
  viewer.exec();
}

void FormMain::Message(const std::string& title, const std::string& text) {
  // In arcade mode a message is read from the sofa, above the browser.
  if (arcade_ && arcade_->isVisible()) arcade_->ShowMessage(Q(title), Q(text));
  else desktop_.Message(this, Q(title), Q(text));
}

void FormMain::Open(const std::string& target) { desktop_.Open(Q(target)); }

// ---------------------------------------------------------------------------
// Arcade mode and the pad.

void FormMain::OpenArcade() {
  if (!arcade_) {
    arcadeLink_ = std::make_unique<ArcadeLink>(*this);
    arcade_ = new FormArcade(*arcadeLink_, this);
    connect(cmbGames_, &QComboBox::currentIndexChanged, arcade_, [this] {
      if (arcade_->isVisible()) arcade_->Refresh();
    });
  }
  WritePref(store_, Pref::ArcadeMode, "1");
  arcade_->Open(screen());
}

void FormMain::LeaveArcade() {
  if (!arcade_ || !arcade_->isVisible()) return;
  arcade_->hide();
  WritePref(store_, Pref::ArcadeMode, "0");
  raise();
  activateWindow();
  cmbGames_->setFocus();
}

bool FormMain::EmulatorRunning() const { return launchedProcess_ != 0 && platform::ProcessRunning(launchedProcess_); }

void FormMain::AfterLaunchStarted(long processId) {
  launchedProcess_ = processId;
  // Presses made during the launch's wait are not meant for the list.
  pad_->Discard();
  if (EmulatorRunning()) tmrEmulator_->start();
}

void FormMain::OnEmulatorWatchTick() {
  if (EmulatorRunning()) return;
  tmrEmulator_->stop();
  // What was pressed for the game stays with the game.
  pad_->Discard();
  if (arcade_ && arcade_->isVisible()) {
    arcade_->raise();
    arcade_->activateWindow();
  }
}

void FormMain::JumpInitial(int direction) {
  if (auto to = JumpToInitialRun(GameTexts(), cmbGames_->currentIndex(), direction)) cmbGames_->setCurrentIndex(*to);
}

void FormMain::OnPadAction(PadAction action) {
  // The emulator owns the pad while it runs, and a pad pressed while another
  // program is in front is not meant for the launcher.
  if (EmulatorRunning()) return;
  // Nor is one pressed while a dialog of ours, or another program, is in front.
  QWidget* active = QApplication::activeWindow();
  if (QApplication::activeModalWidget() || (active != this && (!arcade_ || active != arcade_))) return;
  // Arcade mode covers the main window: the pad is its while it is open.
  if (arcade_ && arcade_->isVisible()) {
    arcade_->Act(action);
    return;
  }
  const int count = cmbGames_->count();
  switch (action) {
    case PadAction::Up:
    case PadAction::Down:
      if (count > 0 && cmbGames_->isEnabled())
        cmbGames_->setCurrentIndex(MoveSelection(count, cmbGames_->currentIndex(), action == PadAction::Up ? -1 : 1));
      break;
    case PadAction::PageUp:
    case PadAction::Left: JumpInitial(-1); break;
    case PadAction::PageDown:
    case PadAction::Right: JumpInitial(1); break;
    case PadAction::Play:
      if (command1_->isEnabled()) Launch();
      break;
    case PadAction::Menu: OpenArcade(); break;
    case PadAction::Back: break;
  }
}

}  // namespace vorn
