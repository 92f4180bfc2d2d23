// Checks the Win32 window hosting on a real Windows API (Windows, or Wine):
// starts the stand-in emulator's window (tests/fixtures/standin_window.cpp
// built for Windows, path as the first argument), finds it by its caption,
// hosts it in a child window of a window of ours, reads back where it lies,
// releases it and checks it is hidden and top-level again.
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
  std::string command = std::string("\"") + argv[1] + "\" \"" + caption + "\"";
  STARTUPINFOA si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  Check(CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi) != 0,
        "the stand-in starts");

  // The background window and its host box (a child window, as Picture1 is).
  HINSTANCE instance = GetModuleHandleW(nullptr);
  HWND form = CreateWindowW(L"STATIC", L"VoRn", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 1024, 768, nullptr, nullptr,
                            instance, nullptr);
  HWND box = CreateWindowW(L"STATIC", L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 192, 114, 640, 472, form,
                           nullptr, instance, nullptr);

  auto hosting = platform::OpenWindowHosting();
  std::optional<platform::NativeWindow> found;
  for (int waited = 0; waited < 20000 && !found; waited += 100) {
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
    found = hosting->FindTopLevel({"VoRn 2002 0.9-beta", false});
    if (!found) Sleep(100);
  }
  Check(found.has_value(), "the stand-in's window is found by its caption's beginning");
  if (!found) return 1;
  HWND w = reinterpret_cast<HWND>(*found);
  Check(hosting->FindTopLevel({caption, true}) == found, "and by its whole caption");
  Check(!hosting->FindTopLevel({"VoRn 2002 0.9-beta", true}), "a beginning alone is no whole caption");

  const auto decorations = hosting->Decorations();
  Check(decorations.insideWindow && decorations.frame && decorations.caption, "frame and caption metrics are read",
        std::to_string(decorations.frame.value_or(-1)) + " and " + std::to_string(decorations.caption.value_or(-1)));
  const auto place = HostedWindowRect(HostSizeForIndex(2), decorations);
  Check(hosting->Adopt(*found, reinterpret_cast<platform::NativeWindow>(box), place), "the window is adopted");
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
  TerminateProcess(pi.hProcess, 0);
  std::printf("%s\n", failures ? "FAILED" : "PASSED");
  return failures ? 1 : 0;
}
