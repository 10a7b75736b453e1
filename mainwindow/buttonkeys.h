#pragma once

class QWidget;

// Keys that click a button of the main window, as in the editors people already use: Ctrl+S Save,
// Ctrl+Shift+S Save As, Ctrl+O Open, F5 and Shift+F5 the two views, F1 Tutorial. New, Exit and
// Print Code have none: a slip of the fingers would discard the code or waste paper without a
// question.
namespace ButtonKeys {

// Gives the window's buttons their keys, which work wherever the focus is in the window, the code
// box and the browser pane included, and names each key in its button's tooltip.
void attach(QWidget* window);

}  // namespace ButtonKeys
