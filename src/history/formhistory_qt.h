#pragma once
#include <QDialog>
#include <cstdint>
#include <optional>
#include <string>

class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;

namespace vorn {

class Desktop;
class HistoryStore;

// File > "&History...": the files of the emulator folder that have versions,
// each one's versions newest first, the differences between the chosen
// version and the file now (compared off the window's thread: a version of
// megabytes would hold the window still), and "Restore".
class FormHistory : public QDialog {
  Q_OBJECT
 public:
  FormHistory(HistoryStore& history, std::string appPath, Desktop& desktop, QWidget* parent = nullptr);

  // A version was written back while the dialog was open.
  bool RestoredAny() const { return restoredAny_; }

  void Restore();  // the chosen version, as the button does

 private:
  void FillFiles();
  void FillVersions();
  void ShowDifferences();
  std::string ChosenFile() const;
  std::optional<std::uint64_t> ChosenVersion() const;

  HistoryStore& history_;
  std::string appPath_;
  Desktop& desktop_;
  bool restoredAny_ = false;
  std::string problem_;      // why the history could not be read whole
  std::uint64_t compared_ = 0;  // the newest comparison asked for; older answers are dropped
  QListWidget* lstFiles_ = nullptr;
  QTreeWidget* lstVersions_ = nullptr;
  QPlainTextEdit* txtDiff_ = nullptr;
  QPushButton* btnRestore_ = nullptr;
};

}  // namespace vorn
