#pragma once
// The desktop of every form test: records what a form asks and answers with
// what the test set, so no real box, dialog or menu ever opens.
#include <QMenu>
#include <QPoint>
#include <QString>
#include <deque>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "formkit/desktop_qt.h"

namespace vorn::test {

class FakeDesktop : public Desktop {
 public:
  struct Shown {
    QString title, text;
    QWidget* parent = nullptr;
  };
  std::vector<Shown> messages;
  std::vector<Shown> questions;
  bool answer = false;  // what every question is answered: "Yes" when true
  std::vector<QString> opened;
  bool openSucceeds = true;

  QString folderAnswer;  // empty: the chooser is cancelled
  std::deque<QString> folderAnswers;  // answered in turn before folderAnswer
  std::vector<QString> folderPrompts;
  std::vector<QString> folderStarts;  // the folder each chooser opened in
  QString fileAnswer;
  std::vector<std::pair<QString, QString>> fileRequests;  // title, filter
  std::vector<QString> fileStarts;                        // the folder each opened in

  int popupChoice = -1;  // the entry to trigger; -1 dismisses the menu
  std::optional<QPoint> popupAt;
  QString popupMenuName;
  std::vector<int> waits;
  std::function<void(int)> onWait;  // runs inside the wait, as the launch's pause

  void Message(QWidget* parent, const QString& title, const QString& text) override {
    messages.push_back({title, text, parent});
  }
  bool Ask(QWidget* parent, const QString& title, const QString& text) override {
    questions.push_back({title, text, parent});
    return answer;
  }
  bool Open(const QString& target) override {
    opened.push_back(target);
    return openSucceeds;
  }
  QString ChooseFolder(QWidget*, const QString& prompt, const QString& start) override {
    folderPrompts.push_back(prompt);
    folderStarts.push_back(start);
    if (!folderAnswers.empty()) {
      QString answer = folderAnswers.front();
      folderAnswers.pop_front();
      return answer;
    }
    return folderAnswer;
  }
  QString ChooseFile(QWidget*, const QString& title, const QString& start, const QString& filter) override {
    fileRequests.emplace_back(title, filter);
    fileStarts.push_back(start);
    return fileAnswer;
  }
  void Popup(QMenu* menu, const QPoint& globalPos) override {
    popupAt = globalPos;
    popupMenuName = menu->objectName();
    if (popupChoice >= 0 && popupChoice < menu->actions().size()) menu->actions().at(popupChoice)->trigger();
  }
  bool waitsForProgram = false;  // the wait really waits for the started program
  void Wait(int ms, const std::function<bool(int)>& ended) override {
    waits.push_back(ms);
    if (onWait) onWait(ms);
    if (waitsForProgram) ended(ms);
  }
};

}  // namespace vorn::test
