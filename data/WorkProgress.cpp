/*
 * Guards the stage text with the mutex; setStage also restarts the done count at zero.
 */
#include "WorkProgress.h"

#include <QMutexLocker>

void WorkProgress::setStage(const QString& text, qint64 total) {
    QMutexLocker lock(&mutex_);
    stage_ = text;
    done_ = 0;
    total_ = total;
}

QString WorkProgress::stage() const {
    QMutexLocker lock(&mutex_);
    return stage_;
}
