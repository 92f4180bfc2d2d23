#include "launcher/formmain_qt.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QAbstractItemView>

#include <algorithm>

#include "background/formbezel_qt.h"
#include "common/branding.h"
#include "common/files.h"
#include "common/qtext_qt.h"
#include "coreopts/coreoptions.h"
#include "coreopts/formconfig_qt.h"
#include "formkit/desktop_qt.h"
#include "common/emulator.h"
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

QPushButton* PushLook(QWidget* parent, const char* name, const char* caption) {
  auto* b = new QPushButton(Q(caption), parent);
  b->setObjectName(Q(name));
  b->setCheckable(true);
  b->setFocusPolicy(Qt::TabFocus);
  return b;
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

}  // namespace

FormMain::FormMain(SettingsStore& store, std::string programFolder, QWidget* parent)
    : QMainWindow(parent), store_(store), programFolder_(std::move(programFolder)) {
  setObjectName(QStringLiteral("formMain"));
  setWindowTitle(Q(brand::kMainCaption));
  setWindowIcon(LauncherIcon());
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  hooks_.message = [this](const QString& title, const QString& text) {
    QMessageBox box(QMessageBox::Information, title, text, QMessageBox::Ok, isVisible() ? this : nullptr);
    box.exec();
  };
  hooks_.open = [](const QString& target) {
    QUrl url = target.contains(QStringLiteral("://")) ? QUrl(target) : QUrl::fromLocalFile(target);
    QDesktopServices::openUrl(url);
  };
  hooks_.wait = [](int ms) { QThread::msleep(static_cast<unsigned long>(ms)); };
  desktop_ = &SystemDesktop();
  tmrOutput_ = new QTimer(this);
  tmrOutput_->setInterval(kOutputWatchIntervalMs);
  connect(tmrOutput_, &QTimer::timeout, this, &FormMain::OnOutputWatchTick);
  BuildMenus();
  BuildControls();
  SetPreviewShown(false);
}

FormMain::~FormMain() = default;

