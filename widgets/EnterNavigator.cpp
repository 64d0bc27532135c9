/*
 * Turns a plain Enter or keypad Enter into a Tab key press for the focused control of one window.
 * install makes the navigator a child of the window, so it is destroyed with it, and registers it
 * on the whole application, so eventFilter sees key presses for every object and drops those not
 * aimed at that window's focused widget. Without a callback, handlesEnterItself picks the controls
 * that keep Enter; with one, the callback alone decides and the Tab goes to the window.
 */
#include "EnterNavigator.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextEdit>

EnterNavigator* EnterNavigator::install(QWidget* window) {
    return install(window, KeepsEnter());
}

EnterNavigator* EnterNavigator::install(QWidget* window, KeepsEnter keepsEnter) {
    auto* navigator = new EnterNavigator(window, std::move(keepsEnter));
    qApp->installEventFilter(navigator);
    return navigator;
}

EnterNavigator::EnterNavigator(QWidget* window, KeepsEnter keepsEnter)
    : QObject(window), window_(window), keepsEnter_(std::move(keepsEnter)) {}

namespace {

bool handlesEnterItself(const QWidget* focus) {
    // Walks from the focus up to its window, so an editor nested inside a text box, item view or
    // button also keeps Enter.
    for (const QWidget* w = focus; w; w = w->parentWidget()) {
        if (qobject_cast<const QTextEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w) ||
            qobject_cast<const QAbstractItemView*>(w) || qobject_cast<const QAbstractButton*>(w))
            return true;
        if (w->isWindow())
            break;
    }
    // A combo box keeps Enter only while its list is open, so that Enter picks the entry.
    if (const auto* combo = qobject_cast<const QComboBox*>(focus))
        return combo->view() && combo->view()->isVisible();
    return false;
}

} // namespace

bool EnterNavigator::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    // Masking out KeypadModifier lets keypad Enter count as plain Enter, while Shift, Ctrl or Alt
    // with Enter pass through.
    if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) ||
        (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    QWidget* focus = QApplication::focusWidget();
    // Only the press as delivered to the focused widget is handled, not again as it propagates to
    // its parents.
    if (!focus || watched != focus || focus->window() != window_)
        return false;
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    if (keepsEnter_) {
        if (keepsEnter_(focus))
            return false;
        // The window moves the focus, so that a grid gives it up instead of moving a cell.
        QCoreApplication::sendEvent(window_, &tab);
        return true;
    }
    if (handlesEnterItself(focus))
        return false;
    // Moves on exactly as Tab does.
    QCoreApplication::sendEvent(focus, &tab);
    return true;
}
