#pragma once
// Windows on a screen that may have no window manager (a till's bare X
// server): nobody there maximises a window, keeps it on the screen or gives
// the keyboard back when a window closes, so the program does it itself.
class QWidget;

namespace JanelasNaTela {

// `janela` takes the available area of its screen (its parent's screen when
// it has a parent): maximised for a window manager, and placed over that
// area for a screen without one, which ignores the maximised state.
void ocupaTela(QWidget *janela);

// `janela`'s frame kept inside the available area of its screen: made
// smaller (down to its minimum size) when larger, moved in when outside.
void cabeNaTela(QWidget *janela);

// From now on, for the whole program: when a window hides and leaves no
// active window behind, the keyboard goes to the window beneath it (the
// modal window still open, else the window it was opened over, else the
// main window `principal`), which is raised and activated. Installed once;
// a later call only changes the main window.
void devolveTecladoAoFechar(QWidget *principal);

// From now on, for the whole program: every window that shows is kept
// inside its screen (cabeNaTela).
void mantemJanelasNaTela();

} // namespace JanelasNaTela
