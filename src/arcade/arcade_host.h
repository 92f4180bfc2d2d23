#pragma once
// What the full-screen browser needs of the window that opens it: the game
// list and its selection, the pictures of a game, the launch and the
// switches. The launcher's main window provides it, so the browser and the
// main window share one selection and one "Play".
#include <optional>
#include <string>
#include <vector>

#include "arcade/browse.h"

namespace vorn {

enum class Collection { All, Favourites, Recent };

class ArcadeHost {
 public:
  virtual ~ArcadeHost() = default;

  virtual std::vector<std::string> GameTexts() const = 0;
  virtual int SelectedGame() const = 0;
  // Selecting runs the main window's own selection handling.
  virtual void SelectGame(int index) = 0;

  // A game's pictures: the first of `choices` that loads is shown; with
  // two or more `slides` they follow in turn every `slideIntervalMs`.
  struct Pictures {
    std::vector<std::string> choices;
    std::vector<std::string> slides;
    int slideIntervalMs = 5000;
  };
  virtual Pictures PicturesOf(int index) const = 0;
  // The emulator release line the main window shows.
  virtual std::string ReleaseLine() const = 0;

  // "Play", with the main window's renderer and switches.
  virtual void Play() = 0;
  virtual MenuState Menu() const = 0;
  virtual void ChooseRenderer(Renderer renderer) = 0;
  virtual void SetGameSetting(bool on) = 0;
  virtual void Leave() = 0;  // back to the main window
  virtual void Quit() = 0;   // the launcher closes

  // The list the browser shows is the current collection's: GameTexts(), SelectedGame(),
  // SelectGame(i), PicturesOf(i) all index into it. ShowCollection keeps the selected game when it
  // is in the new collection, else selects its first entry.
  virtual Collection CurrentCollection() const = 0;
  virtual void ShowCollection(Collection c) = 0;
  virtual bool IsFavourite(int index) const = 0;
  virtual void ToggleFavourite(int index) = 0;
  struct PlayStats { int plays = 0; long long seconds = 0; };
  virtual PlayStats StatsOf(int index) const = 0;
  // Why the list is empty, with the folder, as the main window says it ("" when not empty).
  virtual std::string EmptyListReason() const = 0;
  // "Undo last settings change": whether the history holds a version of the selected game's
  // files, and doing it (through the history's own restore); returns the message to show.
  virtual bool CanUndoSettings() const = 0;
  virtual std::string UndoSettings() = 0;
  // The list's order (GameTexts() comes in it), chosen from the menu.
  virtual ArcadeOrder Order() const { return ArcadeOrder::Number; }
  virtual void SetOrder(ArcadeOrder) {}
  // A cabinet: neither the pad nor the menu leaves arcade mode, quits or undoes.
  virtual bool Kiosk() const { return false; }
  // The game the launcher started, while it runs: its list text, how long it
  // has run and how to end it from the pad ("" when that is switched off).
  struct Running {
    std::string title;
    long long seconds = 0;
    std::string endHint;
  };
  virtual std::optional<Running> RunningGame() const { return std::nullopt; }
  // The hint line's reminder of how a running game is ended; "" for none.
  virtual std::string EndGameHint() const { return {}; }
  // The browser gets the pad and the focus back (the emulator ended / the background window
  // closed): the host calls FormArcade::Resume().
};

}  // namespace vorn
