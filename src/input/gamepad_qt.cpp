#include "input/gamepad_qt.h"

#include <SDL.h>

#include <QCoreApplication>
#include <QLibrary>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdint>

namespace vorn {
namespace {

// The few SDL calls used, resolved from the library at run time.
struct Sdl {
  decltype(&SDL_SetHint) SetHint = nullptr;
  decltype(&SDL_InitSubSystem) InitSubSystem = nullptr;
  decltype(&SDL_QuitSubSystem) QuitSubSystem = nullptr;
  decltype(&SDL_PollEvent) PollEvent = nullptr;
  decltype(&SDL_GameControllerOpen) ControllerOpen = nullptr;
  decltype(&SDL_GameControllerClose) ControllerClose = nullptr;
  decltype(&SDL_GameControllerGetJoystick) ControllerJoystick = nullptr;
  decltype(&SDL_JoystickInstanceID) JoystickInstance = nullptr;
  decltype(&SDL_PumpEvents) PumpEvents = nullptr;
  decltype(&SDL_FlushEvents) FlushEvents = nullptr;
  decltype(&SDL_HasEvents) HasEvents = nullptr;
  bool loaded = false;
};

const Sdl& LoadSdl() {
  static const Sdl sdl = [] {
    Sdl s;
#ifdef _WIN32
    static QLibrary library(QStringLiteral("SDL2"));
#else
    static QLibrary library(QStringLiteral("SDL2-2.0"), 0);
#endif
    if (!library.load()) return s;
    auto get = [](auto& fn, const char* name) {
      fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(library.resolve(name));
      return fn != nullptr;
    };
    s.loaded = get(s.SetHint, "SDL_SetHint") && get(s.InitSubSystem, "SDL_InitSubSystem") &&
               get(s.QuitSubSystem, "SDL_QuitSubSystem") && get(s.PollEvent, "SDL_PollEvent") &&
               get(s.ControllerOpen, "SDL_GameControllerOpen") && get(s.ControllerClose, "SDL_GameControllerClose") &&
               get(s.ControllerJoystick, "SDL_GameControllerGetJoystick") &&
               get(s.JoystickInstance, "SDL_JoystickInstanceID") && get(s.PumpEvents, "SDL_PumpEvents") &&
               get(s.FlushEvents, "SDL_FlushEvents") && get(s.HasEvents, "SDL_HasEvents");
    return s;
  }();
  return sdl;
}

PadButton ButtonOf(Uint8 button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A: return PadButton::South;
    case SDL_CONTROLLER_BUTTON_B: return PadButton::East;
    case SDL_CONTROLLER_BUTTON_X: return PadButton::West;
    case SDL_CONTROLLER_BUTTON_Y: return PadButton::North;
    case SDL_CONTROLLER_BUTTON_BACK: return PadButton::Back;
    case SDL_CONTROLLER_BUTTON_GUIDE: return PadButton::Guide;
    case SDL_CONTROLLER_BUTTON_START: return PadButton::Start;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK: return PadButton::LeftStick;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return PadButton::RightStick;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return PadButton::LeftShoulder;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return PadButton::RightShoulder;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return PadButton::DpadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return PadButton::DpadDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return PadButton::DpadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return PadButton::DpadRight;
    default: return PadButton::Other;
  }
}

}  // namespace

Gamepad::Gamepad(QObject* parent) : QObject(parent) {
  timer_ = new QTimer(this);
  connect(timer_, &QTimer::timeout, this, &Gamepad::Poll);
  due_ = new QTimer(this);
  due_->setSingleShot(true);
  due_->setTimerType(Qt::PreciseTimer);
  connect(due_, &QTimer::timeout, this, &Gamepad::Poll);
  clock_.start();
}

Gamepad::~Gamepad() {
  StopReader();
  if (!started_) return;
  const Sdl& sdl = LoadSdl();
  for (auto& [id, pad] : pads_) sdl.ControllerClose(static_cast<SDL_GameController*>(pad));
  sdl.QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool Gamepad::Start() {
  if (started_) return true;
  const Sdl& sdl = LoadSdl();
  if (!sdl.loaded) return false;
  // Qt keeps its own signal handling. SDL has no window of its own here, so
  // events come whichever window is in front: the launcher decides which to take.
  sdl.SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  sdl.SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  if (sdl.InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return false;
  started_ = true;
  // Pads already plugged in arrive as "added" events on the first poll.
  Reschedule();
  return true;
}

void Gamepad::StartInBackground() {
  if (started_ || loading_) return;
  loading_ = true;
  QThreadPool::globalInstance()->start([self = QPointer<Gamepad>(this)] {
    LoadSdl();
    // The application outlives the pool's tasks: it waits for them as it ends.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [self] {
          if (!self) return;
          self->Start();
          emit self->StartTried();
        },
        Qt::QueuedConnection);
  });
}

void Gamepad::Reschedule() {
  if (!timer_->isActive()) timer_->start(kIdlePollMs);
  if (pads_.empty()) StopReader();
  else StartReader();
}

