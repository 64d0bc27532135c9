#pragma once

#include <QLabel>

// The note on a work window's tool bar that the last save stored everything: "已保存 HH:mm:ss",
// named "labSaved". The window clears it when the user changes something again.
class SavedLabel : public QLabel {
public:
    explicit SavedLabel(QWidget* parent);

    // Shows that a save has just succeeded.
    void showSaved();
};
