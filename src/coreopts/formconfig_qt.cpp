/*
 * Runs a settings dialog that edits a CoreOptions record and two separate preferences. The
 * constructor makes and names the controls, lays them out, builds the binder that finds them by
 * object name, and only then loads the stored state, so that order must hold. From there the
 * controls hold the working values: a preset reads them into a record, changes it and shows it
 * again, and Accept reads them back for AcceptCoreOptions.
 */
#include "coreopts/formconfig_qt.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <vector>

#include "common/versions.h"
#include "common/branding.h"
#include "common/detection.h"
#include "common/emulator.h"
#include "common/files.h"
#include "common/platform/platform.h"
#include "common/qtext_qt.h"
#include "formkit/controls_qt.h"
#include "formkit/keys_qt.h"
#include "formkit/desktop_qt.h"
#include "formkit/fields_qt.h"

namespace vorn {
namespace {

// Box i's check box and, where it has one, its number box; a number's change
// ticks its own box.
const std::vector<Binding<CoreOptions>>& CoreOptionRows() {
  // The rows keep bare c_str() pointers, so both string arrays are static and filled only once; a
  // string replaced later could leave the binder with dangling names. For box 8 the rows are
  // "Check1(8)" for the flag and "Text1(8)" for the number, which ticks "Check1(8)".
  static const auto rows = [] {
    static std::array<std::string, kCoreOptionBoxCount> checks, numbers;
    std::vector<Binding<CoreOptions>> r;
    for (const auto& box : CoreOptionBoxes()) {
      checks[box.index] = S(IndexedName("Check1", box.index));
      r.push_back({checks[box.index].c_str(), Bind::Check, box.flag});
      if (!box.number) continue;
      numbers[box.index] = S(IndexedName("Text1", box.index));
      r.push_back({numbers[box.index].c_str(), Bind::Text, box.number, checks[box.index].c_str()});
    }
    r.push_back({"txtPath", Bind::Text, &CoreOptions::RomsFolder});
    return r;
  }();
  return rows;
}

// The window's design size; it grows only where the system's font needs more room.
constexpr int kDesignWidth = 376, kDesignHeight = 220;
constexpr int kMargin = 8, kIndent = 16, kColumnGap = 12;

template <typename W>
W* Named(W* w, const char* name) {
  w->setObjectName(QString::fromUtf8(name));
  return w;
}

}  // namespace

FormConfig::FormConfig(const ConfigLocation& where, const std::string& vornVer, SettingsStore& store,
                       Desktop& desktop, QWidget* parent)
    : QDialog(parent), where_(where), vornVer_(vornVer), store_(store), desktop_(desktop) {
  // A small fixed tool window: no task-bar entry, no minimise or maximise.
  MakeToolDialog(this, "formConfig", "Vorn Config");

  BuildControls();
  Arrange();
  binder_ = std::make_unique<Binder<CoreOptions>>(this, CoreOptionRows());
  const CoreOptionsDialogState state = LoadCoreOptionsDialog(where_, vornVer_, store_);
  binder_->Show(state.options);
  // These two are not bound by any row, so they are set here and read in ReadControls by hand.
  check2_->setChecked(state.listAvailableGames);
  check3_->setChecked(state.startTrainer);
}

FormConfig::~FormConfig() = default;

void FormConfig::BuildControls() {
  for (const auto& box : CoreOptionBoxes()) {
    check1_[box.index] = Named(new QCheckBox(Q(box.caption), this), S(IndexedName("Check1", box.index)).c_str());
    if (box.number) {
      text1_[box.index] = Named(new NumberBox(box.typedLimit, this), S(IndexedName("Text1", box.index)).c_str());
    }
  }
  if (!UsesProcessorCoreOptions(vornVer_)) {
    // Later releases take "use-slow-geometry" alone in place of the processor-core options.
    for (int i = 6; i <= 12; ++i) check1_[i]->hide();
    // Both pointers are used without a null test, so boxes 8 and 11 must keep a number in
    // CoreOptionBoxes(). Hidden controls stay bound, and Read still returns the values they hold.
    text1_[8]->hide();
    text1_[11]->hide();
    check1_[10]->setText(Q(GeometryCaption(vornVer_)));
    check1_[10]->show();
  }
  // Shown only instead of "Use Fast RAM Lookup", in its place.
  check3_ = Named(new QCheckBox(QStringLiteral("Auto Start Trainer"), this), "Check3");
  check3_->setVisible(TrainerAvailable(where_.appPath, vornVer_));
  txtPath_ = Named(new SelectingLineEdit(this), "txtPath");
  check2_ = Named(new QCheckBox(QStringLiteral("List Only Available Roms"), this), "Check2");
  check2_->setChecked(true);
  command4_ = Named(new QPushButton(QStringLiteral("Reset to Default"), this), "Command4");

  mnuDefaults_ = Named(new QMenu(this), "mnuDefaults");
  const char* presets[] = {"Use Default Settings", "Strider 2 (USA) Settings"};
  for (int i = 0; i < 2; ++i) {
    QAction* entry = mnuDefaults_->addAction(Q(presets[i]));
    entry->setObjectName(IndexedName("mnuDefault", i));
    // The lambda captures i by value, so an entry's position in presets is the index ApplyPreset
    // receives.
    connect(entry, &QAction::triggered, this, [this, i] { ApplyPreset(i); });
  }
  connect(command4_, &QPushButton::clicked, this, &FormConfig::ResetClicked);
}

// Grid columns: 0 is the indent, 1 the left captions, 2 their numbers, 3 the gap, 4 the right
// captions, 5 their numbers, and 6 takes spare width.
void FormConfig::Arrange() {
  // The option boxes in two columns; a number box sits right of its caption,
  // the numbers of a column lined up.
  auto* options = new QGridLayout;
  options->setContentsMargins(0, 0, 0, 0);
  options->setVerticalSpacing(0);
  options->setHorizontalSpacing(2);
  // The 2 taken off is the horizontal spacing set above: 14 + 2 gives the 16 of kIndent.
  options->setColumnMinimumWidth(0, kIndent - 2);
  options->setColumnMinimumWidth(3, kColumnGap);
  const int digit = fontMetrics().horizontalAdvance(QLatin1Char('0'));
  // One height for every row, so a number box lines up with its caption.
  const int row = std::max(17, check1_[0]->sizeHint().height());
  const auto& boxes = CoreOptionBoxes();
  auto place = [&](int box, int line, int column) {
    check1_[box]->setFixedHeight(row);
    // Only box 0 starts in the indent column and spans two, so boxes 1 to 5 appear indented
    // beneath it.
    options->addWidget(check1_[box], line, column, 1, column == 0 ? 2 : 1);
    if (QLineEdit* number = text1_[box]) {
      // Room for one digit more than can be typed, plus 10 pixels: a limit of 3 with digits 6 wide
      // gives 6 * 4 + 10 = 34.
      number->setFixedSize(digit * (boxes[box].typedLimit + 1) + 10, row);
      options->addWidget(number, line, column == 4 ? 5 : 2);
    }
  };
  place(0, 0, 0);
  for (int i = 1; i <= 5; ++i) place(i, i, 1);
  const bool processorCore = UsesProcessorCoreOptions(vornVer_);
  for (int i = 6; i <= 12; ++i) {
    if (processorCore) place(i, i - 6, 4);
  }
  if (!processorCore) place(10, 0, 4);  // alone at the top of the column
  check3_->setFixedHeight(row);
  options->addWidget(check3_, 1, 4);
  // Row 7 lies below the last option row, 6, and takes the spare height, so the options stay
  // packed at the top.
  options->setRowStretch(7, 1);
  options->setColumnStretch(6, 1);

  auto* browse = Named(new QPushButton(QStringLiteral("..."), this), "Command3");
  browse->setFixedWidth(std::max(24, browse->fontMetrics().horizontalAdvance(browse->text()) + 12));
  connect(browse, &QPushButton::clicked, this, &FormConfig::BrowseClicked);
  auto* folderRow = new QHBoxLayout;
  folderRow->setSpacing(4);
  folderRow->addWidget(txtPath_, 1);
  folderRow->addWidget(browse);

  auto* rule = Named(new QFrame(this), "Frame1");
  rule->setFrameShape(QFrame::HLine);
  rule->setFrameShadow(QFrame::Sunken);

  auto* accept = Named(new QPushButton(QStringLiteral("Accept"), this), "Command1");
  accept->setDefault(true);
  auto* cancel = Named(new QPushButton(QStringLiteral("Cancel"), this), "Command2");
  const int buttonWidth = std::max({76, accept->sizeHint().width(), cancel->sizeHint().width()});
  accept->setMinimumWidth(buttonWidth);
  cancel->setMinimumWidth(buttonWidth);
  command4_->setMinimumWidth(std::max(104, command4_->sizeHint().width()));
  connect(accept, &QPushButton::clicked, this, &FormConfig::AcceptClicked);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(4);
  buttons->addWidget(command4_);
  buttons->addStretch(1);
  buttons->addWidget(accept);
  buttons->addWidget(cancel);

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(kMargin, 6, kMargin, 5);
  column->setSpacing(2);
  column->addLayout(options);
  column->addSpacing(3);
  column->addWidget(Named(new QLabel(QStringLiteral("Roms directory:"), this), "Label1"));
  column->addLayout(folderRow);
  column->addWidget(check2_);
  column->addWidget(rule);
  column->addLayout(buttons);
  // Takes the larger value in each direction: a hint of 400 by 200 gives 400 by 220. It needs the
  // filled layout, so it comes after the last row is added.
  setFixedSize(column->sizeHint().expandedTo(QSize(kDesignWidth, kDesignHeight)));
  column->activate();  // place the controls now: tests and the first paint read their geometry
  TabInLayoutOrder(this);  // the controls were made column by column, the buttons first
}

CoreOptionsDialogState FormConfig::ReadControls() const {
  CoreOptionsDialogState state;
  // Read starts from the record last shown, so a field without a row passes through unchanged.
  state.options = binder_->Read();
  state.listAvailableGames = check2_->isChecked();
  state.startTrainer = check3_->isChecked();
  return state;
}

void FormConfig::AcceptClicked() {
  // Made before the save and alive until the method returns, so the write falls within its
  // lifetime.
  KeepingVersions keeping(where_.appPath, Writer::Setup);
  if (const std::string told = SaveMessage(AcceptCoreOptions(where_, vornVer_, ReadControls(), store_)); !told.empty())
    desktop_.Message(this, Q(brand::kAppTitle), Q(told));
  accept();
}

void FormConfig::BrowseClicked() {
  const QString chosen = desktop_.ChooseFolder(this, QStringLiteral("Select the desired folder:"), QString());
  if (!chosen.isEmpty()) txtPath_->setText(Q(platform::ShortPath(S(chosen))));
}

void FormConfig::ResetClicked() {
  // The defaults go in before the menu opens, so closing it without a choice leaves them in the
  // controls. An entry picked there is applied on top of them.
  ApplyPreset(0);
  desktop_.Popup(mnuDefaults_, command4_->mapToGlobal(QPoint(0, command4_->height())));
}

void FormConfig::ApplyPreset(int index) {
  // Starting from the controls rather than the stored file keeps unsaved edits in the fields a
  // preset leaves alone. When the preset reports false, the controls stay untouched.
  CoreOptions options = binder_->Read();
  if (ApplyCoreOptionsPreset(options, index, vornVer_, where_.appPath)) binder_->Show(options);
}

}  // namespace vorn
