#include "formkit/choice_qt.h"

#include <QComboBox>
#include <memory>

namespace vorn {

void OnChoice(QComboBox* list, QObject* context, std::function<void(int)> chosen) {
  // A user's choice of another entry emits both signals, the change first and
  // then, in the same call, the activation; the activation then only ends
  // that choice. A change by the program is never followed by one before the
  // event loop has run, which clears the mark.
  auto changed = std::make_shared<bool>(false);
  QObject::connect(list, &QComboBox::currentIndexChanged, context, [list, changed, chosen](int index) {
    *changed = true;
    QMetaObject::invokeMethod(list, [changed] { *changed = false; }, Qt::QueuedConnection);
    chosen(index);
  });
  QObject::connect(list, &QComboBox::activated, context, [changed, chosen](int index) {
    if (*changed) {
      *changed = false;
      return;
    }
    chosen(index);
  });
}

}  // namespace vorn
