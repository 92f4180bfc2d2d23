// Arcade mode's pad press to redraw, in one process: a virtual pad (SDL's,
// the same library the launcher loads) is pressed Down and Up in turn from
// a thread of its own at uneven moments, and each press is timed to the end
// of the first paint of the arcade window that follows it. A pad cannot be
// pressed from outside without a kernel device, so this is the launcher's
// reading and painting with a stand-in for the session's list.
// Usage: bench_padredraw PICTURE PRESSES   (on an X server of the size measured)
// Prints one line per press: milliseconds from press to painted.
#include <SDL.h>

#include <QApplication>
#include <QEvent>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "arcade/arcade_host.h"
#include "arcade/formarcade_qt.h"
#include "input/gamepad_qt.h"

namespace vorn {
namespace {

using Steady = std::chrono::steady_clock;

// 200 games, every one with the same large picture.
class Host : public ArcadeHost {
 public:
  explicit Host(std::string picture) : picture_(std::move(picture)) {
    for (int i = 1; i <= 200; ++i) all_.push_back(std::to_string(i) + " Game number " + std::to_string(i));
  }
  std::vector<std::string> GameTexts() const override { return all_; }
  int SelectedGame() const override { return selected_; }
  void SelectGame(int index) override { selected_ = index; }
  Pictures PicturesOf(int) const override {
    Pictures p;
    p.choices.push_back(picture_);
    return p;
  }
  std::string ReleaseLine() const override { return "Release 1.02"; }
  void Play() override {}
  MenuState Menu() const override { return {}; }
  void ChooseRenderer(Renderer) override {}
  void SetGameSetting(bool) override {}
  void Leave() override {}
  void Quit() override {}
  Collection CurrentCollection() const override { return Collection::All; }
  void ShowCollection(Collection) override {}
  bool IsFavourite(int) const override { return false; }
  void ToggleFavourite(int) override {}
  PlayStats StatsOf(int) const override { return {}; }
  std::string EmptyListReason() const override { return {}; }
  bool CanUndoSettings() const override { return false; }
  std::string UndoSettings() override { return {}; }

 private:
  std::string picture_;
  std::vector<std::string> all_;
  std::atomic<int> selected_{10};  // read by the pressing thread
};

// Times the end of the arcade window's paints against the last press.
class App : public QApplication {
 public:
  using QApplication::QApplication;
  bool notify(QObject* receiver, QEvent* event) override {
    const bool paint = receiver == watched && event->type() == QEvent::Paint;
    const bool done = QApplication::notify(receiver, event);
    // A paint that shows the move, not the title's marquee or the like.
    if (paint && host->SelectedGame() != selectedAtPress) {
      const auto pressed = pressedAt.exchange(0);
      if (pressed != 0) {
        const auto now = Steady::now().time_since_epoch().count();
        std::printf("%.3f\n", static_cast<double>(now - pressed) / 1e6);
        std::fflush(stdout);
        ++measured;
      }
    }
    return done;
  }
  QObject* watched = nullptr;
  const vorn::Host* host = nullptr;
  std::atomic<int> selectedAtPress{-1};
  std::atomic<long long> pressedAt{0};  // steady clock, ns; 0: none waiting
  std::atomic<int> measured{0};
};

}  // namespace
}  // namespace vorn

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s PICTURE PRESSES\n", argv[0]);
    return 2;
  }
  const std::string picture = argv[1];
  const int presses = std::atoi(argv[2]);
  // Only the virtual pad: no real devices, no signal handlers.
  setenv("SDL_JOYSTICK_DISABLE_UDEV", "1", 1);
  vorn::App app(argc, argv);
  vorn::Host host(picture);
  vorn::FormArcade form(host);
  form.showFullScreen();
  form.Open(nullptr);
  app.watched = &form;
  app.host = &host;

  vorn::Gamepad pad;
  QObject::connect(&pad, &vorn::Gamepad::Action, &form, &vorn::FormArcade::Act);
  SDL_SetHint(SDL_HINT_JOYSTICK_HIDAPI, "0");
  if (!pad.Start()) {
    std::fprintf(stderr, "no SDL\n");
    return 1;
  }
  SDL_VirtualJoystickDesc d{};
  d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  d.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  d.naxes = SDL_CONTROLLER_AXIS_MAX;
  d.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  const int index = SDL_JoystickAttachVirtualEx(&d);
  SDL_Joystick* joystick = index >= 0 ? SDL_JoystickOpen(index) : nullptr;
  if (!joystick) {
    std::fprintf(stderr, "no virtual pad: %s\n", SDL_GetError());
    return 1;
  }

  std::atomic<bool> stop{false};
  std::thread presser([&] {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> gap(150, 260);  // ms, past the redraw and off any beat
    std::this_thread::sleep_for(std::chrono::seconds(2));  // the pad opened, the first picture decoded
    for (int i = 0; i < presses && !stop; ++i) {
      const auto button = i % 2 ? SDL_CONTROLLER_BUTTON_DPAD_UP : SDL_CONTROLLER_BUTTON_DPAD_DOWN;
      app.selectedAtPress = host.SelectedGame();
      app.pressedAt = vorn::Steady::now().time_since_epoch().count();
      SDL_JoystickSetVirtualButton(joystick, button, 1);
      std::this_thread::sleep_for(std::chrono::milliseconds(60));
      SDL_JoystickSetVirtualButton(joystick, button, 0);
      std::this_thread::sleep_for(std::chrono::milliseconds(gap(random)));
    }
    QMetaObject::invokeMethod(&app, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
  });
  QTimer::singleShot(5000 + presses * 400, &app, [] { QCoreApplication::exit(0); });  // a pad that never reads
  app.exec();
  stop = true;
  presser.join();
  SDL_JoystickClose(joystick);
  return app.measured > 0 ? 0 : 1;
}
