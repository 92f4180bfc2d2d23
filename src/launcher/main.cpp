#include <QApplication>

#include "launcher/formmain_qt.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  vorn::FormMain window;
  window.show();
  return app.exec();
}
