#pragma once

class QWidget;

// Expects a shown top-level window that the window system may resize, minimise and maximise, as
// a sizable window with the usual title buttons, and checks that maximising really enlarges it.
void expectSizableWithTitleButtons(QWidget* window);
