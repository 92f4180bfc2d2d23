#include "launcher/formmain_qt.h"

#include "common/branding.h"
#include "common/qtext_qt.h"

namespace vorn {

FormMain::FormMain(QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("formMain"));
  setWindowTitle(Q(brand::kMainCaption));
}

}  // namespace vorn
