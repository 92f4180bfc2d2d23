#pragma once
#include <QDialog>
#include <string>

class QPlainTextEdit;

namespace vorn {

class Desktop;

// The launcher's own read-only view of the emulator's captured output, for a
// desktop that has no program to open text files with.
class OutputViewer : public QDialog {
  Q_OBJECT
 public:
  OutputViewer(Desktop& desktop, const std::string& path, QWidget* parent = nullptr);

 private:
  Desktop& desktop_;
  QPlainTextEdit* text_ = nullptr;
};

}  // namespace vorn
