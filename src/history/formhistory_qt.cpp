/*
 * Builds the history dialog and drives it as a chain: the file list decides which versions are
 * listed, and the chosen version decides what is compared with the file as it is now. Filling a
 * list ends by filling what depends on it, so one call to FillFiles refreshes the whole window.
 * The comparison runs on a thread of its own and its answer comes back through a signal, numbered
 * so that a late one is dropped. A restore goes through the history store, asks before contents
 * that cannot be kept are lost, and then refreshes the chain from the top.
 */
#include "history/formhistory_qt.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QThread>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "common/branding.h"
#include "common/qtext_qt.h"
#include "formkit/desktop_qt.h"
#include "history/history.h"

#include <memory>

namespace vorn {

FormHistory::FormHistory(HistoryStore& history, std::string appPath, Desktop& desktop, QWidget* parent)
    : QDialog(parent), history_(history), appPath_(std::move(appPath)), desktop_(desktop) {
  setObjectName(QStringLiteral("formHistory"));
  setWindowTitle(QStringLiteral("History of the emulator's files"));

  lstFiles_ = new QListWidget(this);
  lstFiles_->setObjectName(QStringLiteral("lstFiles"));
  lstVersions_ = new QTreeWidget(this);
  lstVersions_->setObjectName(QStringLiteral("lstVersions"));
  lstVersions_->setRootIsDecorated(false);
  lstVersions_->setHeaderLabels({QStringLiteral("Version"), QStringLiteral("Date"), QStringLiteral("Time"),
                                 QStringLiteral("Written by")});
  lstVersions_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  txtDiff_ = new QPlainTextEdit(this);
  txtDiff_->setObjectName(QStringLiteral("txtDiff"));
  txtDiff_->setReadOnly(true);
  txtDiff_->setLineWrapMode(QPlainTextEdit::NoWrap);
  txtDiff_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));

  auto* files = new QWidget(this);
  auto* filesLayout = new QVBoxLayout(files);
  filesLayout->setContentsMargins(0, 0, 0, 0);
  auto* filesLabel = new QLabel(QStringLiteral("&Files:"), files);
  // The buddy gives the label's mnemonic a target: Alt+F moves the focus to the list.
  filesLabel->setBuddy(lstFiles_);
  filesLayout->addWidget(filesLabel);
  filesLayout->addWidget(lstFiles_);
  auto* versions = new QWidget(this);
  auto* versionsLayout = new QVBoxLayout(versions);
  versionsLayout->setContentsMargins(0, 0, 0, 0);
  auto* versionsLabel = new QLabel(QStringLiteral("&Versions, newest first:"), versions);
  versionsLabel->setBuddy(lstVersions_);
  versionsLayout->addWidget(versionsLabel);
  versionsLayout->addWidget(lstVersions_);
  auto* top = new QSplitter(Qt::Horizontal, this);
  top->addWidget(files);
  top->addWidget(versions);
  top->setStretchFactor(1, 2);

  auto* diff = new QWidget(this);
  auto* diffLayout = new QVBoxLayout(diff);
  diffLayout->setContentsMargins(0, 0, 0, 0);
  auto* diffLabel = new QLabel(QStringLiteral("&Differences from the chosen version to the file as it is now:"), diff);
  diffLabel->setBuddy(txtDiff_);
  diffLayout->addWidget(diffLabel);
  diffLayout->addWidget(txtDiff_);
  auto* split = new QSplitter(Qt::Vertical, this);
  split->addWidget(top);
  split->addWidget(diff);
  split->setStretchFactor(1, 2);

  auto* buttons = new QDialogButtonBox(this);
  // The action role neither accepts nor rejects the dialog, so it stays open after a restore and
  // the click needs its own connection.
  btnRestore_ = buttons->addButton(QStringLiteral("&Restore"), QDialogButtonBox::ActionRole);
  btnRestore_->setObjectName(QStringLiteral("btnRestore"));
  btnRestore_->setToolTip(QStringLiteral("Write the chosen version back; the file as it is now becomes a version"));
  QPushButton* close = buttons->addButton(QDialogButtonBox::Close);
  close->setObjectName(QStringLiteral("btnClose"));
  // Enter closes; a restore is always a click of its own.
  btnRestore_->setAutoDefault(false);
  close->setDefault(true);
  connect(btnRestore_, &QPushButton::clicked, this, &FormHistory::Restore);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(split, 1);
  layout->addWidget(buttons);

  // From here on a change of row, by mouse or keyboard, refills what depends on it; the fill
  // methods block these signals while they change the lists themselves.
  connect(lstFiles_, &QListWidget::currentRowChanged, this, &FormHistory::FillVersions);
  connect(lstVersions_, &QTreeWidget::currentItemChanged, this, &FormHistory::ShowDifferences);
  resize(760, 560);
  // Last, as it uses every widget made above and starts the first comparison.
  FillFiles();
}

void FormHistory::FillFiles() {
  // Read before the list is cleared, and kept as a name because a refill can move the file to
  // another row.
  const QString keep = lstFiles_->currentItem() ? lstFiles_->currentItem()->text() : QString();
  {
    // Clearing the list and choosing a row would each run FillVersions and could start a
    // comparison nobody needs; the one call after this block does it once, with the final row.
    QSignalBlocker block(lstFiles_);
    lstFiles_->clear();
    // Files writes a problem only when it finds one, so an old text would otherwise stay.
    problem_.clear();
    for (const auto& f : history_.Files(appPath_, &problem_)) lstFiles_->addItem(Q(f.name));
    auto found = lstFiles_->findItems(keep, Qt::MatchExactly);
    // The file chosen before, else the first one, else no row (-1), for which ChosenFile gives an
    // empty name.
    lstFiles_->setCurrentRow(found.isEmpty() ? (lstFiles_->count() > 0 ? 0 : -1) : lstFiles_->row(found.front()));
  }
  FillVersions();
}

