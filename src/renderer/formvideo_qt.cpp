/*
 * Lays out the renderer settings dialog in two columns and carries a RendererSettings record
 * between its configuration file and the controls. The binding table connects record and controls
 * by name; the preset list has no row there and acts only by ticking "Window Size:" and filling
 * the two size boxes. The constructor's order matters: controls first, then the binder, the preset
 * handler, the default preset and last the loaded record, so that the record has the final say.
 * Accept reads the controls back into a record and saves it, while Reset shows a changed record
 * without saving.
 */
#include "renderer/formvideo_qt.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/versions.h"
#include "common/branding.h"
#include "common/emulator.h"
#include "common/qtext_qt.h"
#include "formkit/choice_qt.h"
#include "formkit/controls_qt.h"
#include "formkit/desktop_qt.h"
#include "formkit/fields_qt.h"
#include "formkit/keys_qt.h"

namespace vorn {
namespace {

using R = RendererSettings;

// Which control shows which field, and which switch a change of it ticks.
// "Frame Rate:" is ticked by its box as "Window Size:" is by the size boxes.
const Binding<R> kRows[] = {
    {"Check1(0)", Bind::Tick, &R::FramerateDetection},
    {"Check1(1)", Bind::Tick, &R::ShowFPS},
    {"Check1(2)", Bind::Tick, &R::FullScreen},
    {"Check1(3)", Bind::Tick, &R::Dithering},
    {"Check1(4)", Bind::Tick, &R::FrameSkipping},
    {"Check1(5)", Bind::Tick, &R::FrameLimitation},
    {"Check1(6)", Bind::Check, &R::WindowSizeOn},
    {"Text1(2)", Bind::Text, &R::XSize, "Check1(6)"},
    {"Text1(3)", Bind::Text, &R::YSize, "Check1(6)"},
    {"Check1(7)", Bind::Check, &R::ScanLinesOn},
    {"cmbScanLines", Bind::Index, &R::ScanLines, "Check1(7)"},
    {"Check1(8)", Bind::Check, &R::FramerateManualOn},
    {"Text1(0)", Bind::Text, &R::FramerateManual, "Check1(8)"},
    {"Check1(9)", Bind::Check, &R::TextureTypeOn},
    {"cmbTextureType", Bind::Index, &R::TextureType, "Check1(9)"},
    {"Check1(10)", Bind::Check, &R::TextureCachingOn},
    {"cmbCaching", Bind::Index, &R::TextureCaching, "Check1(10)"},
    {"Check1(11)", Bind::Check, &R::FilteringOn},
    {"cmbFiltering", Bind::Index, &R::Filtering, "Check1(11)"},
    {"Check1(12)", Bind::Tick, &R::EnableKeys},
    {"Option1(0)", Bind::Option, &R::ColorDepth, nullptr, 16},
    {"Option1(1)", Bind::Option, &R::ColorDepth, nullptr, 32},
    {"cmbBlending", Bind::Index, &R::Blending},
    {"cmbTurnDisplay", Bind::Index, &R::TurnDisplay},
};

constexpr int kNumberDigits = 4;

// The index selects the name used in the binding table and says nothing about the row: the left
// column places Check1(1) above Check1(0).
QCheckBox* Check(QWidget* parent, int index, const char* caption, bool ticked) {
  return NewCheck(parent, IndexedName("Check1", index), caption, ticked);
}

NumberBox* Number(QWidget* parent, int index, const char* text) {
  return NewNumberBox(parent, IndexedName("Text1", index), text, kNumberDigits);
}

// The table binds these lists by index, so the record holds an entry's position and the order of
// the entries carries meaning.
QComboBox* List(QWidget* parent, const char* name, RendererList entries) {
  return NewList(parent, Q(name), RendererListEntries(entries));
}

// An option button drawn as a small push button.
QPushButton* ColorDepthButton(QWidget* parent, int index, const char* caption, bool chosen) {
  QPushButton* button = NewToggleButton(parent, IndexedName("Option1", index), Q(caption));
  button->setFont(SmallFont());
  // Measured after the small font is set, since the metrics follow the button's current font; the
  // extra 24 pixels leave room around the caption.
  button->setFixedWidth(button->fontMetrics().horizontalAdvance(button->text()) + 24);
  button->setChecked(chosen);
  return button;
}

}  // namespace

FormVideo::FormVideo(const ConfigLocation& where, Desktop& desktop, QWidget* parent)
    : QDialog(parent), where_(where), desktop_(desktop) {
  MakeToolDialog(this, "formVideo", "Texture Filtering");

  auto* columns = new QHBoxLayout;
  columns->addLayout(BuildLeftColumn(), 0);
  columns->addSpacing(16);
  columns->addLayout(BuildRightColumn(), 0);
  auto* layout = new QVBoxLayout(this);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  layout->addLayout(columns);
  const DialogFoot foot = AddDialogFoot(this, layout, "Command3");
  connect(foot.accept, &QPushButton::clicked, this, &FormVideo::AcceptClicked);
  connect(foot.reset, &QPushButton::clicked, this, &FormVideo::ResetClicked);

  // Qt's own tab order follows the order of construction, and C++ does not fix whether the caption
  // or the field of one line(...) call is constructed first. Setting the order here, once the
  // foot's buttons exist too, makes it independent of that.
  TabInLayoutOrder(this);

  binder_.emplace(this, std::span(kRows));
  // Connected before the default preset is selected below, so that this selection can reach
  // PresetChosen.
  OnChoice(combo1_, this, [this](int index) { PresetChosen(index); });

  // The default entries make the starting values of the record out of the
  // design values; the file then goes through the same controls.
  combo1_->setCurrentIndex(kDefaultWindowSizePreset);
  RendererSettings settings;
  LoadRendererSettings(where_, settings);
  // Shown after the preset, so the record's width and height replace the ones the preset put into
  // the boxes.
  binder_->Show(settings);
}

namespace {

// A column of rows: a caption, and the field beside it when there is one.
struct GridLines {
  QGridLayout* grid;
  // The next free row. Code that adds to the grid directly has to advance it too, or the next line
  // would land on the same row.
  int row = 0;
  void operator()(QWidget* caption, QWidget* field = nullptr) {
    grid->addWidget(caption, row, 0);
    if (field) grid->addWidget(field, row, 1);
    ++row;
  }
};

}  // namespace

QGridLayout* FormVideo::BuildLeftColumn() {
  auto* grid = new QGridLayout;
  GridLines line{grid};
  line(Check(this, 1, "Display FPS", true));
  line(Check(this, 0, "Auto frame rate", true));
  line(Check(this, 4, "Frame skip", false));
  line(Check(this, 5, "Frame limit", true));
  line(Check(this, 8, "Frame Rate:", false), Number(this, 0, "100"));
  line(Check(this, 11, "Texture Filtering", false), List(this, "cmbFiltering", RendererList::Filtering));
  line(Check(this, 9, "Texture quality:", false), List(this, "cmbTextureType", RendererList::TextureType));
  line(Check(this, 10, "Texture Caching", false), List(this, "cmbCaching", RendererList::TextureCaching));
  line(Check(this, 12, "Enable Renderer Keys", true));
  // The counter now stands one past the last row. Giving that empty row the stretch lets it take
  // up spare height, so the real rows stay together at the top.
  grid->setRowStretch(line.row, 1);
  return grid;
}

QGridLayout* FormVideo::BuildRightColumn() {
  auto* grid = new QGridLayout;
  GridLines line{grid};
  line(Check(this, 2, "Full Screen", false));
  line(Check(this, 6, "Window Size:", false));

  auto* size = new QHBoxLayout;
  size->addWidget(NewLabel(this, QStringLiteral("Label1(2)"), "Width"));
  size->addWidget(Number(this, 2, "640"));
  size->addSpacing(8);
  size->addWidget(NewLabel(this, QStringLiteral("Label1(3)"), "Height"));
  size->addWidget(Number(this, 3, "480"));
  size->addStretch(1);
  // Added by hand because GridLines takes widgets and this is a layout. It fills row 2 across both
  // columns, and the increment leaves row 3 for the preset.
  grid->addLayout(size, line.row++, 0, 1, 2);

  // Kept in a member, which must be set before the constructor attaches the handler and selects
  // the default; Reset selects through it as well.
  combo1_ = NewList(this, QStringLiteral("Combo1"), WindowSizePresets());
  line(NewLabel(this, QStringLiteral("Label2"), "Preset:"), combo1_);
  line(Check(this, 3, "Dithering", false));

  auto* depth = new QHBoxLayout;
  // A button group is exclusive by default, so choosing 16 releases 32. The table binds both
  // buttons to ColorDepth, each with its own value.
  auto* group = new QButtonGroup(this);
  for (auto [index, caption, chosen] : {std::tuple{0, "16", false}, {1, "32", true}}) {
    QPushButton* button = ColorDepthButton(this, index, caption, chosen);
    group->addButton(button);
    depth->addWidget(button);
  }
  depth->addStretch(1);
  // The label uses the row without advancing it and the buttons' layout advances it afterwards, so
  // both share row 5.
  grid->addWidget(NewLabel(this, QStringLiteral("Label3"), "Desktop Color Depth:"), line.row, 0);
  grid->addLayout(depth, line.row++, 1);

  line(NewLabel(this, QStringLiteral("Label4"), "Turn Display:"), List(this, "cmbTurnDisplay", RendererList::TurnDisplay));
  line(NewLabel(this, QStringLiteral("Label5"), "Blending:"), List(this, "cmbBlending", RendererList::Blending));
  line(Check(this, 7, "Scan Lines:", false), List(this, "cmbScanLines", RendererList::ScanLines));
  grid->setRowStretch(line.row, 1);
  return grid;
}

// Works one way, from the list to the size boxes: typing a size does not select a preset.
void FormVideo::PresetChosen(int index) {
  // A combo box reports -1 when nothing is selected; cast to size_t, that would index far beyond
  // the presets.
  if (index < 0) return;
  // The same WindowSizePresets() filled the list, so a list position is also a valid position here
  // as long as the entries are not sorted or added to.
  const auto [width, height] = WindowSizePresetSize(WindowSizePresets()[static_cast<std::size_t>(index)]);
  // Ticked directly instead of relying on the table's tick on change: if the boxes already hold
  // the preset's size, setting the same text changes nothing.
  FindControl<QAbstractButton>(this, "Check1(6)")->setChecked(true);
  FindControl<QLineEdit>(this, "Text1(2)")->setText(Q(width));
  FindControl<QLineEdit>(this, "Text1(3)")->setText(Q(height));
}

void FormVideo::AcceptClicked() {
  // Lives until the function returns, so the save below happens within its lifetime. Declared
  // after the save, it would no longer span the write.
  KeepingVersions keeping(where_.appPath, Writer::VideoSetup);
  if (const std::string told = SaveMessage(SaveRendererSettings(where_, binder_->Read())); !told.empty())
    desktop_.Message(this, Q(brand::kAppTitle), Q(told));
  accept();
}

void FormVideo::ResetClicked() {
  binder_->Show(ResetRendererSettings(binder_->Read()));
  // As in the constructor, the preset follows the design of a fresh dialog. If the list already
  // stands on the default, its index does not change and the boxes keep the size from the reset
  // record.
  combo1_->setCurrentIndex(kDefaultWindowSizePreset);
}

}  // namespace vorn
