#pragma once
// Everything a form asks of the desktop, behind one interface: form tests
// replace it with a recording fake, so no real box, dialog or menu blocks them.
#include <QString>
#include <functional>

class QMenu;
class QPoint;
class QWidget;

namespace vorn {

class Desktop {
 public:
  virtual ~Desktop() = default;

  // A modal information box with one "OK" button.
  virtual void Message(QWidget* parent, const QString& title, const QString& text) = 0;
  // A modal question with "Yes" and "No", "No" the default; true for "Yes".
  virtual bool Ask(QWidget* parent, const QString& title, const QString& text) = 0;
  // The desktop's default "open" action for a file, folder, program or web
  // address (one holding "://"). False when nothing could open it.
  virtual bool Open(const QString& target) = 0;
  // The platform's folder chooser; empty when cancelled. Native separators.
  virtual QString ChooseFolder(QWidget* parent, const QString& prompt, const QString& start) = 0;
  // The platform's open-file dialog with a Qt name filter ("Pictures (*.jpg *.gif)"),
  // each entry shown without its last bracket of patterns (which still
  // filters); empty when cancelled. Native separators.
  virtual QString ChooseFile(QWidget* parent, const QString& title, const QString& start,
                             const QString& filter) = 0;
  // Shows `menu` at a global position and returns when it closes; a chosen
  // entry has been triggered by then.
  virtual void Popup(QMenu* menu, const QPoint& globalPos) = 0;
  // The launch's wait for the emulator's first output, blocking the calling
  // thread: `ended(ms)` blocks for up to `ms` and returns early, true, once
  // the started program has ended.
  virtual void Wait(int ms, const std::function<bool(int)>& ended) = 0;
};

// The real desktop: Qt's message box, file dialogs, menus and QDesktopServices.
Desktop& SystemDesktop();

}  // namespace vorn
