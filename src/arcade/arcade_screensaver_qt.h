#pragma once
// Arcade mode's screensaver: after a while without input, the games'
// pictures full screen, fading one into the next, each with its title.
#include <QElapsedTimer>
#include <QImage>
#include <QObject>
#include <QString>
#include <string>
#include <vector>

#include "arcade/arcade_host.h"
#include "arcade/layout.h"

class QPainter;
class QTimer;
class QWidget;

namespace vorn {
class PictureLoader;
}

namespace vorn::arcade {

class Screensaver : public QObject {
  Q_OBJECT
 public:
  // Picks among `texts` (the list on show) and repaints `view`.
  Screensaver(ArcadeHost& host, const std::vector<std::string>& texts, QWidget* view);

  bool On() const { return on_; }
  void Start();
  void Stop();
  void Paint(QPainter& p, const ArcadeLayout& layout) const;

 private:
  void Next();
  void OnPicture(const QString& path, const QImage& image);

  ArcadeHost& host_;
  const std::vector<std::string>& texts_;
  QWidget* view_;
  bool on_ = false;
  PictureLoader* loader_ = nullptr;
  QTimer* tmrFade_ = nullptr;
  QTimer* tmrNext_ = nullptr;
  QElapsedTimer clock_;
  QImage from_, to_;
  QString fromTitle_, toTitle_;
  int game_ = -1;
  QString pendingTitle_;
};

}  // namespace vorn::arcade