void FormMain::BuildControls() {
  auto* client = new QWidget(this);
  client->setObjectName(QStringLiteral("client"));
  setCentralWidget(client);

  auto* frame1 = new QFrame(client);
  frame1->setObjectName(QStringLiteral("Frame1"));
  frame1->setFrameShape(QFrame::HLine);
  frame1->setFrameShadow(QFrame::Sunken);
  frame1->setGeometry(0, 0, kClientWidth, 2);

  cmbGames_ = new QComboBox(client);
  cmbGames_->setObjectName(QStringLiteral("cmbGames"));
  QFont listFont(QStringLiteral("MS Sans Serif"));
  listFont.setPointSizeF(9.75);
  cmbGames_->setFont(listFont);
  cmbGames_->installEventFilter(this);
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
  credits_[0]->setStyleSheet(QStringLiteral("color: rgb(64,64,64);"));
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

  auto* strip = new QWidget(client);
  strip->setObjectName(QStringLiteral("strip"));
  strip->setGeometry(0, 83, kClientWidth, kClientHeight - 83);
  strip->setAutoFillBackground(true);
  strip->setStyleSheet(QStringLiteral("QWidget#strip { background: white; border: 1px solid gray; }"));
  credits_[1] = new QLabel(Q(brand::kAuthorCredit), strip);
  credits_[1]->setObjectName(QStringLiteral("lblCredits(1)"));
  QFont creditFont(QStringLiteral("MS Sans Serif"));
  creditFont.setPointSizeF(8.25);
  creditFont.setUnderline(true);
  credits_[1]->setFont(creditFont);
  credits_[1]->setStyleSheet(QStringLiteral("color: rgb(0,0,192); background: white;"));
  credits_[1]->setToolTip(Q(brand::kAuthorHomePage));
  for (QLabel* l : credits_) {
    l->setCursor(Qt::PointingHandCursor);
    l->installEventFilter(this);
  }

  auto* label1 = new QLabel(QStringLiteral("Switches:"), strip);
  label1->setObjectName(QStringLiteral("Label1"));
  QFont smallFont(QStringLiteral("Arial"));
  smallFont.setPointSizeF(6.75);
  label1->setFont(smallFont);
  label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  label1->setStyleSheet(QStringLiteral("background: white;"));

  chkLog_ = PushLook(strip, "chkLog", "Log");
  chkLog_->setToolTip(QStringLiteral("Store DOS output to output.txt. Press 'Play' then 'View Output'"));
  chkGameSetting_ = PushLook(strip, "chkGameSetting", "Game Setting");
  chkGameSetting_->setToolTip(QStringLiteral("Use configutation files specific for the selected game"));
  chkClose_ = PushLook(strip, "chkClose", "&Close");
  chkClose_->setToolTip(QStringLiteral("Close the frontend when you click Play button"));
  for (QPushButton* b : {chkLog_, chkGameSetting_, chkClose_})
    b->setStyleSheet(QStringLiteral("QPushButton { background: white; padding: 0px 3px; }"
                                    "QPushButton:checked { background: #c8c8c8; }"));
  // The switches keep their natural widths at the right; the credit takes the rest.
  auto* stripLayout = new QHBoxLayout(strip);
  stripLayout->setContentsMargins(3, 1, 2, 1);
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
  image1_->installEventFilter(this);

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
  QAction* folder = MenuEntry(file, "mnuFileFolder", "Emulator &Folder...");
  connect(folder, &QAction::triggered, this, &FormMain::ChooseEmulatorFolder);
  QAction* exit = MenuEntry(file, "mnuFileExit", "E&xit");
  for (QAction* hidden : {mnuFileOutput_, mnuFileTrainer_, mnuFileSep1_}) hidden->setVisible(false);
  connect(mnuFileOutput_, &QAction::triggered, this, &FormMain::ViewOutput);
  connect(mnuFileTrainer_, &QAction::triggered, this, [this] { Open(ResolvePath(appPath_ + emu::kTrainer)); });
  connect(exit, &QAction::triggered, this, &FormMain::close);

  QMenu* options = menuBar()->addMenu(QStringLiteral("&Options"));
  // The renderer and controller dialogs come later; their entries are present and do nothing yet.
  MenuEntry(options, "mnuOptionsVideo", "&Video Setup...", QKeySequence(Qt::Key_F2));
  MenuEntry(options, "mnuController", "&Controller Setup...", QKeySequence(Qt::Key_F3));
  QAction* setup = MenuEntry(options, "mnuOptionsSetup", "&Setup...", QKeySequence(Qt::Key_F8));
  connect(setup, &QAction::triggered, this, &FormMain::OpenCoreOptions);
  options->addSeparator()->setObjectName(QStringLiteral("mnuOptionsSep1"));
  mnuOptionBezel_ = MenuEntry(options, "mnuOptionBezel", "&Use Background Graphic");
  mnuOptionBezel_->setCheckable(true);
  connect(mnuOptionBezel_, &QAction::triggered, this, [this](bool on) {
    WritePref(store_, Pref::Bezel, on ? "True" : "False");
  });

  QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
  QAction* about = MenuEntry(help, "mnuAbout", "&About Vorn...", QKeySequence(Qt::Key_F1));
  connect(about, &QAction::triggered, this,
          [this] { Message(brand::kAppTitle, AboutText(S(credits_[0]->text()))); });
}

