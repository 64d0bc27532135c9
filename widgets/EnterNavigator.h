#pragma once

#include <QObject>
#include <functional>

// Window-level key filter of the work windows: Enter moves the focus to the next control
// in tab order, except in multi-line text boxes, in grids (which move from cell to cell
// themselves) and in open drop-down lists. Install it with install(window).
class EnterNavigator : public QObject {
    Q_OBJECT
public:
    // Whether Enter stays with the focused control.
    using KeepsEnter = std::function<bool(const QWidget* focus)>;

    // Creates a navigator owned by the window and installs it for all the window's keys.
    static EnterNavigator* install(QWidget* window);
    // The same for a window that names its own controls that keep Enter: everywhere else,
    // grids and their cell editors included, Enter moves the focus on in the window's tab
    // order.
    static EnterNavigator* install(QWidget* window, KeepsEnter keepsEnter);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    EnterNavigator(QWidget* window, KeepsEnter keepsEnter);
    QWidget* window_;
    KeepsEnter keepsEnter_;
};
