#pragma once
// "--history" and "--restore FILE VERSION [--force]" for the program's option parser,
// and where the history lives.
#include <QCommandLineOption>
#include <string>

class QCommandLineParser;

namespace vorn {

class HistoryStore;

// Beside a portable "VornFE.ini", else in the user's data folder
// ($XDG_DATA_HOME, the local application data folder on Windows).
std::string HistoryFolder(const std::string& programFolder);

class HistoryOptions {
 public:
  HistoryOptions();
  void AddTo(QCommandLineParser& parser) const;
  // One of them was given: the job runs without a window.
  bool Wanted(const QCommandLineParser& parser) const;
  // Only "--history": a job that reads and changes nothing.
  bool OnlyLists(const QCommandLineParser& parser) const;
  // The positional arguments are what the options take ("--restore"'s VERSION).
  bool TakesPositionals(const QCommandLineParser& parser) const;
  // Prints and returns the exit status.
  int Run(const QCommandLineParser& parser, HistoryStore& history, const std::string& appPath) const;

 private:
  QCommandLineOption list_, restore_, force_;
};

}  // namespace vorn
