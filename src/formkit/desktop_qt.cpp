/*
 * Carries out a form's desktop requests with Qt's modal dialogs, menus and URL opener, through one
 * stateless object. Boxes, choosers and menus block their caller until closed, though events are
 * still handled meanwhile.
 */
#include "formkit/desktop_qt.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QThread>
#include <QUrl>

namespace vorn {
namespace {

class QtDesktop final : public Desktop {
 public:
  void Message(QWidget* parent, const QString& title, const QString& text) override {
    // A hidden parent would keep the box from showing on some platforms.
    QMessageBox box(QMessageBox::Information, title, text, QMessageBox::Ok,
                    parent && parent->isVisible() ? parent : nullptr);
    box.exec();
  }
  bool Ask(QWidget* parent, const QString& title, const QString& text) override {
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No,
                    parent && parent->isVisible() ? parent : nullptr);
    box.setDefaultButton(QMessageBox::No);
    // Escape or closing the box also ends up here as No, so only a deliberate Yes gives true.
    return box.exec() == QMessageBox::Yes;
  }
  bool Open(const QString& target) override {
    const QUrl url = target.contains(QStringLiteral("://")) ? QUrl(target) : QUrl::fromLocalFile(target);
    return QDesktopServices::openUrl(url);
  }
  QString ChooseFolder(QWidget* parent, const QString& prompt, const QString& start) override {
    return QDir::toNativeSeparators(
        QFileDialog::getExistingDirectory(parent, prompt, start, QFileDialog::ShowDirsOnly));
  }
  QString ChooseFile(QWidget* parent, const QString& title, const QString& start, const QString& filter) override {
    return QDir::toNativeSeparators(
        QFileDialog::getOpenFileName(parent, title, start, filter, nullptr, QFileDialog::HideNameFilterDetails));
  }
  void Popup(QMenu* menu, const QPoint& globalPos) override { menu->exec(globalPos); }
  // One call covers the whole `ms`; its result is dropped, so an early end only shortens the wait.
  void Wait(int ms, const std::function<bool(int)>& ended) override { ended(ms); }
};

}  // namespace

Desktop& SystemDesktop() {
  // Built on the first call and kept until exit; callers don't own it.
  static QtDesktop desktop;
  return desktop;
}

}  // namespace vorn
