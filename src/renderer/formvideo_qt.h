#pragma once
// The D3D/OGL renderer's settings dialog ("Texture Filtering"): shows
// "renderer.cfg" in its controls and writes it back on "Accept". The controls
// are bound to RendererSettings; core reads, resets and writes the record.
#include <QDialog>
#include <optional>

#include "common/gamefiles.h"
#include "formkit/binder_qt.h"
#include "renderer/renderer_settings.h"

class QComboBox;
class QGridLayout;

namespace vorn {

class Desktop;

class FormVideo : public QDialog {
  Q_OBJECT
 public:
  // Opens at once: design values, the default entries, then the file in use.
  // The caller runs exec().
  FormVideo(const ConfigLocation& where, Desktop& desktop, QWidget* parent = nullptr);

 private:
  QGridLayout* BuildLeftColumn();
  QGridLayout* BuildRightColumn();
  void PresetChosen(int index);
  void AcceptClicked();
  void ResetClicked();

  ConfigLocation where_;
  Desktop& desktop_;
  QComboBox* combo1_ = nullptr;
  std::optional<Binder<RendererSettings>> binder_;  // made once the controls exist
};

}  // namespace vorn
