// Checks the Win32 window hosting on a real Windows API (Windows, or Wine):
// starts the stand-in emulator's window (tests/fixtures/standin_window.cpp
// built for Windows, path as the first argument), finds it by its caption,
// hosts it in a child window of a window of ours, reads back where it lies,
// releases it and checks it is hidden and top-level again. Then a second
// window of the same caption: the watch reports it shown, the search takes it
// and not the hidden first one, and it is hosted. A window that went, or was
// hidden, before it was taken is reported lost, not retried.
// Build: x86_64-w64-mingw32-g++-posix -std=c++20 -static -I src scripts/windows_hosting.cpp
//        build-windows/libvornfe_core.a -luser32 -lgdi32 -o windows_hosting.exe
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cstdio>
#include <string>

#include "background/bezel.h"
#include "common/platform/platform.h"
#include "windows_check.h"

namespace {

using namespace vorn;

using check::Check;
using check::failures;

PROCESS_INFORMATION StartStandIn(const char* program, const char* caption) {
  std::string command = std::string("\"") + program + "\" \"" + caption + "\"";
  STARTUPINFOA si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  Check(CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi) != 0,
        "a stand-in starts");
  return pi;
}

void PumpMessages() {
  MSG m;
  while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
}

// Pumps messages until `done` holds or 20 s have passed.
template <typename F>
bool Within20s(F done) {
  for (int waited = 0; waited < 20000; waited += 50) {
    PumpMessages();
    if (done()) return true;
    Sleep(50);
  }
  return false;
}

std::string RectText(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.right - r.left) + "x" +
         std::to_string(r.bottom - r.top);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::printf("usage: windows_hosting STANDIN_WINDOW.exe\n");
    return 2;
  }
  const char* caption = "VoRn 2002 0.9-beta (c) wine stand-in";
  PROCESS_INFORMATION pi = StartStandIn(argv[1], caption);

  // The background window and its host box (a child window, as Picture1 is).
  HINSTANCE instance = GetModuleHandleW(nullptr);
  HWND form = CreateWindowW(L"STATIC", L"VoRn", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 1024, 768, nullptr, nullptr,
                            instance, nullptr);
  HWND box = CreateWindowW(L"STATIC", L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 192, 114, 640, 472, form,
                           nullptr, instance, nullptr);

  auto hosting = platform::OpenWindowHosting();
  std::optional<platform::NativeWindow> found;
  Within20s([&] {
    found = hosting->FindTopLevel({"VoRn 2002 0.9-beta", false});
    return found.has_value();
  });
  Check(found.has_value(), "the stand-in's window is found by its caption's beginning");
  if (!found) return 1;
  HWND w = reinterpret_cast<HWND>(*found);
  Check(hosting->FindTopLevel({caption, true}) == found, "and by its whole caption");
  Check(!hosting->FindTopLevel({"VoRn 2002 0.9-beta", true}), "a beginning alone is no whole caption");

  const auto decorations = hosting->Decorations();
  Check(decorations.insideWindow && decorations.frame && decorations.caption, "frame and caption metrics are read",
        std::to_string(decorations.frame.value_or(-1)) + " and " + std::to_string(decorations.caption.value_or(-1)));
  const auto place = HostedWindowRect(HostSizeForIndex(2), decorations);
  Check(hosting->Adopt(*found, reinterpret_cast<platform::NativeWindow>(box), place) == platform::Adoption::Hosted,
        "the window is adopted");
  Check(GetAncestor(w, GA_PARENT) == box, "its parent is the host box");
  RECT r;
  GetWindowRect(w, &r);
  MapWindowPoints(HWND_DESKTOP, box, reinterpret_cast<POINT*>(&r), 2);
  Check(r.left == place.x && r.top == place.y && r.right - r.left == place.width && r.bottom - r.top == place.height,
        "it lies where the arithmetic puts it", RectText(r));
  RECT client;
  GetClientRect(w, &client);
  MapWindowPoints(w, box, reinterpret_cast<POINT*>(&client), 2);
  std::printf("     its drawing area in the host box: %s\n", RectText(client).c_str());
  Sleep(1500);  // time for a screenshot

  hosting->Release(*found);
  Check(GetAncestor(w, GA_PARENT) == GetDesktopWindow(), "released: top-level again");
  Check(!IsWindowVisible(w), "released: hidden");
  Check(WaitForSingleObject(pi.hProcess, 0) == WAIT_TIMEOUT, "the stand-in runs on");

  // A second emulator window with the same caption, after the first was hidden.
  int notices = 0;
  hosting->WatchTopLevels([&notices] { ++notices; });
  PROCESS_INFORMATION second = StartStandIn(argv[1], caption);
  std::optional<platform::NativeWindow> next;
  Within20s([&] {
    next = hosting->FindTopLevel({"VoRn 2002 0.9-beta", false});
    return next.has_value();
  });
  Check(next.has_value() && *next != *found, "the search takes the new shown window, not the hidden one");
  // Told, not checked: under Wine 8 the hook was seen to report nothing,
  // and there the 500 ms timer hosts the window.
  for (int i = 0; i < 20 && !notices; ++i) {
    PumpMessages();
    Sleep(50);
  }
  std::printf("     the watch reported %d window(s) shown%s\n", notices, notices ? "" : " (none: the timer hosts)");
  Check(hosting->FindTopLevel({caption, true}) == next, "the whole caption finds the new one too");
  if (next) {
    Check(hosting->Adopt(*next, reinterpret_cast<platform::NativeWindow>(box), place) == platform::Adoption::Hosted &&
              GetAncestor(reinterpret_cast<HWND>(*next), GA_PARENT) == box,
          "the new window is hosted");
    hosting->Release(*next);
  }
  hosting->WatchTopLevels(nullptr);

  // A splash window that goes before it is taken, and one hidden again: lost.
  HWND splash = CreateWindowW(L"STATIC", L"VoRn 2002 0.9-beta splash", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200,
                              100, nullptr, nullptr, instance, nullptr);
  const auto splashHandle = reinterpret_cast<platform::NativeWindow>(splash);
  ShowWindow(splash, SW_HIDE);
  Check(hosting->Adopt(splashHandle, reinterpret_cast<platform::NativeWindow>(box), place) == platform::Adoption::Lost,
        "a window hidden before it was taken is lost");
  DestroyWindow(splash);
  Check(hosting->Adopt(splashHandle, reinterpret_cast<platform::NativeWindow>(box), place) == platform::Adoption::Lost,
        "a window gone before it was taken is lost");

  TerminateProcess(pi.hProcess, 0);
  TerminateProcess(second.hProcess, 0);
  std::printf("%s\n", failures ? "FAILED" : "PASSED");
  return failures ? 1 : 0;
}
