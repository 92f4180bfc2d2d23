#pragma once
#include <QMainWindow>

namespace vorn {

class FormMain : public QMainWindow {
  Q_OBJECT
 public:
  explicit FormMain(QWidget* parent = nullptr);
};

}  // namespace vorn
