#include "ModalDriver.h"

#include <QApplication>
#include <QProgressDialog>
#include <QTimer>

int RunModal(QDialog& dialog, const std::function<void()>& steps) {
    QTimer::singleShot(0, &dialog, [&dialog, steps] {
        steps();
        // A check that failed returns from the steps early: the dialog is closed, so the test
        // reports the failure instead of waiting forever.
        if (QTest::currentTestFailed() && dialog.isVisible())
            dialog.reject();
    });
    return dialog.exec();
}

void WhenModalShown(const std::function<void(QDialog*)>& steps) {
    // Polls until the modal dialog is up; the code under test opens it from the same
    // thread, so the poll runs inside the dialog's event loop.
    auto* timer = new QTimer;
    timer->setInterval(0);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, steps] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // A progress dialog only shows how long work goes on; the steps are for the dialog
        // that asks something.
        if (!dialog || qobject_cast<QProgressDialog*>(dialog))
            return;
        timer->stop();
        timer->deleteLater();
        steps(dialog);
    });
    timer->start();
}
