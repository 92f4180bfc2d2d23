/*
 * Builds the Glide settings dialog and carries a GlideSettings record between its configuration
 * file and the controls. The binding table ties the two together by control name, so the controls
 * have to exist under exactly those names before the binder is made. Loading, accepting and
 * resetting go through that binder: Show puts a record into the controls and Read takes one out of
 * them. The reading, reset and writing of the record itself are left to plain functions outside
 * the form.
 */
#include "renderer/formglide_qt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/branding.h"
#include "common/emulator.h"
#include "common/qtext_qt.h"
#include "formkit/controls_qt.h"
#include "formkit/desktop_qt.h"
#include "formkit/fields_qt.h"
#include "renderer/toggle_keys.h"

namespace vorn {
namespace {

using G = GlideSettings;

// Which control shows which field, and which switch a change of it ticks.
// The key lists carry key codes as item data, in their own order of features.
const Binding<G> kRows[] = {
    {"Check1(0)", Bind::Check, &G::ResolutionOn},
    {"cmbResolution", Bind::Index, &G::Resolution, "Check1(0)"},
    {"Check1(1)", Bind::Check, &G::FilteringOn},
    {"cmbFiltering", Bind::Index, &G::Filtering},
    {"Check1(2)", Bind::Tick, &G::ShowFPS},
    {"Check1(3)", Bind::Tick, &G::FrameSkipping},
    {"Check1(4)", Bind::Tick, &G::FrameLimitation},
    {"Check1(5)", Bind::Tick, &G::FramerateDetection},
    {"Check1(6)", Bind::Check, &G::FramerateManualOn},
    {"Text1(6)", Bind::Text, &G::FramerateManual, "Check1(6)"},
    {"Check1(7)", Bind::Check, &G::OffScreenDrawingOn},
    {"cmbOffScreenDrawing", Bind::Index, &G::OffScreenDrawing},
    {"cmbKey(1)", Bind::Data, &G::Key_Filtering},
    {"cmbKey(2)", Bind::Data, &G::Key_ShowFPS},
    {"cmbKey(3)", Bind::Data, &G::Key_FrameSkipping},
    {"cmbKey(4)", Bind::Data, &G::Key_FrameLimitation},
    {"cmbKey(5)", Bind::Data, &G::Key_FramerateDetection},
};

constexpr int kNumberDigits = 4;

}  // namespace

FormGlide::FormGlide(const ConfigLocation& where, Desktop& desktop, QWidget* parent)
    : QDialog(parent), where_(where), desktop_(desktop) {
  MakeToolDialog(this, "formGlide", "Glide Video Configuration");
  BuildControls();
  binder_.emplace(this, std::span(kRows));

  // The lists must be filled before Show runs, because a key row is matched by the code stored as
  // item data and not by its position.
  for (const ToggleKey& key : ToggleKeyNames) AddToggleKey(key.name, key.code);
  for (QComboBox* list : cmbKey_) list->setCurrentIndex(0);

  // The default entries are the starting values of the record; the file then
  // goes through the same controls.
  GlideSettings settings;
  // The result can be ignored: with no file in use the record is left untouched, and its starting
  // values are what Show displays.
  LoadGlideSettings(where_, settings);
  binder_->Show(settings);
  // The reader sets this flag when it meets an OffScreenDrawing line. Visibility is decided here
  // once; Reset does not revisit it.
  for (const char* name : {"Check1(7)", "cmbOffScreenDrawing"})
    FindControl(this, name)->setVisible(settings.OffScreenDrawingShown);
}

void FormGlide::BuildControls() {
  auto* grid = new QGridLayout;
  // The index is part of the name the binding table looks for, so check(6, ...) has to yield
  // "Check1(6)".
  auto check = [this](int index, const char* caption, bool ticked) {
    return NewCheck(this, IndexedName("Check1", index), caption, ticked);
  };
  // The settings down the left, each key list level with the feature it switches.
  grid->addWidget(check(0, "Resolution:", true), 0, 0);
  grid->addWidget(NewList(this, QStringLiteral("cmbResolution"), GlideResolutionNames()), 0, 1);
  grid->addWidget(check(1, "Filtering:", true), 1, 0);
  grid->addWidget(NewList(this, QStringLiteral("cmbFiltering"), GlideFilteringNames()), 1, 1);
  grid->addWidget(check(2, "Show FPS", true), 2, 0);
  grid->addWidget(check(3, "Frame Skipping", false), 3, 0);
  grid->addWidget(check(4, "Frame Limitation", true), 4, 0);
  grid->addWidget(check(5, "Frame Rate Detection", true), 5, 0);
  grid->addWidget(check(6, "Frame Rate Manual:", true), 6, 0);
  grid->addWidget(NewNumberBox(this, QStringLiteral("Text1(6)"), "100", kNumberDigits), 6, 1, Qt::AlignLeft);
  QCheckBox* offScreen = check(7, "Off Screen Drawing:", false);
  QComboBox* offScreenList = NewList(this, QStringLiteral("cmbOffScreenDrawing"), OffScreenDrawingNames());
  // Hidden, not left out: the table has rows for both controls, so they must exist even when the
  // file never mentions the setting. A hidden widget takes no room in the layout.
  offScreen->hide();
  offScreenList->hide();
  grid->addWidget(offScreen, 7, 0);
  grid->addWidget(offScreenList, 7, 1);

  grid->setColumnMinimumWidth(2, 8);
  grid->addWidget(NewLabel(this, QStringLiteral("Label1"), "Toggle Keys:"), 0, 3);
  for (int i = 0; i < 5; ++i) {
    // The array counts from 0, names and grid rows from 1: i = 0 is "cmbKey(1)" in row 1, level
    // with "Filtering:", and i = 4 is "cmbKey(5)" in row 5, level with "Frame Rate Detection".
    cmbKey_[static_cast<std::size_t>(i)] = NewList(this, IndexedName("cmbKey", i + 1));
    grid->addWidget(cmbKey_[static_cast<std::size_t>(i)], i + 1, 3);
  }

  auto* layout = new QVBoxLayout(this);
  // Keeps the window at the layout's own size, so it fits with or without the off-screen row.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  layout->addLayout(grid);
  const DialogFoot foot = AddDialogFoot(this, layout, "Command3");
  connect(foot.accept, &QPushButton::clicked, this, &FormGlide::AcceptClicked);
  connect(foot.reset, &QPushButton::clicked, this, &FormGlide::ResetClicked);
}

void FormGlide::AddToggleKey(const char* name, int code) {
  for (QComboBox* list : cmbKey_) list->addItem(Q(name), code);
}

void FormGlide::AcceptClicked() {
  // An empty message means there is nothing to tell. The dialog closes in either case, after the
  // message if there was one.
  if (const std::string told = SaveMessage(SaveGlideSettings(where_, binder_->Read())); !told.empty())
    desktop_.Message(this, Q(brand::kAppTitle), Q(told));
  accept();
}

// Starts from what the controls show now, so the filtering choice, off-screen drawing and toggle
// keys survive a reset. The file is not written until "Accept".
void FormGlide::ResetClicked() { binder_->Show(ResetGlideSettings(binder_->Read())); }

}  // namespace vorn
