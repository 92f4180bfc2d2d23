#pragma once
// The Glide renderer's settings dialog ("Glide Video Configuration"): shows
// "glide_renderer.cfg" in its controls, with the five toggle keys chosen by
// name, and writes it back on "Accept". The controls are bound to
// GlideSettings; core reads, resets and writes the record.
#include <QDialog>
#include <array>
#include <optional>

#include "common/gamefiles.h"
#include "formkit/binder_qt.h"
#include "renderer/glide_settings.h"

class QComboBox;

namespace vorn {

class Desktop;

class FormGlide : public QDialog {
  Q_OBJECT
 public:
  // Opens at once: design values, the key lists filled, the default entries,
  // then the file in use. The caller runs exec().
  FormGlide(const ConfigLocation& where, Desktop& desktop, QWidget* parent = nullptr);

 private:
  void BuildControls();
  // Appends `name` to each of the five key lists, carrying `code` as its data.
  void AddToggleKey(const char* name, int code);
  void AcceptClicked();
  void ResetClicked();

  ConfigLocation where_;
  Desktop& desktop_;
  std::array<QComboBox*, 5> cmbKey_{};  // cmbKey(1) to cmbKey(5)
  std::optional<Binder<GlideSettings>> binder_;  // made once the controls exist
};

}  // namespace vorn
