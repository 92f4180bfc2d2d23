/*
 * Builds a dialog that shows one text file, read whole in the constructor, so later changes to the
 * file do not appear in an open window.
 */
#include "launcher/outputviewer_qt.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/qtext_qt.h"
#include "common/textfile.h"
#include "formkit/desktop_qt.h"

namespace vorn {

OutputViewer::OutputViewer(Desktop& desktop, const std::string& path, QWidget* parent)
    : QDialog(parent), desktop_(desktop) {
  setObjectName(QStringLiteral("formOutput"));
  setWindowTitle(Q(path));
  text_ = new QPlainTextEdit(this);
  text_->setObjectName(QStringLiteral("txtOutput"));
  text_->setReadOnly(true);
  // Unwrapped lines in a fixed-width font keep columns aligned as the program printed them.
  text_->setLineWrapMode(QPlainTextEdit::NoWrap);
  text_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  text_->setPlainText(Q(ReadTextWhole(path)));
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  buttons->button(QDialogButtonBox::Close)->setObjectName(QStringLiteral("btnClose"));
  // Close has the reject role, so its click arrives as rejected(), not accepted().
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(text_);
  layout->addWidget(buttons);
  resize(600, 360);
}

}  // namespace vorn