void FormMain::Startup() {
  appPath_ = StartupAppPath(store_, programFolder_, commandLineFolder_);
  if (!HoldsEmulator(appPath_)) {
    Message(brand::kAppTitle, MissingFileMessage(appPath_ + emu::kProgram));
    AskForEmulatorFolder();
  }
  LoadEmulatorFolder();

  if (auto v = ReadSwitch(store_, Pref::Close)) chkClose_->setChecked(*v);
  if (auto v = ReadSwitch(store_, Pref::GameSetting)) chkGameSetting_->setChecked(*v);
  if (auto v = ReadSwitch(store_, Pref::Log)) chkLog_->setChecked(*v);
  ApplyLogVisibility();

  int row = cmbGames_->view()->sizeHintForRow(0);
  cmbGames_->setMaxVisibleItems(std::max(1, kDropDownHeight / std::max(1, row > 0 ? row : 16)));

  if (auto interval = ReadPrefLong(store_, Pref::ShotInterval); interval && *interval > 0)
    tmrImages_->setInterval(*interval);

  if (auto bezel = ReadPrefBoolean(store_, Pref::Bezel)) mnuOptionBezel_->setChecked(*bezel);

  if (TrainerAutoStart(store_, mnuFileTrainer_->isVisible())) Open(ResolvePath(appPath_ + emu::kTrainer));

  // Centred on the screen when first shown.
  if (QScreen* screen = QApplication::primaryScreen()) {
    QRect r = frameGeometry();
    r.moveCenter(screen->availableGeometry().center());
    move(r.topLeft());
  }
}

bool FormMain::GameSetting() const { return chkGameSetting_->isChecked(); }

std::string FormMain::SelectedGameText() const { return S(cmbGames_->currentText()); }

Renderer FormMain::SelectedRenderer() const {
  if (options_[1]->isChecked()) return Renderer::OGL;
  if (options_[2]->isChecked()) return Renderer::Glide;
  return Renderer::D3D;
}

void FormMain::RefillGameList() {
  GameList list = FillGameList(vornVer_, appPath_, store_);
  catalogue_ = std::move(list.catalogue);
  QStringList items;
  for (const auto& t : list.texts) items << Q(t);
  {
    QSignalBlocker block(cmbGames_);
    cmbGames_->clear();
    cmbGames_->addItems(items);
    cmbGames_->setCurrentIndex(-1);
  }
  if (!items.isEmpty()) cmbGames_->setCurrentIndex(0);  // runs the selection handling
}

void FormMain::OnSelectionChanged() {
  PreviewPlan plan = PlanPreview(appPath_, catalogue_, vornVer_, SelectedGameText());
  pictures_ = plan.slides;
  slidePosition_ = 0;
  image1_->clear();
  previewHasPicture_ = false;
  ShowPicture(plan.picture);
  if (plan.alternative) ShowPicture(*plan.alternative);
  if (!pictures_.empty()) ShowPicture(pictures_.front());
  if (plan.slideshow) tmrImages_->start(); else tmrImages_->stop();
  SetPreviewShown(previewHasPicture_);
}

void FormMain::ShowPicture(const std::string& path) {
  currentPicture_ = path;
  QPixmap pixmap;
  if (!FileExists(path) || !pixmap.load(Q(ResolvePath(path)))) return;
  image1_->setPixmap(pixmap);
  previewHasPicture_ = true;
}

void FormMain::OnSlideshowTick() {
  if (pictures_.empty()) return;
  slidePosition_ = NextSlidePosition(slidePosition_, pictures_.size());
  ShowPicture(pictures_[static_cast<std::size_t>(slidePosition_ - 1)]);
}

void FormMain::SetPreviewShown(bool shown) {
  int height = menuBar()->sizeHint().height() + kClientHeight + Px(WindowHeightTwips(shown) - kControlsHeightTwips);
  setFixedSize(kClientWidth, height);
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
  if (!desktop_->Open(Q(ResolvePath(path)))) ShowOutputViewer(ResolvePath(path));
}

void FormMain::Launch() {
  tmrImages_->stop();
  LaunchState state{appPath_, SelectedGameText(), GameSetting(), SelectedRenderer(), ReadWineSettings(store_)};
  QApplication::setOverrideCursor(Qt::WaitCursor);  // the fixed wait blocks the window
  LaunchResult result = RunLaunch(state, hooks_.wait);
  QApplication::restoreOverrideCursor();
  if (!result.errorOutput.empty()) Message(brand::kMainCaption, result.errorOutput);
  // An error that arrives after the fixed wait is shown when it comes.
  outputWatch_ = OutputWatch::After(state, result);
  outputClock_.start();
  if (outputWatch_.Finished()) tmrOutput_->stop(); else tmrOutput_->start();
  if (mnuOptionBezel_->isChecked()) {
    // The launch ends when the background window closes; "&Close" is not consulted.
    auto hosting = platform::OpenWindowHosting();
    FormBezel bezel({SelectedGameText(), currentPicture_}, store_, SystemDesktop(), *hosting, this);
    bezel.exec();
    return;
  }
  if (chkClose_->isChecked()) close();
}

