#pragma once

#include <QString>

// Gives the widget (or action) its object name, by which the window and its tests find it.
template <class W> W* Named(W* widget, const QString& name) {
    widget->setObjectName(name);
    return widget;
}
template <class W> W* Named(W* widget, const char* name) {
    return Named(widget, QString::fromLatin1(name));
}