// SDL 2 has no blocking wait for pads without a video subsystem (its own
// wait reads them every millisecond), so the reader does just that, off this
// thread. It only reads: the events stay queued for Poll on this thread,
// which opened the pads and, on Windows, owns the window SDL is told of
// devices plugged in through.
void Gamepad::StartReader() {
  if (reader_.joinable()) return;
  readerStop_ = false;
  reader_ = std::thread([this] {
    const Sdl& sdl = LoadSdl();
    while (!readerStop_) {
      sdl.PumpEvents();
      if (sdl.HasEvents(SDL_CONTROLLERAXISMOTION, SDL_CONTROLLERDEVICEREMAPPED) && !woken_.exchange(true))
        QMetaObject::invokeMethod(this, &Gamepad::Poll, Qt::QueuedConnection);
      std::this_thread::sleep_for(std::chrono::milliseconds(kReadMs));
    }
  });
}

void Gamepad::StopReader() {
  if (!reader_.joinable()) return;
  readerStop_ = true;
  reader_.join();
}

void Gamepad::ScheduleDue() {
  const auto repeat = repeat_.NextDueMs();
  const auto quit = quit_.NextDueMs();
  if (!repeat && !quit) {
    due_->stop();
    return;
  }
  const std::int64_t next = std::min(repeat.value_or(INT64_MAX), quit.value_or(INT64_MAX));
  due_->start(static_cast<int>(std::max<std::int64_t>(0, next - clock_.elapsed())));
}

void Gamepad::Poll() {
  if (!started_) return;
  // Cleared before reading: an event queued after the read wakes us again.
  woken_ = false;
  SDL_Event e;
  while (LoadSdl().PollEvent(&e)) Handle(&e);
  if (auto repeat = repeat_.Due(clock_.elapsed())) emit Action(*repeat, true);
  if (quit_.Due(clock_.elapsed())) emit QuitHeld();
  ScheduleDue();
}

void Gamepad::Handle(const void* event) {
  const Sdl& sdl = LoadSdl();
  const SDL_Event& e = *static_cast<const SDL_Event*>(event);
  switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED:
      if (SDL_GameController* pad = sdl.ControllerOpen(e.cdevice.which)) {
        const int id = sdl.JoystickInstance(sdl.ControllerJoystick(pad));
        if (pads_.count(id)) sdl.ControllerClose(pad);  // already open: SDL counts references
        else pads_[id] = pad;
        Reschedule();
      }
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      // Forgotten without a word; a move it held stops.
      if (auto it = pads_.find(e.cdevice.which); it != pads_.end()) {
        sdl.ControllerClose(static_cast<SDL_GameController*>(it->second));
        pads_.erase(it);
        repeat_.Clear();
        quit_.Clear();
        Reschedule();
      }
      break;
    case SDL_CONTROLLERBUTTONDOWN:
      quit_.Press(ButtonOf(e.cbutton.button), clock_.elapsed());
      if (auto action = ActionForButton(ButtonOf(e.cbutton.button), swapAB_)) Press(*action);
      break;
    case SDL_CONTROLLERBUTTONUP:
      quit_.Release(ButtonOf(e.cbutton.button));
      if (auto action = ActionForButton(ButtonOf(e.cbutton.button), swapAB_)) Release(*action);
      break;
    case SDL_CONTROLLERAXISMOTION:
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX || e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)
        Stick(e.caxis.axis, e.caxis.value);
      break;
    default:
      break;
  }
}

void Gamepad::Press(PadAction action) {
  repeat_.Press(action, clock_.elapsed());
  emit Action(action);
}

void Gamepad::Release(PadAction action) { repeat_.Release(action); }

void Gamepad::Stick(int axis, int value) {
  StickHold& held = stick_[axis == SDL_CONTROLLER_AXIS_LEFTY ? 1 : 0];
  const StickHold now = StickDirection(held, value);
  if (now == held) return;
  // Down is positive on SDL's vertical axis.
  const bool vertical = axis == SDL_CONTROLLER_AXIS_LEFTY;
  auto actionOf = [vertical](StickHold h) {
    if (vertical) return h == StickHold::Positive ? PadAction::Down : PadAction::Up;
    return h == StickHold::Positive ? PadAction::Right : PadAction::Left;
  };
  if (held != StickHold::None) Release(actionOf(held));
  held = now;
  if (now != StickHold::None) Press(actionOf(now));
}

void Gamepad::Discard() {
  if (!started_) return;
  const Sdl& sdl = LoadSdl();
  // Reads the pads, then drops their presses and stick moves; pads plugged
  // in or out meanwhile stay queued. (A poll nested in Poll's own would stop
  // at the mark SDL leaves after its last read and see none of them.)
  sdl.PumpEvents();
  sdl.FlushEvents(SDL_CONTROLLERAXISMOTION, SDL_CONTROLLERBUTTONUP);
  repeat_.Clear();
  quit_.Clear();
  stick_[0] = stick_[1] = StickHold::None;
  ScheduleDue();
}

}  // namespace vorn
