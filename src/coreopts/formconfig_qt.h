#pragma once
// The core options dialog: edits "vorn.cfg" and the two preferences
// "List Only Available Roms" and "Auto Start Trainer". It only moves values
// between its controls and CoreOptionsDialogState; core reads and writes.
#include <QDialog>
#include <array>
#include <memory>
#include <string>

#include "common/gamefiles.h"
#include "common/settings_store.h"
#include "coreopts/coreoptions.h"
#include "formkit/binder_qt.h"

class QCheckBox;
class QMenu;
class QPushButton;
class QLineEdit;

namespace vorn {

class Desktop;

class FormConfig : public QDialog {
  Q_OBJECT
 public:
  // Loads at once: design values, release layout, then the file in use and
  // the two preferences. The caller runs exec().
  FormConfig(const ConfigLocation& where, const std::string& vornVer, SettingsStore& store, Desktop& desktop,
             QWidget* parent = nullptr);
  ~FormConfig() override;

 private:
  void BuildControls();
  void Arrange();
  CoreOptionsDialogState ReadControls() const;

  void AcceptClicked();
  void BrowseClicked();
  void ResetClicked();
  void ApplyPreset(int index);

  ConfigLocation where_;
  std::string vornVer_;
  SettingsStore& store_;
  Desktop& desktop_;
  std::unique_ptr<Binder<CoreOptions>> binder_;

  std::array<QCheckBox*, kCoreOptionBoxCount> check1_{};
  std::array<QLineEdit*, kCoreOptionBoxCount> text1_{};  // nullptr where a box has no number
  QCheckBox* check2_ = nullptr;
  QCheckBox* check3_ = nullptr;
  QLineEdit* txtPath_ = nullptr;
  QPushButton* command4_ = nullptr;
  QMenu* mnuDefaults_ = nullptr;
};

}  // namespace vorn
