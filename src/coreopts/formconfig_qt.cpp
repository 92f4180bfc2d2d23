#include "coreopts/formconfig_qt.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFocusEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <algorithm>

#include "common/branding.h"
#include "common/files.h"
#include "common/platform/platform.h"
#include "common/qtext_qt.h"
#include "common/emulator.h"
#include "common/detection.h"

namespace vorn {
namespace {

// A text box that selects its whole text when it gains focus, so typing
// replaces it. Deferred: a mouse press would otherwise place the cursor after.
class SelectingLineEdit : public QLineEdit {
 public:
  using QLineEdit::QLineEdit;

 protected:
  void focusInEvent(QFocusEvent* e) override {
    QLineEdit::focusInEvent(e);
    QTimer::singleShot(0, this, &QLineEdit::selectAll);
  }
};

// A number box: only digits and backspace are typed, up to `typedLimit`
// characters. Text set by the program is not limited (a file may hold more
// digits), so QLineEdit::setMaxLength, which truncates setText, is not used.
// Clipboard, drag and input-method input are refused: the box takes digits only.
class NumberBox : public SelectingLineEdit {
 public:
  NumberBox(int typedLimit, QWidget* parent) : SelectingLineEdit(parent), typedLimit_(typedLimit) {
    setContextMenuPolicy(Qt::NoContextMenu);
    setAcceptDrops(false);
    setAttribute(Qt::WA_InputMethodEnabled, false);
  }

 protected:
  void keyPressEvent(QKeyEvent* e) override {
    static constexpr QKeySequence::StandardKey kRefused[] = {QKeySequence::Paste, QKeySequence::Cut,
                                                             QKeySequence::Copy,  QKeySequence::Undo,
                                                             QKeySequence::Redo,  QKeySequence::SelectAll};
    for (auto k : kRefused) {
      if (e->matches(k)) return e->accept();
    }
    switch (e->key()) {
      // Editing and the dialog's own keys (Enter: Accept, Escape: Cancel) are not typed characters.
      case Qt::Key_Backspace: case Qt::Key_Delete: case Qt::Key_Return: case Qt::Key_Enter:
      case Qt::Key_Escape: case Qt::Key_Tab: case Qt::Key_Backtab:
        return QLineEdit::keyPressEvent(e);
      default:
        break;
    }
    const QString typed = e->text();
    if (typed.isEmpty()) return QLineEdit::keyPressEvent(e);  // cursor movement
    const bool digit = typed.size() == 1 && typed[0] >= u'0' && typed[0] <= u'9';
    if (digit && text().size() - selectedText().size() < typedLimit_) return QLineEdit::keyPressEvent(e);
    e->accept();
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (e->button() == Qt::MiddleButton) return e->accept();  // X11 selection paste
    QLineEdit::mouseReleaseEvent(e);
  }