void FormHistory::FillVersions() {
  {
    QSignalBlocker block(lstVersions_);
    lstVersions_->clear();
    if (auto file = history_.FindFile(appPath_, ChosenFile()); file && !ChosenFile().empty()) {
      for (const auto& v : file->versions) {
        auto* item = new QTreeWidgetItem(lstVersions_);
        item->setText(0, QString::number(v.id));
        // The id is kept as a number beside its caption, so ChosenVersion need not parse the text
        // shown.
        item->setData(0, Qt::UserRole, QVariant::fromValue<qulonglong>(v.id));
        item->setText(1, Q(VersionDateText(v.time)));
        item->setText(2, Q(VersionClockText(v.time)));
        // A version whose writer is not known is still listed and can be restored.
        item->setText(3, v.writer ? Q(WriterCaption(*v.writer)) : QStringLiteral("?"));
      }
    }
    // The store gives versions newest first, so the top row is the newest.
    if (lstVersions_->topLevelItemCount() > 0) lstVersions_->setCurrentItem(lstVersions_->topLevelItem(0));
  }
  ShowDifferences();
}

void FormHistory::ShowDifferences() {
  auto id = ChosenVersion();
  btnRestore_->setEnabled(id.has_value());
  // Counted up even when nothing is chosen: a comparison still running must not overwrite the
  // message below. With ticket 3 running, the next choice makes compared_ 4, and the answer to 3
  // is dropped as 3 != 4.
  const std::uint64_t ticket = ++compared_;
  if (!id) {
    txtDiff_->setPlainText(!problem_.empty() ? Q("The history " + problem_ + ".")
                                             : QStringLiteral("No file of this emulator folder has earlier versions yet."));
    return;
  }
  txtDiff_->setPlainText(QStringLiteral("Comparing..."));
  // The job has its own copy of the store (a folder name), so it may outlive the dialog.
  auto text = std::make_shared<QString>();
  // The names and the id are captured by value here, on the window's thread, so the job touches no
  // widget. It alone writes the shared text, which is read only after the thread has finished, so
  // no lock is needed.
  QThread* job = QThread::create([history = history_, appPath = appPath_, name = ChosenFile(), id = *id, text] {
    *text = Q(VersionDifferences(history, appPath, name, id));
  });
  // With the dialog as context the answer is handled on the window's thread, where compared_ is
  // also changed, and the connection ends with the dialog.
  connect(job, &QThread::finished, this, [this, ticket, text] {
    if (ticket == compared_) txtDiff_->setPlainText(*text);
  });
  connect(job, &QThread::finished, job, &QObject::deleteLater);
  job->start(QThread::LowPriority);
}

std::string FormHistory::ChosenFile() const {
  return lstFiles_->currentItem() ? S(lstFiles_->currentItem()->text()) : std::string();
}

std::optional<std::uint64_t> FormHistory::ChosenVersion() const {
  QTreeWidgetItem* item = lstVersions_->currentItem();
  if (!item) return std::nullopt;
  return item->data(0, Qt::UserRole).toULongLong();
}

// Tries without force first: NotKept then means nothing has been written, and only a yes to the
// question repeats the call with force, which writes even though the present contents are lost.
void FormHistory::Restore() {
  auto id = ChosenVersion();
  if (!id) return;
  RestoreResult result = history_.Restore(appPath_, ChosenFile(), *id);
  if (result.outcome == RestoreOutcome::NotKept) {
    const std::string question = "What " + result.path + " holds now cannot be kept in the history (" + result.reason +
                                 ").\r\n\r\nRestore version " + std::to_string(*id) +
                                 " all the same? What the file holds now is then lost.";
    if (!desktop_.Ask(this, Q(brand::kAppTitle), Q(question))) return;
    result = history_.Restore(appPath_, ChosenFile(), *id, true);
  }
  std::string text;
  switch (result.outcome) {
    case RestoreOutcome::Restored:
      restoredAny_ = true;
      break;
    case RestoreOutcome::NotWritten:
      text = result.path + " could not be written (" + result.reason + ").";
      break;
    case RestoreOutcome::NotKept:
    case RestoreOutcome::Unreadable:
      text = "Nothing was restored: " + result.reason + ".";
      break;
    // The list shows the history as it was when filled; a save elsewhere may have pruned the
    // version since.
    case RestoreOutcome::UnknownFile:
    case RestoreOutcome::UnknownVersion:
      text = "Version " + std::to_string(*id) + " of " + ChosenFile() + " is no longer in the history.";
      break;
  }
  // A forced restore can succeed and still have a note to show; it then stands alone, while after
  // a failure it follows a blank line.
  if (std::string note = NotKeptNote(result.notKept); !note.empty()) text += (text.empty() ? "" : "\r\n\r\n") + note;
  if (!text.empty()) desktop_.Message(this, Q(brand::kAppTitle), Q(text));
  // The file's contents before the restore are its newest version now.
  FillFiles();
}

}  // namespace vorn
