// Reads back, from inside Wine or Windows, what the end-to-end run of the
// launcher cannot see from X11: where a window lies and whose child it is.
//   windows_probe.exe window CAPTION [SECONDS]
// waits for a shown window whose caption begins with CAPTION and prints, one
// "name=value" a line: its client size, its rectangle on the screen, its
// style bits, its parent (the caption of the parent's top-level window, or
// "desktop"), its rectangle inside the parent's client area and the parent's
// client size, the screen's size and the frame and caption metrics. Exit
// status 1 when no window came.
//   windows_probe.exe clipboard
// prints the clipboard's text (a message box copies its text on Ctrl+C).
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::wstring Wide(const char* s) {
  int n = MultiByteToWideChar(CP_UTF8, 0, s, -1, nullptr, 0);
  std::wstring w(n > 0 ? n - 1 : 0, L'\0');
  if (n > 1) MultiByteToWideChar(CP_UTF8, 0, s, -1, w.data(), n);
  return w;
}

std::string Utf8(const std::wstring& w) {
  int n = WideCharToMultiByte(CP_UTF8, 0, w.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string s(n > 0 ? n - 1 : 0, '\0');
  if (n > 1) WideCharToMultiByte(CP_UTF8, 0, w.c_str(), -1, s.data(), n, nullptr, nullptr);
  return s;
}

std::wstring Caption(HWND w) {
  wchar_t text[512] = {};
  GetWindowTextW(w, text, 512);
  return text;
}

struct Search {
  std::wstring prefix;
  HWND found = nullptr;
};

// Top-level windows and, since a hosted window is a child, their children.
BOOL CALLBACK Match(HWND w, LPARAM data) {
  auto* s = reinterpret_cast<Search*>(data);
  if (IsWindowVisible(w) && Caption(w).rfind(s->prefix, 0) == 0) {
    s->found = w;
    return FALSE;
  }
  return TRUE;
}

BOOL CALLBACK MatchWithChildren(HWND w, LPARAM data) {
  if (!Match(w, data)) return FALSE;
  EnumChildWindows(w, Match, data);
  return reinterpret_cast<Search*>(data)->found ? FALSE : TRUE;
}

void Rect(const char* name, const RECT& r) {
  std::printf("%s=%ld,%ld %ldx%ld\n", name, r.left, r.top, r.right - r.left, r.bottom - r.top);
}

int Clipboard() {
  if (!OpenClipboard(nullptr)) return 1;
  std::wstring text;
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* chars = static_cast<const wchar_t*>(GlobalLock(data))) text = chars;
    GlobalUnlock(data);
  }
  CloseClipboard();
  std::printf("%s\n", Utf8(text).c_str());
  return text.empty() ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::string(argv[1]) == "clipboard") return Clipboard();
  if (argc < 3 || std::string(argv[1]) != "window") {
    std::fprintf(stderr, "usage: windows_probe window CAPTION [SECONDS] | clipboard\n");
    return 2;
  }
  Search search{Wide(argv[2])};
  const int seconds = argc > 3 ? std::atoi(argv[3]) : 20;
  for (int waited = 0; waited <= seconds * 1000 && !search.found; waited += 100) {
    EnumWindows(MatchWithChildren, reinterpret_cast<LPARAM>(&search));
    if (!search.found) Sleep(100);
  }
  if (!search.found) {
    std::printf("found=no\n");
    return 1;
  }
  HWND w = search.found;
  std::printf("found=yes\ncaption=%s\n", Utf8(Caption(w)).c_str());
  RECT r;
  GetClientRect(w, &r);
  std::printf("client=%ldx%ld\n", r.right, r.bottom);
  GetWindowRect(w, &r);
  Rect("screen_rect", r);
  const LONG_PTR style = GetWindowLongPtrW(w, GWL_STYLE);
  std::printf("child_style=%d\npopup_style=%d\ncaption_style=%d\n", (style & WS_CHILD) != 0, (style & WS_POPUP) != 0,
              (style & WS_CAPTION) == WS_CAPTION);
  HWND parent = GetAncestor(w, GA_PARENT);
  if (!parent || parent == GetDesktopWindow()) {
    std::printf("parent=desktop\n");
  } else {
    std::printf("parent=child of %s\n", Utf8(Caption(GetAncestor(parent, GA_ROOT))).c_str());
    MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&r), 2);
    Rect("rect_in_parent", r);
    RECT pc;
    GetClientRect(parent, &pc);
    std::printf("parent_client=%ldx%ld\n", pc.right, pc.bottom);
  }
  std::printf("screen=%dx%d\nframe=%d\ncaption_height=%d\n", GetSystemMetrics(SM_CXSCREEN),
              GetSystemMetrics(SM_CYSCREEN), GetSystemMetrics(SM_CYFRAME), GetSystemMetrics(SM_CYCAPTION));
  return 0;
}
