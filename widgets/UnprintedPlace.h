#pragma once

#include "Unprinted.h"

class QTabWidget;
class QWidget;

// Brings the place where an unprinted item is entered into view: its page of the window's
// page control (when the window has one), then the first value cell of its grid row or its
// box, which receives the focus.
void GoToUnprinted(QWidget* window, QTabWidget* pages, const UnprintedItem& item);
