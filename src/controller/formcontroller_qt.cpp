/*
 * Builds and runs the dialog that edits a ControllerSettings record, with the main area and the
 * combos panel stacked in one place above a credit line that carries the layout buttons. The
 * record lives in state_ together with the player being shown. Key choices, auto-fire boxes and
 * the DirectX box change it at once for that player, while the Kaillera box and the combo texts
 * are collected only in AcceptClicked. ShowPlayer exchanges what the widgets show between the two
 * players. The file is written by AcceptClicked alone; closing the dialog otherwise drops the
 * changes.
 */
#include "controller/formcontroller_qt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedLayout>
#include <QStandardItemModel>
#include <QTextBlock>
#include <QVBoxLayout>

#include "common/versions.h"
#include "common/branding.h"
#include "common/emulator.h"
#include "common/qtext_qt.h"
#include "controller/combos.h"
#include "controller/layouts.h"
#include "formkit/choice_qt.h"
#include "formkit/controls_qt.h"
#include "formkit/desktop_qt.h"
#include "formkit/keys_qt.h"

namespace vorn {
namespace {

// Returns the widget with its own type, so that creating, naming and storing it fit in one
// expression.
template <typename W>
W* Named(W* w, const QString& name) {
  w->setObjectName(name);
  return w;
}

// Sets three roles because widgets take their background from different ones: buttons and lists
// from Button, text boxes from Base, plain areas from Window.
void Paint(QWidget* w, const QColor& colour) {
  QPalette p = w->palette();
  for (auto role : {QPalette::Button, QPalette::Base, QPalette::Window}) p.setColor(role, colour);
  w->setPalette(p);
}

// The captions of the auto-fire boxes, by flag; the last has none.
constexpr std::array<const char*, kAutoFireAllFlag> kAutoCaptions = {
    "weak punch", "middle punch", "fierce punch", "weak kick", "middle kick", "fierce kick", "button 7",
    "button 7",   "Left punch",   "Right Punch",  "kick",      "block",       ""};
constexpr std::array<const char*, 4> kTopCaptions = {"Coin 1", "Test", "Service", "Start 1"};
// The layout buttons left to right.
constexpr std::array<int, kLayoutCount> kLayoutOrder = {0, 1, 3, 4, 2};

const QColor kSystemColour(0xEA, 0xF7, 0xF4), kDirectionColour(0xFF, 0xFF, 0xC0), kButtonColour(0xC0, 0xC0, 0xFF);

}  // namespace

FormController::FormController(const ConfigLocation& where, Desktop& desktop, QWidget* parent)
    : QDialog(parent), where_(where), desktop_(desktop) {
  setObjectName(QStringLiteral("formController"));
  setWindowTitle(Q(std::string(brand::kControllerPluginOwner) + " Vorn Controller Configurator"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                 Qt::MSWindowsFixedSizeDialogHint);
  if (parent) setWindowIcon(parent->windowIcon());

  // One row per key, in the order of ControllerKeyList. A list's current index is therefore the
  // position that KeyAssignment stores, and no lookup is needed either way. Sorting or filtering
  // this model would break that.
  keyModel_ = new QStandardItemModel(this);
  for (const KeyEntry& entry : ControllerKeyList()) {
    auto* item = new QStandardItem(Q(entry.name));
    item->setData(entry.code, Qt::UserRole);
    keyModel_->appendRow(item);
  }

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(6, 6, 6, 4);
  outer->setSpacing(4);
  outer->setSizeConstraint(QLayout::SetFixedSize);
  area_ = new QStackedLayout;
  // Both pages must be built before the key lists are connected below: the main area makes the
  // slots' lists and the combos panel makes the one at kComboKeyIndex.
  main_ = BuildMainArea();
  frmCombos_ = BuildCombosPanel();
  area_->addWidget(main_);
  area_->addWidget(frmCombos_);
  outer->addLayout(area_);
  outer->addWidget(BuildBottomRow());
  // Enter presses a focused push button ("Close" discards, a layout applies);
  // elsewhere on the main area it is "Accept". The dialog opens on its first
  // control, not on "Accept", where Space would write the file at once.
  TabInLayoutOrder(this);

  // The key lists' Click rule, for choices by anyone; connected after the
  // lists got their model so that its first selection stores nothing.
  for (int i = 0; i <= kComboKeyIndex; ++i)
    OnChoice(cmbKey_[i], this, [this, i](int position) { StoreKeySelection(state_, i, position); });

  // Opening: the default layout for player 1, then the file.
  SelectLayout(0);
  for (int id = 1; id <= kComboIdCount; ++id) cmbCID_->addItem(QString::number(id));
  cmbCID_->setCurrentIndex(0);
  cmbPlayer_->setCurrentIndex(0);
  // The file is read only after the default layout has gone through the lists, so what the layout
  // stored in the record does not outlast the loading.
  LoadControllerDialog(state_, where_);
  const ControllerSettings& s = state_.settings;
  chkKaillera_->setChecked(s.UseKaillera != 0);
  // The record ends lines with CR LF, the text boxes with LF alone; AcceptClicked converts back.
  txtCombos_->setPlainText(Q(LfLines(s.CombosText)));
  for (int p = 0; p < 2; ++p) txtCombo_[p]->setPlainText(Q(LfLines(s.ComboAssignments[p])));
  ShowPlayer(0);
  // The call is given the record itself to work on, so both boxes are set again afterwards from
  // what it holds then.
  const ControllerBoxes boxes = ApplyControllerBoxAvailability(state_.settings, where_.appPath);
  chkKaillera_->setEnabled(boxes.kailleraEnabled);
  chkKaillera_->setChecked(state_.settings.UseKaillera != 0);
  chkDirectX_->setVisible(boxes.directXShown);
  chkDirectX_->setChecked(DirectXTicked(state_.settings, Player()));
}

// Makes the list and enters it in cmbKey_, where the rest of the dialog finds it by index. The
// model is shared, the selection is each list's own.
QComboBox* FormController::KeyList(int index, QWidget* parent) {
  auto* list = Named(new QComboBox(parent), IndexedName("cmbKey", index));
  list->setModel(keyModel_);
  list->setFont(SmallFont());
  list->setMaxVisibleItems(20);
  // The list of the combos panel belongs to no slot. The index is tested first so that KeySlots()
  // is not read beyond the slots.
  if (index < kSlotCount && !KeySlots()[index].allSectionOnly) list->setToolTip(Q(KeySlots()[index].fileKey));
  cmbKey_[index] = list;
  return list;
}

// The grid has six columns. Rows 0 and 1 hold the top keys and the player buttons, 2 to 5 punches,
// kicks and the direction cross, 6 a caption, 7 and 8 buttons 9 to 13, 9 spare room and 10 the
// switches and dialog buttons. The key lists are all made first and placed afterwards.
QWidget* FormController::BuildMainArea() {
  auto* area = Named(new QWidget(this), QStringLiteral("mainArea"));
  auto* grid = new QGridLayout(area);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setHorizontalSpacing(6);
  grid->setVerticalSpacing(2);

  for (int i = 0; i < kSlotCount; ++i) {
    QComboBox* list = KeyList(i, area);
    // Slots 0 to 3 are coin, test, service and start, 4 to 7 the directions, and the buttons begin
    // at 8.
    Paint(list, i < 4 ? kSystemColour : i < kFirstButtonSlot ? kDirectionColour : kButtonColour);
  }

  // An auto-fire box with its caption; the caption clicks the box.
  auto autoFire = [&](int flag) {
    auto* row = new QHBoxLayout;
    row->setSpacing(3);
    QPushButton* box = NewToggleButton(area, IndexedName("Check1", flag), QString());
    box->setToolTip(QStringLiteral("Auto Fire"));
    box->setFixedSize(12, 12);
    box->setFocusPolicy(Qt::TabFocus);
    box->setStyleSheet(QStringLiteral("QPushButton { background: #80FF80; border: 1px outset #408040; }"
                                      "QPushButton:checked { background: #30A030; border: 1px inset #204020; }"));
    // Connected to clicked, not toggled: setChecked does not emit clicked, so ShowPlayer can set
    // the boxes without writing anything back. The flag is captured by value because the
    // connection outlives this call.
    connect(box, &QPushButton::clicked, this, [this, flag] { AutoFireClicked(flag); });
    check1_[flag] = box;
    auto* caption = Named(new QLabel(Q(kAutoCaptions[flag]), area), IndexedName("lblAuto", flag));
    caption->setFont(SmallFont());
    caption->setMinimumWidth(12);
    // A QLabel has no click signal; eventFilter turns a mouse release on the caption into a click
    // on its box.
    caption->installEventFilter(this);
    lblAuto_[flag] = caption;
    row->addWidget(box);
    row->addWidget(caption, 1);
    return row;
  };

  // Coin, test, service and start under their captions; the players at the right.
  for (int i = 0; i < 4; ++i) {
    auto* caption = Named(new QLabel(Q(kTopCaptions[i]), area), IndexedName("lblKey", i));
    caption->setAlignment(Qt::AlignCenter);
    grid->addWidget(caption, 0, i);
    grid->addWidget(cmbKey_[i], 1, i);
  }
  auto* players = new QHBoxLayout;
  players->setSpacing(2);
  const char* playerCaptions[] = {"Player&1", "Player &2"};
  for (int p = 0; p < 2; ++p) {
    optPlayer_[p] = NewToggleButton(area, IndexedName("optPlayer", p), Q(playerCaptions[p]));
    // Auto-exclusive buttons under one parent form a group, so pressing one player releases the
    // other.
    optPlayer_[p]->setAutoExclusive(true);
    connect(optPlayer_[p], &QPushButton::clicked, this, [this, p] { ShowPlayer(p); });
    players->addWidget(optPlayer_[p]);
  }
  optPlayer_[0]->setChecked(true);
  grid->addLayout(players, 0, 4, 2, 2, Qt::AlignCenter);

  // Punches and kicks, buttons 7 and 8 to their right; captions above.
  const int rowsAB[2][4] = {{8, 9, 10, 14}, {11, 12, 13, 15}};
  // Each row of keys takes two grid rows, the caption above the list: 2 and 3 for r = 0, 4 and 5
  // for r = 1. As button n has slot 7 + n, slots 14 and 15 are buttons 7 and 8.
  for (int r = 0; r < 2; ++r) {
    for (int c = 0; c < 4; ++c) {
      const int slot = rowsAB[r][c];
      // This loop and the one for buttons 9 to 13 make a box for each of slots 8 to 20, 13 in all.
      // ShowPlayer and AutoFireAllClicked walk the whole of check1_, so no flag may be left
      // without its box.
      grid->addLayout(autoFire(KeySlots()[slot].autoFireFlag), 2 + 2 * r, c);
      grid->addWidget(cmbKey_[slot], 3 + 2 * r, c);
    }
  }
  auto* tekken = Named(new QLabel(QStringLiteral("Right kick - (Tekken) - Left kick"), area), QStringLiteral("lblKey(7)"));
  tekken->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  grid->addWidget(tekken, 6, 2, 1, 2);

  // The direction cross under its caption.
  auto* arrows = Named(new QLabel(QStringLiteral("Direction / Arrows"), area), QStringLiteral("lblKey(4)"));
  arrows->setAlignment(Qt::AlignCenter);
  grid->addWidget(arrows, 2, 4, 1, 2);
  // Slot 7 is at the top of the cross, 5 at the left, 4 at the right and 6 at the bottom.
  grid->addWidget(cmbKey_[7], 3, 4, 1, 2, Qt::AlignHCenter);
  grid->addWidget(cmbKey_[5], 4, 4);
  grid->addWidget(cmbKey_[4], 4, 5);
  grid->addWidget(cmbKey_[6], 5, 4, 1, 2, Qt::AlignHCenter);

  // Buttons 9 to 13 with their captions under them.
  for (int c = 0; c < 5; ++c) {
    // Slot 16 is button 9 and slot 20 is button 13. The sixth column stays free for the two push
    // buttons placed below.
    const int slot = 16 + c;
    grid->addWidget(cmbKey_[slot], 7, c);
    grid->addLayout(autoFire(KeySlots()[slot].autoFireFlag), 8, c);
  }
  btnCombos_ = Named(new QPushButton(QStringLiteral("&Combos"), area), QStringLiteral("btnCombos"));
  Paint(btnCombos_, QColor(0xC0, 0xFF, 0xC0));
  connect(btnCombos_, &QPushButton::clicked, this, [this] { ShowCombos(true); });
  grid->addWidget(btnCombos_, 7, 5);
  auto* soulEdge = Named(new QPushButton(QStringLiteral("Soul Edge"), area), QStringLiteral("btnSoulEdge"));
  soulEdge->setFont(SmallFont());
  connect(soulEdge, &QPushButton::clicked, this, &FormController::SoulEdgeClicked);
  grid->addWidget(soulEdge, 8, 5);
  grid->setRowMinimumHeight(6, 4);

  // The switches and the dialog's buttons.
  auto* bottom = new QHBoxLayout;
  bottom->setSpacing(8);
  // Has no handler of its own: its state goes into the record in AcceptClicked.
  chkKaillera_ = Named(new QCheckBox(QStringLiteral("Use Kaillera"), area), QStringLiteral("chkKaillera"));
  chkAutoFire_ = Named(new QCheckBox(QStringLiteral("Auto Fire All"), area), QStringLiteral("chkAutoFire"));
  chkDirectX_ = Named(new QCheckBox(QStringLiteral("Use DirectX"), area), QStringLiteral("chkDirectX"));
  connect(chkAutoFire_, &QCheckBox::clicked, this, &FormController::AutoFireAllClicked);
  connect(chkDirectX_, &QCheckBox::clicked, this,
          [this](bool ticked) { SetUseDirectX(state_.settings, Player(), ticked); });
  btnOK_ = Named(new QPushButton(QStringLiteral("Accept"), area), QStringLiteral("btnOK"));
  btnOK_->setDefault(true);
  auto* close = Named(new QPushButton(QStringLiteral("Close"), area), QStringLiteral("btnClose"));
  connect(btnOK_, &QPushButton::clicked, this, &FormController::AcceptClicked);
  // Writes nothing; what was changed so far exists only in state_.
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  for (QWidget* w : {static_cast<QWidget*>(chkKaillera_), static_cast<QWidget*>(chkAutoFire_),
                     static_cast<QWidget*>(chkDirectX_)})
    bottom->addWidget(w);
  bottom->addStretch(1);
  bottom->addWidget(btnOK_);
  bottom->addWidget(close);
  grid->setRowMinimumHeight(9, 6);
  grid->setRowStretch(9, 1);  // any room to spare lies above the dialog's buttons
  grid->addLayout(bottom, 10, 0, 1, 6);
  return area;
}

// The definitions and the row that adds an assignment are at the left, both players' assignments
// at the right. What is typed or added here stays in the text boxes until AcceptClicked reads
// them.
QWidget* FormController::BuildCombosPanel() {
  auto* panel = Named(new QFrame(this), QStringLiteral("frmCombos"));
  panel->setFrameShape(QFrame::NoFrame);
  auto* columns = new QHBoxLayout(panel);
  columns->setContentsMargins(0, 0, 0, 0);
  columns->setSpacing(10);
  // The text boxes take the room the main area leaves, rather than asking for more.
  auto textBox = [panel](const char* name, const QColor& colour, int minHeight) {
    auto* box = Named(new QPlainTextEdit(panel), Q(name));
    box->setTabChangesFocus(true);
    // A stacked layout is as large as its largest page, so the size these boxes would like to have
    // would stretch the main area as well.
    box->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    box->setMinimumSize(120, minHeight);
    Paint(box, colour);
    return box;
  };

  // The definitions and the assignment at the left.
  auto* left = new QVBoxLayout;
  left->setSpacing(2);
  auto* heading = new QHBoxLayout;
  heading->addWidget(Named(new QLabel(QStringLiteral("Defined Combos:"), panel), QStringLiteral("Label4")));
  heading->addStretch(1);
  auto* help = Named(new QPushButton(QStringLiteral("?"), panel), QStringLiteral("btnComboHlp"));
  Paint(help, QColor(0xFF, 0xFF, 0x80));
  help->setFixedWidth(help->fontMetrics().horizontalAdvance(help->text()) + 20);
  connect(help, &QPushButton::clicked, this,
          [this] { desktop_.Message(this, Q(kComboHelpTitle), Q(ComboHelpText())); });
  heading->addWidget(help);
  left->addLayout(heading);
  txtCombos_ = textBox("txtCombos", QColor(0xC0, 0xC0, 0xFF), 120);
  txtCombos_->setLineWrapMode(QPlainTextEdit::NoWrap);
  left->addWidget(txtCombos_, 1);
  left->addSpacing(4);
  auto* assignCaption = Named(new QLabel(QStringLiteral("Player ComboID  Assign to Button"), panel),
                              QStringLiteral("Label3"));
  assignCaption->setFont(SmallFont());
  left->addWidget(assignCaption);
  auto* assign = new QHBoxLayout;
  assign->setSpacing(4);
  cmbPlayer_ = Named(new QComboBox(panel), QStringLiteral("cmbPlayer"));
  cmbPlayer_->addItems({QStringLiteral("1"), QStringLiteral("2")});
  cmbCID_ = Named(new QComboBox(panel), QStringLiteral("cmbCID"));
  // Made by the same function as the slots' lists, and so connected by the constructor like them.
  // AddClicked reads the key to assign from it.
  QComboBox* comboKey = KeyList(kComboKeyIndex, panel);
  comboKey->setToolTip(QStringLiteral("btn8"));
  Paint(comboKey, kButtonColour);
  auto* add = Named(new QPushButton(QStringLiteral("&Add"), panel), QStringLiteral("btnAdd"));
  connect(add, &QPushButton::clicked, this, &FormController::AddClicked);
  assign->addWidget(cmbPlayer_);
  assign->addWidget(cmbCID_);
  assign->addWidget(comboKey, 1);
  assign->addWidget(add);
  left->addLayout(assign);
  columns->addLayout(left, 3);

  // Each player's assignments at the right.
  auto* right = new QVBoxLayout;
  right->setSpacing(2);
  const char* captions[] = {"Player 1: Combos", "Player 2: Combos"};
  for (int p = 0; p < 2; ++p) {
    auto* caption = Named(new QLabel(Q(captions[p]), panel), Q(p == 0 ? "Label1" : "Label2"));
    caption->setFont(SmallFont());
    right->addWidget(caption);
    txtCombo_[p] = textBox(p == 0 ? "txtCombo(0)" : "txtCombo(1)", QColor(0xFF, 0xFF, 0xC0), 60);
    txtCombo_[p]->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    right->addWidget(txtCombo_[p], 1);
  }
  auto* back = Named(new QPushButton(QStringLiteral("<< &Back"), panel), QStringLiteral("btnBack"));
  connect(back, &QPushButton::clicked, this, [this] { ShowCombos(false); });
  right->addSpacing(4);
  right->addWidget(back, 0, Qt::AlignRight);
  columns->addLayout(right, 2);
  return panel;
}

// The credit label is also the container of the layout buttons: they are its children and lie in a
// layout set on the label itself.
QWidget* FormController::BuildBottomRow() {
  // The credit line over the whole width, with the layouts at its right end.
  lblCredits_ = Named(new QLabel(Q(brand::kAboutAuthorLine), this), QStringLiteral("lblCredits(0)"));
  QFont creditFont = ClassicFont(8.25);
  creditFont.setUnderline(true);
  lblCredits_->setFont(creditFont);
  lblCredits_->setFrameShape(QFrame::Box);
  lblCredits_->setAutoFillBackground(true);
  // The selector names the label so that the style does not pass to the children. The parentheses
  // in the object name must be escaped, or the selector would not match.
  lblCredits_->setStyleSheet(QStringLiteral("QLabel#lblCredits\\(0\\) { color: rgb(0,0,255); background: white; "
                                            "border: 1px solid gray; }"));
  // More than a hint: eventFilter opens the tool tip's text, so changing it changes where a click
  // leads.
  lblCredits_->setToolTip(Q(brand::kAuthorHomePage));
  lblCredits_->setCursor(Qt::PointingHandCursor);
  lblCredits_->installEventFilter(this);

  auto* row = new QHBoxLayout(lblCredits_);
  row->setContentsMargins(4, 1, 2, 1);
  row->setSpacing(2);
  row->addStretch(1);
  auto* layouts = Named(new QLabel(QStringLiteral("Layouts:"), lblCredits_), QStringLiteral("Label5"));
  layouts->setAttribute(Qt::WA_NoMousePropagation);  // a click on it is not the credit's
  row->addWidget(layouts);
  for (int index : kLayoutOrder) {
    // index is the number of the layout, not the place in the row. Caption, object name and
    // SelectLayout all go by it, so the order can change without touching the layouts.
    auto* b = Named(new QPushButton(Q(LayoutNames()[index]), lblCredits_), IndexedName("btnDefault", index));
    b->setStyleSheet(QStringLiteral("QPushButton { background: white; border: 1px outset gray; padding: 1px 6px; }"
                                    "QPushButton:pressed { border-style: inset; }"));
    connect(b, &QPushButton::clicked, this, [this, index] { SelectLayout(index); });
    row->addWidget(b);
  }
  // Room for the credit's own text to the left of the buttons.
  lblCredits_->setMinimumWidth(lblCredits_->fontMetrics().horizontalAdvance(lblCredits_->text()) +
                               row->sizeHint().width() + 12);
  lblCredits_->setMinimumHeight(row->sizeHint().height());
  return lblCredits_;
}

void FormController::FillKeyLists() {
  // The lists share one model of the key table, so filling is emptying the
  // selection; the new selections follow at once.
  for (QComboBox* list : cmbKey_) list->setCurrentIndex(-1);
}

// Touches only the lists. The record follows through the handlers connected in the constructor,
// which store each selection, so the layout replaces the keys of the player shown.
void FormController::SelectLayout(int layoutIndex) {
  FillKeyLists();
  const ControllerSettings::Slots keys = LayoutAssignment(Player(), layoutIndex);
  for (int i = 0; i < kSlotCount; ++i) cmbKey_[i]->setCurrentIndex(keys[i]);
  cmbKey_[kComboKeyIndex]->setCurrentIndex(kComboKeyPositionAfterLayout);
}

// Player 1 stands in while no player has been shown.
int FormController::Player() const { return state_.currentPlayer.value_or(0); }

// Stores what the lists show for the player being left, changes the current player, then fills the
// widgets from the record. The order is essential: StoreKeySelection learns the player only from
// state_, so changing it first would put the old player's keys under the new one.
void FormController::ShowPlayer(int player) {
  if (state_.currentPlayer) {
    for (int i = 0; i < kSlotCount; ++i) StoreKeySelection(state_, i, cmbKey_[i]->currentIndex());
  }
  state_.currentPlayer = player;
  const ControllerSettings& s = state_.settings;
  // The handlers run here as well, but they store the value that was just taken from the record
  // for the same player.
  for (int i = 0; i < kSlotCount; ++i) cmbKey_[i]->setCurrentIndex(s.KeyAssignment[player][i]);
  // Test and service are written from player 1 only.
  cmbKey_[1]->setEnabled(player == 0);
  cmbKey_[2]->setEnabled(player == 0);
  chkAutoFire_->setChecked(s.AutoFire[player][kAutoFireAllFlag] != 0);
  for (int f = 0; f < kAutoFireAllFlag; ++f) check1_[f]->setChecked(s.AutoFire[player][f] != 0);
  chkDirectX_->setChecked(DirectXTicked(s, player));
  // Needed for calls from code; after a click the button is already checked.
  optPlayer_[player]->setChecked(true);
}

void FormController::AutoFireClicked(int flag) {
  const bool on = check1_[flag]->isChecked();
  SetAutoFire(state_.settings, Player(), flag, on);
  // Switching one box off also unticks "Auto Fire All". The reverse is not done: ticking the last
  // open box leaves "Auto Fire All" as it is.
  if (!on) chkAutoFire_->setChecked(false);
}

void FormController::AutoFireAllClicked() {
  const bool on = chkAutoFire_->isChecked();
  SetAutoFireAll(state_.settings, Player(), on);
  // setChecked emits no clicked, so AutoFireClicked does not run for each box; the record was
  // already changed as a whole above.
  for (QPushButton* box : check1_) box->setChecked(on);
}

void FormController::SoulEdgeClicked() {
  // Slot 19 is button 12. The list is set from the record only when ApplySoulEdge returns true;
  // the focus goes there in both cases.
  if (ApplySoulEdge(state_.settings, Player())) cmbKey_[19]->setCurrentIndex(state_.settings.KeyAssignment[Player()][19]);
  cmbKey_[19]->setFocus();
}

// The one place that swaps the pages, used by "Combos", "Back" and ShowRefused, so that focus and
// default button change with them.
void FormController::ShowCombos(bool shown) {
  area_->setCurrentWidget(shown ? frmCombos_ : main_);
  // The definitions are what the panel is opened for; back on the main area
  // the focus returns to the button that opened it.
  if (shown) {
    txtCombos_->setFocus();
  } else {
    btnCombos_->setFocus();
  }
  // Enter starts a new line in the panel's text boxes instead of accepting.
  // Set last: a panel button that had the focus makes "Accept" the default
  // again as it loses it.
  btnOK_->setDefault(!shown);
}

void FormController::AddClicked() {
  // "k00" is the file's value for no key. Such a choice is answered with a message and adds
  // nothing.
  const std::string value = KeyFileValue(cmbKey_[kComboKeyIndex]->currentIndex());
  const std::string id = S(cmbCID_->currentText());
  if (value == "k00") {
    desktop_.Message(this, Q(brand::kAppTitle), Q(ComboNeedsKeyText(id)));
    return;
  }
  // The player is the one chosen in this panel, which need not be the one shown on the main area.
  QPlainTextEdit* box = txtCombo_[cmbPlayer_->currentIndex() == 1 ? 1 : 0];
  const ComboAddResult added = AddComboAssignment(CrLfLines(S(box->toPlainText())), id, value);
  box->setPlainText(Q(LfLines(added.text)));
  QTextCursor caret = box->textCursor();
  // added.caret counts in the CR LF text, the box counts LF ends and UTF-16 units. The part before
  // the caret is therefore converted and measured: after "c1=k05" and its CR LF the caret is 8,
  // while the box needs 7.
  caret.setPosition(static_cast<int>(Q(LfLines(added.text.substr(0, added.caret))).size()));
  // textCursor() returned a copy, so the moved caret has to be handed back.
  box->setTextCursor(caret);
}

// Collects what has no handler of its own, checks the combo lines, saves and closes. The keys need
// no collecting, as each selection was stored when it was made.
void FormController::AcceptClicked() {
  ControllerSettings& s = state_.settings;
  s.CombosText = CrLfLines(S(txtCombos_->toPlainText()));
  for (int p = 0; p < 2; ++p) s.ComboAssignments[p] = CrLfLines(S(txtCombo_[p]->toPlainText()));
  s.UseKaillera = chkKaillera_->isChecked() ? 1 : 0;
  // A refused line stops the saving before anything is written, and the dialog stays open at that
  // line.
  if (auto refused = FindRefusedComboLine(s)) {
    desktop_.Message(this, Q(brand::kAppTitle), Q(RefusedComboLineText(*refused)));
    ShowRefused(*refused);
    return;
  }
  // Named so that it lives to the end of the function and spans the save; an unnamed object would
  // be gone at the end of this statement.
  KeepingVersions keeping(where_.appPath, Writer::ControllerSetup);
  // The shown player matters for a file in the plain list form, which holds the keys of one
  // player. An empty message means there is nothing to tell; the dialog closes with or without
  // one.
  if (const std::string told = SaveMessage(SaveControllerSettings(s, where_, Player())); !told.empty())
    desktop_.Message(this, Q(brand::kAppTitle), Q(told));
  accept();
}

void FormController::ShowRefused(const RefusedComboLine& refused) {
  // The panel with the line selected, for the user to mend.
  ShowCombos(true);
  QPlainTextEdit* box = refused.box == ComboBox::Definitions ? txtCombos_
                        : refused.box == ComboBox::Player1   ? txtCombo_[0]
                                                             : txtCombo_[1];
  // The text box keeps one block per line, numbered from 0, and lineNumber is used as such a
  // number.
  const QTextBlock block = box->document()->findBlockByNumber(refused.lineNumber);
  QTextCursor select(block);
  // The cursor starts at the beginning of the block; keeping the anchor there while moving to the
  // end selects the whole line.
  select.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
  box->setTextCursor(select);
  // Comes last because ShowCombos has given the focus to the definitions, while the line may be in
  // a player's box.
  box->setFocus();
}

// Makes the credit line and the auto-fire captions act like buttons. Events it does not use go on
// to QDialog.
bool FormController::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonRelease) {
    auto* label = qobject_cast<QLabel*>(watched);
    // The cast is valid only because the event type was tested first.
    const auto* mouse = static_cast<QMouseEvent*>(event);
    // As with a real button, a release counts only over the label: pressing, dragging away and
    // letting go does nothing.
    if (label && mouse->button() == Qt::LeftButton && label->rect().contains(mouse->position().toPoint())) {
      if (label == lblCredits_) {
        desktop_.Open(label->toolTip());  // failure is silent
        return true;
      }
      for (int f = 0; f < kAutoFireAllFlag; ++f) {
        if (label == lblAuto_[f]) {
          // click() toggles the box and emits clicked, so AutoFireClicked updates the record just
          // as for a click on the box.
          check1_[f]->click();  // the box's own Click follows
          return true;
        }
      }
    }
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace vorn
