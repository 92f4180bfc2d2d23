#pragma once
// Gamepads through SDL's game controller API, as launcher actions. SDL is
// loaded when Start() is first called, not linked: its library pulls in
// some thirty others (sound, Wayland) that would slow every start-up, also
// for the many users who have no pad. Only its joystick and game controller
// subsystems are started.
#include <QElapsedTimer>
#include <QObject>
#include <atomic>
#include <map>
#include <thread>

#include "input/pad_actions.h"
#include "input/quit_hold.h"

class QTimer;

namespace vorn {

class Gamepad : public QObject {
  Q_OBJECT
 public:
  // While a pad is open a reader thread has SDL read it this often and wakes
  // this object's thread when an event is queued; besides, SDL is read as
  // often as a pad plugged in needs to be noticed.
  static constexpr int kReadMs = 1;
  static constexpr int kIdlePollMs = 1000;

  explicit Gamepad(QObject* parent = nullptr);
  ~Gamepad() override;

  // Loads SDL and starts its game controller subsystem; pads present now
  // and plugged in later are opened. False when SDL is not there or cannot
  // start: the launcher then simply has no pad input.
  bool Start();
  // Start() without holding up the window: the library loads (some 15 ms)
  // on a pool thread and the subsystem then starts on this object's thread,
  // which must keep it (on Windows SDL's device window lives there).
  void StartInBackground();
  bool Started() const { return started_; }
  int OpenPads() const { return static_cast<int>(pads_.size()); }

  // Reads what SDL has queued and emits the actions, and those of held
  // moves and the quit hold that are due (the reader and the timers call this).
  void Poll();
  // Forgets what was pressed so far, queued or held: input that arrived
  // while the launcher could not take it (a launch's wait) does nothing.
  void Discard();
  // For pads with confirm on the right: East plays, South goes back.
  void SetSwapAB(bool swap) { swapAB_ = swap; }
  // The combination that ends a running game; QuitHeld comes when it has
  // been held, whichever window is in front.
  void SetQuitCombo(QuitCombo combo) { quit_.SetCombo(std::move(combo)); }

 signals:
  // `repeat`: a held move's repeat, not a press.
  void Action(vorn::PadAction action, bool repeat = false);
  void QuitHeld();
  // StartInBackground's start has been tried: pads work from now on, or never will.
  void StartTried();

 private:
  void Handle(const void* sdlEvent);  // one SDL_Event
  void Press(PadAction action);
  void Release(PadAction action);
  void Stick(int axis, int value);
  void Reschedule();
  void ScheduleDue();
  void StartReader();
  void StopReader();

  bool started_ = false;
  bool loading_ = false;
  bool swapAB_ = false;
  QTimer* timer_ = nullptr;  // pads plugged in
  QTimer* due_ = nullptr;    // the next held move's repeat or the quit hold
  std::thread reader_;
  std::atomic<bool> readerStop_{false};
  std::atomic<bool> woken_{false};  // a Poll is on its way
  QElapsedTimer clock_;
  RepeatClock repeat_;
  QuitHold quit_;
  std::map<int, void*> pads_;  // SDL instance id -> SDL_GameController*
  StickHold stick_[2] = {StickHold::None, StickHold::None};  // left stick x, y
};

}  // namespace vorn
