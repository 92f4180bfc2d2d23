/*
 * Gives a plain widget a left click by watching its mouse events through a filter object that the
 * widget itself owns, so callers have nothing to keep or delete.
 */
#include "formkit/click_qt.h"

#include <QMouseEvent>
#include <QWidget>

namespace vorn {
namespace {

class LeftClickFilter : public QObject {
 public:
  LeftClickFilter(QWidget* w, std::function<void()> handler) : QObject(w), handler_(std::move(handler)) {
    w->installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    const auto type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease) return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton) return false;
    if (type == QEvent::MouseButtonPress) {
      pressed_ = true;
      // The press is passed on, so the widget still handles it.
      return false;
    }
    const bool click = pressed_ && static_cast<QWidget*>(watched)->rect().contains(mouse->position().toPoint());
    // Cleared after a release outside the widget too, so the next click needs a new press.
    pressed_ = false;
    if (click) handler_();
    return click;
  }

 private:
  std::function<void()> handler_;
  bool pressed_ = false;
};

}  // namespace

void OnLeftClick(QWidget* w, std::function<void()> handler) { new LeftClickFilter(w, std::move(handler)); }

}  // namespace vorn
