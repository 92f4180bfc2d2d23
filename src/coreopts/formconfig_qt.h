#pragma once
// The core options dialog: edits "vorn.cfg" and the two preferences
// "List Only Available Roms" and "Auto Start Trainer". It only moves values
// between its controls and CoreOptionsDialogState; core reads and writes.
#include <QDialog>
#include <array>
#include <string>

#include "common/gamefiles.h"
#include "common/settings_store.h"
#include "coreopts/coreoptions.h"

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

namespace vorn {

class FormConfig : public QDialog {
  Q_OBJECT
 public:
  // Loads at once: design values, release layout, then the file in use and
  // the two preferences. The caller runs exec().
  FormConfig(const ConfigLocation& where, const std::string& vornVer, SettingsStore& store,
             QWidget* parent = nullptr);

  // The platform's folder picker showing `msg`; empty when cancelled.
  virtual QString BrowseFolder(const QString& msg);

 protected:
  // Shows the presets menu at `globalPos` and returns when it closes.
  virtual void PopupDefaultsMenu(QMenu* menu, const QPoint& globalPos);
  // The information box after a save that could not write its file.
  virtual void ShowSaveFailed(const QString& title, const QString& text);

 private:
  void BuildControls();
  void ApplyReleaseLayout();
  void Arrange();  // geometry from the captions, so none is cut off
  void ShowOptions(const CoreOptions& options);
  CoreOptionsDialogState ReadControls() const;

  void AcceptClicked();
  void BrowseClicked();
  void ResetClicked();
  void ApplyPreset(int index);

  ConfigLocation where_;
  std::string vornVer_;
  SettingsStore& store_;

  std::array<QCheckBox*, kCoreOptionBoxCount> check1_{};
  std::array<QLineEdit*, kCoreOptionBoxCount> text1_{};  // nullptr where a box has no number
  QCheckBox* check2_ = nullptr;
  QCheckBox* check3_ = nullptr;
  QLabel* label1_ = nullptr;
  QLineEdit* txtPath_ = nullptr;
  QFrame* frame1_ = nullptr;
  QPushButton* command1_ = nullptr;
  QPushButton* command2_ = nullptr;
  QPushButton* command3_ = nullptr;
  QPushButton* command4_ = nullptr;
  QMenu* mnuDefaults_ = nullptr;
};

}  // namespace vorn
