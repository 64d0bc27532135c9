#pragma once

#include "Named.h"

#include <QHBoxLayout>
#include <QStyle>
#include <QToolButton>
#include <QWidget>

// A button of a work window's tool bar: its icon above its caption, its hint as tool tip,
// flat until the mouse is over it.
QToolButton* MakeToolButton(QWidget* bar, const QString& name, const QString& caption,
                            const QString& hint, QStyle::StandardPixmap icon);

// The tool bar of a work window as a row of such buttons, named "ToolBar1". Its buttons take
// no focus, so a click leaves the cursor in the field being typed in.
class ToolBarRow : public QWidget {
public:
    ToolBarRow(QWidget* parent, int buttonMinimumWidth);

    QToolButton* addButton(const QString& name, const QString& caption, const QString& hint,
                           QStyle::StandardPixmap icon);
    // The same, clicking runs the receiver's handler.
    template <class Receiver>
    QToolButton* addButton(const QString& name, const QString& caption, const QString& hint,
                           QStyle::StandardPixmap icon, Receiver* receiver,
                           void (Receiver::*handler)()) {
        QToolButton* button = addButton(name, caption, hint, icon);
        connect(button, &QToolButton::clicked, receiver, handler);
        return button;
    }

    // The row the buttons are in, for what follows them.
    QHBoxLayout* row() const { return row_; }

private:
    QHBoxLayout* row_;
    int buttonMinimumWidth_;
};
