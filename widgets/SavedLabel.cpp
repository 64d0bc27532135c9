/*
 * Builds the dark green label named "labSaved", and stamps a successful save with the current time
 * of day.
 */
#include "SavedLabel.h"

#include <QTime>

SavedLabel::SavedLabel(QWidget* parent) : QLabel(parent) {
    setObjectName(QStringLiteral("labSaved"));
    setStyleSheet(QStringLiteral("color: darkgreen;"));
}

void SavedLabel::showSaved() {
    setText(QStringLiteral("已保存 ") + QTime::currentTime().toString(QStringLiteral("HH:mm:ss")));
}
