/* Key to redraw on one window: presses a key through XTEST and times the
 * window's damage. Between presses it waits until the window has been still
 * for a while, so late repaints (a picture decoded after the move) are not
 * taken for the next press's redraw.
 * Usage: bench_keydamage WINDOW PRESSES KEY [KEY...]  (keys in turn)
 * Prints one line a press: ms to the first damage, ms to the last damage of
 * that redraw, and the damaged share of the window (0..1). */
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

static double Now(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

/* The next damage within `ms`; 0 when none came. */
static int NextDamage(Display* d, int damageEvent, double ms, long* area) {
  const double until = Now() + ms;
  for (;;) {
    while (XPending(d)) {
      XEvent e;
      XNextEvent(d, &e);
      if (e.type == damageEvent + XDamageNotify) {
        const XDamageNotifyEvent* n = (const XDamageNotifyEvent*)&e;
        *area += (long)n->area.width * n->area.height;
        return 1;
      }
    }
    const double left = until - Now();
    if (left <= 0) return 0;
    struct pollfd p = {ConnectionNumber(d), POLLIN, 0};
    poll(&p, 1, (int)(left + 1));
  }
}

int main(int argc, char** argv) {
  if (argc < 4) {
    fprintf(stderr, "usage: %s WINDOW PRESSES KEY [KEY...]\n", argv[0]);
    return 2;
  }
  Display* d = XOpenDisplay(NULL);
  if (!d) return 1;
  const Window w = (Window)strtoul(argv[1], NULL, 0);
  const int presses = atoi(argv[2]);
  int damageEvent, damageError, xtest, xtestError, major, minor;
  if (!XDamageQueryExtension(d, &damageEvent, &damageError) ||
      !XTestQueryExtension(d, &xtest, &xtestError, &major, &minor)) {
    fprintf(stderr, "no DAMAGE or XTEST extension\n");
    return 1;
  }
  XWindowAttributes a;
  if (!XGetWindowAttributes(d, w, &a)) return 1;
  const double windowArea = (double)a.width * a.height;
  XDamageCreate(d, w, XDamageReportRawRectangles);
  XSync(d, False);
  for (int i = 0; i < presses; ++i) {
    long area = 0;
    /* Still for 400 ms, or 3 s at most: a title scrolling on its row never stops. */
    const double settle = Now() + 3000;
    while (NextDamage(d, damageEvent, 400, &area) && Now() < settle) {
    }
    const KeyCode key = XKeysymToKeycode(d, XStringToKeysym(argv[3 + i % (argc - 3)]));
    const double start = Now();
    XTestFakeKeyEvent(d, key, True, 0);
    XTestFakeKeyEvent(d, key, False, 0);
    XFlush(d);
    area = 0;
    if (!NextDamage(d, damageEvent, 5000, &area)) {
      fprintf(stderr, "no redraw after press %d\n", i + 1);
      return 1;
    }
    const double first = Now() - start;
    double last = first;
    /* The rest of the same redraw comes in one burst. */
    while (NextDamage(d, damageEvent, 4, &area)) last = Now() - start;
    printf("%.2f %.2f %.3f\n", first, last, area / windowArea);
    fflush(stdout);
  }
  return 0;
}
