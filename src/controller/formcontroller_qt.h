#pragma once
// The controller dialog: key assignments of two players, auto-fire, the
// joystick interface, Kaillera and combos, for controller.cfg. It moves
// values between its controls and ControllerDialogState; core decides and
// reads and writes the file.
#include <QDialog>
#include <array>

#include "common/gamefiles.h"
#include "controller/controller_dialog.h"
#include "controller/key_tables.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QStackedLayout;
class QStandardItemModel;

namespace vorn {

class Desktop;
struct RefusedComboLine;

class FormController : public QDialog {
  Q_OBJECT
 public:
  // Runs the opening sequence at once: default layout, the file in use,
  // player 1, the availability of "Use Kaillera" and "Use DirectX". The
  // caller runs exec(); the dialog takes `parent`'s icon.
  FormController(const ConfigLocation& where, Desktop& desktop, QWidget* parent = nullptr);

  const ControllerDialogState& State() const { return state_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* BuildMainArea();
  QWidget* BuildCombosPanel();
  QWidget* BuildBottomRow();
  QComboBox* KeyList(int index, QWidget* parent);

  void FillKeyLists();
  void SelectLayout(int layoutIndex);
  void ShowPlayer(int player);
  void ShowCombos(bool shown);
  void ShowRefused(const RefusedComboLine& refused);
  int Player() const;  // the current player; 0 while there is none

  void AutoFireClicked(int flag);
  void AutoFireAllClicked();
  void SoulEdgeClicked();
  void AddClicked();
  void AcceptClicked();

  ConfigLocation where_;
  Desktop& desktop_;
  ControllerDialogState state_;

  QStandardItemModel* keyModel_ = nullptr;  // the key table, shared by the 22 lists
  std::array<QComboBox*, kSlotCount + 1> cmbKey_{};
  std::array<QPushButton*, kAutoFireAllFlag> check1_{};
  std::array<QLabel*, kAutoFireAllFlag> lblAuto_{};
  std::array<QPushButton*, 2> optPlayer_{};
  QCheckBox* chkKaillera_ = nullptr;
  QCheckBox* chkAutoFire_ = nullptr;
  QCheckBox* chkDirectX_ = nullptr;
  QPushButton* btnOK_ = nullptr;
  QPushButton* btnCombos_ = nullptr;
  QLabel* lblCredits_ = nullptr;

  QStackedLayout* area_ = nullptr;  // the main area, or the combos panel over it
  QWidget* main_ = nullptr;
  QWidget* frmCombos_ = nullptr;
  QPlainTextEdit* txtCombos_ = nullptr;
  std::array<QPlainTextEdit*, 2> txtCombo_{};
  QComboBox* cmbPlayer_ = nullptr;
  QComboBox* cmbCID_ = nullptr;
};

}  // namespace vorn
