/* The floor for the benchmarks: the least an ncurses program can do on the
 * same jobs. It draws one full 80 x 25 screen (a double-line frame like the
 * calculator's, filled with text, and a key list at the bottom) and waits.
 * Each key is echoed into a few cells (the floor of a key's update); 'f'
 * rewrites every cell (the floor of a full redraw); ESC leaves. */
#define _XOPEN_SOURCE_EXTENDED 1
#include <locale.h>
#include <ncursesw/curses.h>
#include <stdio.h>

static void draw(int fill) {
  for (int r = 0; r < 25; ++r) {
    for (int c = 0; c < 80; ++c) {
      const char *cell = " ";
      if (c == 79) cell = " ";
      else if (r == 0) cell = c == 0 ? "\u2554" : c == 78 ? "\u2557" : "\u2550";
      else if (r == 24) cell = c == 0 ? "\u255a" : c == 78 ? "\u255d" : "\u2550";
      else if (c == 0 || c == 78) cell = "\u2551";
      else {
        static char text[2];
        text[0] = (char)('a' + (r * 7 + c + fill) % 26);
        cell = text;
      }
      mvaddstr(r, c, cell);
    }
  }
  mvaddstr(22, 2, " ESC to Quit   f  fill   any key  echo ");
}

int main(void) {
  setlocale(LC_ALL, "");
  set_escdelay(25);
  initscr();
  raw();
  noecho();
  keypad(stdscr, TRUE);
  curs_set(0);
  int fill = 0;
  draw(fill);
  refresh();
  for (;;) {
    int k = getch();
    if (k == 27 || k == ERR) break;
    if (k == 'f') {
      draw(++fill);
    } else {
      char text[32];
      snprintf(text, sizeof text, "key %4d", k);
      mvaddstr(10, 2, text);
    }
    refresh();
  }
  endwin();
  return 0;
}