 private:
  int typedLimit_;
};

QString IndexedName(const char* name, int index) {
  return Q(name) + u'(' + QString::number(index) + u')';
}

// The window's design size; it grows only where the system's font needs more room.
constexpr int kDesignWidth = 376, kDesignHeight = 220;
constexpr int kMargin = 8, kIndent = 16, kColumnGap = 12, kTop = 6;

}  // namespace

FormConfig::FormConfig(const ConfigLocation& where, const std::string& vornVer, SettingsStore& store,
                       QWidget* parent)
    : QDialog(parent), where_(where), vornVer_(vornVer), store_(store) {
  setObjectName(QStringLiteral("formConfig"));
  setWindowTitle(QStringLiteral("Vorn Config"));
  // A small fixed tool window: no task-bar entry, no minimise or maximise.
  setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

  BuildControls();
  ApplyReleaseLayout();
  Arrange();
  const CoreOptionsDialogState state = LoadCoreOptionsDialog(where_, vornVer_, store_);
  ShowOptions(state.options);
  check2_->setChecked(state.listAvailableGames);
  check3_->setChecked(state.startTrainer);
  check3_->setVisible(TrainerAvailable(where_.appPath, vornVer_));
}

void FormConfig::BuildControls() {
  const CoreOptions design;
  for (const auto& box : CoreOptionBoxes()) {
    auto* check = new QCheckBox(Q(box.caption), this);
    check->setObjectName(IndexedName("Check1", box.index));
    check->setChecked(design.*box.flag);
    check1_[box.index] = check;
    if (!box.number) continue;
    auto* number = new NumberBox(box.typedLimit, this);
    number->setObjectName(IndexedName("Text1", box.index));
    number->setText(Q(design.*box.number));
    // The change rule, for typing and for text set by the program alike.
    connect(number, &QLineEdit::textChanged, check, [check] { check->setChecked(true); });
    text1_[box.index] = number;
  }

  // Shown only instead of "Use Fast RAM Lookup", in its place.
  check3_ = new QCheckBox(QStringLiteral("Auto Start Trainer"), this);
  check3_->setObjectName(QStringLiteral("Check3"));
  check3_->hide();

  label1_ = new QLabel(QStringLiteral("Roms directory:"), this);
  label1_->setObjectName(QStringLiteral("Label1"));

  txtPath_ = new SelectingLineEdit(this);
  txtPath_->setObjectName(QStringLiteral("txtPath"));

  command3_ = new QPushButton(QStringLiteral("..."), this);
  command3_->setObjectName(QStringLiteral("Command3"));

  check2_ = new QCheckBox(QStringLiteral("List Only Available Roms"), this);
  check2_->setObjectName(QStringLiteral("Check2"));
  check2_->setChecked(true);

  frame1_ = new QFrame(this);
  frame1_->setObjectName(QStringLiteral("Frame1"));
  frame1_->setFrameShape(QFrame::HLine);
  frame1_->setFrameShadow(QFrame::Sunken);

  command4_ = new QPushButton(QStringLiteral("Reset to Default"), this);
  command4_->setObjectName(QStringLiteral("Command4"));

  command1_ = new QPushButton(QStringLiteral("Accept"), this);
  command1_->setObjectName(QStringLiteral("Command1"));
  command1_->setDefault(true);

  command2_ = new QPushButton(QStringLiteral("Cancel"), this);
  command2_->setObjectName(QStringLiteral("Command2"));

  mnuDefaults_ = new QMenu(this);
  mnuDefaults_->setObjectName(QStringLiteral("mnuDefaults"));
  const char* presets[] = {"Use Default Settings", "Strider 2 (USA) Settings"};
  for (int i = 0; i < 2; ++i) {
    QAction* entry = mnuDefaults_->addAction(Q(presets[i]));
    entry->setObjectName(IndexedName("mnuDefault", i));
    connect(entry, &QAction::triggered, this, [this, i] { ApplyPreset(i); });
  }

  connect(command1_, &QPushButton::clicked, this, &FormConfig::AcceptClicked);
  connect(command2_, &QPushButton::clicked, this, &QDialog::reject);
  connect(command3_, &QPushButton::clicked, this, &FormConfig::BrowseClicked);
  connect(command4_, &QPushButton::clicked, this, &FormConfig::ResetClicked);
}

void FormConfig::ApplyReleaseLayout() {
  if (UsesProcessorCoreOptions(vornVer_)) return;
  for (int i = 6; i <= 12; ++i) check1_[i]->hide();
  text1_[8]->hide();
  text1_[11]->hide();
  QCheckBox* geometry = check1_[10];
  geometry->setChecked(false);
  geometry->setText(Q(GeometryCaption(vornVer_)));
  geometry->show();
}

void FormConfig::Arrange() {
  const int row = std::max(17, check1_[0]->sizeHint().height());
  const int field = std::max(21, txtPath_->sizeHint().height());
  const int digit = fontMetrics().horizontalAdvance(QLatin1Char('0'));
  // One column of boxes from `first` to `last`; the number boxes line up just
  // right of the longest caption that has one. Returns the column's right end.
  const auto& boxes = CoreOptionBoxes();
  auto column = [&](int first, int last, int x, auto indentOf) {
    auto captionWidth = [&](int i) {
      int w = check1_[i]->sizeHint().width();
      return i == 7 ? std::max(w, check3_->sizeHint().width()) : w;
    };
    int numberX = 0;
    for (int i = first; i <= last; ++i) {
      if (boxes[i].number) numberX = std::max(numberX, x + indentOf(i) + captionWidth(i) + 2);
    }
    int end = 0;
    for (int i = first; i <= last; ++i) {
      const int left = x + indentOf(i);
      check1_[i]->setGeometry(left, kTop + (i - first) * row, captionWidth(i), row);
      end = std::max(end, left + captionWidth(i));
      if (QLineEdit* number = text1_[i]) {
        number->setGeometry(numberX, check1_[i]->y(), digit * (boxes[i].typedLimit + 1) + 10, row);
        end = std::max(end, numberX + number->width());
      }
    }
    return end;
  };
  const int leftEnd = column(0, 5, kMargin, [](int i) { return i == 0 ? 0 : kIndent; });
  // The right column; "Auto Start Trainer" shares the place of "Use Fast RAM Lookup".
  const int rightX = leftEnd + kColumnGap;
  const int rightEnd = column(6, 12, rightX, [](int) { return 0; });
  check3_->setGeometry(check1_[7]->geometry());
  // On later releases "Use Slow Geometry" stands alone at the top of the column.
  if (!UsesProcessorCoreOptions(vornVer_)) check1_[10]->move(rightX, check1_[6]->y());

  const int width = std::max(kDesignWidth, rightEnd + kMargin);
  int y = kTop + 7 * row + 5;
  label1_->setGeometry(kMargin, y, width - 2 * kMargin, label1_->sizeHint().height());
  y += label1_->height() + 1;
  const int browseWidth = std::max(24, command3_->fontMetrics().horizontalAdvance(command3_->text()) + 12);
  txtPath_->setGeometry(kMargin, y, width - 2 * kMargin - browseWidth - 4, field);
  command3_->setGeometry(width - kMargin - browseWidth, y, browseWidth, field);
  y += field + 3;
  check2_->setGeometry(kMargin, y, check2_->sizeHint().width(), row);
  y += row + 2;
  frame1_->setGeometry(4, y, width - 8, 3);
  y += 6;
  const int buttonHeight = std::max(23, command1_->sizeHint().height());
  const int buttonWidth = std::max({76, command1_->sizeHint().width(), command2_->sizeHint().width()});
  command4_->setGeometry(kMargin, y, std::max(104, command4_->sizeHint().width()), buttonHeight);
  command2_->setGeometry(width - kMargin - buttonWidth, y, buttonWidth, buttonHeight);
  command1_->setGeometry(command2_->x() - 4 - buttonWidth, y, buttonWidth, buttonHeight);
  setFixedSize(width, std::max(kDesignHeight, y + buttonHeight + 5));
}

void FormConfig::ShowOptions(const CoreOptions& options) {
  // Texts first: their change rule may tick a box, and the record has the final say.
  for (const auto& box : CoreOptionBoxes()) {
    if (box.number) text1_[box.index]->setText(Q(options.*box.number));
  }
  for (const auto& box : CoreOptionBoxes()) check1_[box.index]->setChecked(options.*box.flag);
  txtPath_->setText(Q(options.RomsFolder));
}

CoreOptionsDialogState FormConfig::ReadControls() const {
  CoreOptionsDialogState state;
  for (const auto& box : CoreOptionBoxes()) {
    state.options.*box.flag = check1_[box.index]->isChecked();
    if (box.number) state.options.*box.number = S(text1_[box.index]->text());
  }
  state.options.RomsFolder = S(txtPath_->text());
  state.listAvailableGames = check2_->isChecked();
  state.startTrainer = check3_->isChecked();
  return state;
}

void FormConfig::AcceptClicked() {
  if (AcceptCoreOptions(where_, vornVer_, ReadControls(), store_) == SaveOutcome::GlobalNotWritten) {
    const std::string file = ResolvePath(GlobalConfigPath(where_.appPath, emu::kCoreOptionsFile));
    ShowSaveFailed(Q(brand::kAppTitle), Q(file + " could not be written."));
  }
  accept();
}

void FormConfig::BrowseClicked() {
  const QString chosen = BrowseFolder(QStringLiteral("Select the desired folder:"));
  if (!chosen.isEmpty()) txtPath_->setText(Q(platform::ShortPath(S(chosen))));
}

void FormConfig::ResetClicked() {
  ApplyPreset(0);
  PopupDefaultsMenu(mnuDefaults_, command4_->mapToGlobal(QPoint(0, command4_->height())));
}

void FormConfig::ApplyPreset(int index) {
  CoreOptions options = ReadControls().options;
  if (ApplyCoreOptionsPreset(options, index, vornVer_, where_.appPath)) ShowOptions(options);
}

QString FormConfig::BrowseFolder(const QString& msg) {
  return QDir::toNativeSeparators(QFileDialog::getExistingDirectory(this, msg, QString(), QFileDialog::ShowDirsOnly));
}

void FormConfig::PopupDefaultsMenu(QMenu* menu, const QPoint& globalPos) { menu->exec(globalPos); }

void FormConfig::ShowSaveFailed(const QString& title, const QString& text) {
  QMessageBox::information(this, title, text, QMessageBox::Ok);
}

}  // namespace vorn