void FormMain::OpenCoreOptions() {
  FormConfig dialog({appPath_, GameSetting(), SelectedGameText()}, vornVer_, store_, SystemDesktop(), this);
  dialog.exec();
  RefillGameList();
  // The same rule as at start-up: a list that start-up found empty comes back
  // when the refill fills it, an emptied one cannot launch, and "Play" stays
  // off while the emulator is missing.
  const bool listed = cmbGames_->count() > 0;
  cmbGames_->setEnabled(listed);
  command1_->setEnabled(listed && emulatorFound_);
}

void FormMain::SearchByInitial(int key) {
  char32_t c = 0;
  if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9) || (key > 0 && key < 0x80))
    c = static_cast<char32_t>(key);
  if (c == 0) return;
  std::vector<std::string> texts;
  texts.reserve(static_cast<std::size_t>(cmbGames_->count()));
  for (int i = 0; i < cmbGames_->count(); ++i) texts.push_back(S(cmbGames_->itemText(i)));
  if (auto found = FindByTitleInitial(texts, cmbGames_->currentIndex(), c)) cmbGames_->setCurrentIndex(*found);
}

bool FormMain::eventFilter(QObject* watched, QEvent* event) {
  if (watched == cmbGames_ && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (!(key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))) SearchByInitial(key->key());
    return false;  // the list handles the key its own way too
  }
  if (event->type() == QEvent::MouseButtonRelease) {
    if (watched == image1_) {
      Launch();
      return true;
    }
    for (QLabel* l : credits_)
      if (watched == l) {
        Open(S(l->toolTip()));
        return true;
      }
  }
  return QMainWindow::eventFilter(watched, event);
}

void FormMain::closeEvent(QCloseEvent* event) {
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
  command1_->setEnabled(emulatorFound_);

  // Nothing is written into a folder without the emulator: it may be any
  // folder, such as the one the launcher was built in.
  if (emulatorFound_ && ReadPrefText(store_, Pref::LastUsedVersion) != vornVer_)
    RewriteCoreOptionsForVersion(appPath_, vornVer_, store_);

  credits_[0]->setText(Q(EmulatorCredit(vornVer_)));

  RefillGameList();
  const bool listed = cmbGames_->count() > 0;
  cmbGames_->setEnabled(listed);
  if (!listed) command1_->setEnabled(false);
  else
    cmbGames_->setCurrentIndex(
        StartupSelection(ReadPrefLeadingNumber(store_, Pref::LastUsedGame), cmbGames_->count()));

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
    QString chosen = desktop_->ChooseFolder(isVisible() ? this : nullptr, QString::fromLatin1(kEmulatorFolderPrompt),
                                            Q(appPath_));
    if (chosen.isEmpty()) return false;
    if (auto adopted = AdoptEmulatorFolder(store_, S(chosen))) {
      appPath_ = *adopted;
      commandLineFolder_.reset();  // the chosen folder is the stored one now
      return true;
    }
    Message(brand::kAppTitle, MissingFileMessage(AsAppPath(S(chosen)) + emu::kProgram));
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
  if (late) Message(brand::kMainCaption, *late);
}

void FormMain::ShowOutputViewer(const std::string& path) {
  OutputViewer viewer(*desktop_, path, this);
  viewer.exec();
}

void FormMain::Message(const std::string& title, const std::string& text) {
  if (hooks_.message) hooks_.message(Q(title), Q(text));
}

void FormMain::Open(const std::string& target) {
  if (hooks_.open) hooks_.open(Q(target));
}

}  // namespace vorn
