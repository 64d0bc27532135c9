/*
 * Runs the work on a new QThread while a nested event loop keeps the calling thread's windows
 * responsive. A 100 ms timer copies the stage and counts from the shared WorkProgress into the
 * dialog; the cancel button only sets the cancel flag, and the work decides when to stop. When the
 * thread finishes, the loop quits, and an exception caught on the worker is raised again on the
 * caller.
 */
#include "ProgressRunner.h"

#include <QEventLoop>
#include <QProgressDialog>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <exception>
#include <memory>

namespace {

// The dialog's label: the stage, and the count where the stage has one.
QString progressText(const WorkProgress& progress) {
    const QString stage = progress.stage();
    // No total is known yet, so only the stage is shown.
    if (progress.total() <= 0)
        return stage;
    return QStringLiteral("%1（%2/%3）").arg(stage).arg(progress.done()).arg(progress.total());
}

} // namespace

void RunWithProgress(QWidget* parent, const QString& title,
                     const std::function<void(WorkProgress&)>& work) {
    WorkProgress progress;
    std::exception_ptr raised;
    const std::unique_ptr<QThread> thread(QThread::create([&] {
        try {
            work(progress);
        } catch (...) {
            raised = std::current_exception();
        }
    }));

    QProgressDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("frm_progress"));
    dialog.setWindowTitle(title);
    dialog.setWindowModality(Qt::WindowModal);
    dialog.setAutoClose(false);
    dialog.setAutoReset(false);
    dialog.setMinimumDuration(0);
    dialog.setMinimumWidth(360);
    auto* cancel = new QPushButton(QStringLiteral("取消"), &dialog);
    cancel->setObjectName(QStringLiteral("butcancel"));
    dialog.setCancelButton(cancel);
    // A range of 0 to 0 shows a busy bar until a total is known.
    dialog.setRange(0, 0);
    dialog.setLabelText(title);
    QObject::connect(&dialog, &QProgressDialog::canceled, &dialog, [&] {
        progress.cancel();
        cancel->setEnabled(false);
        dialog.setLabelText(QStringLiteral("正在取消…"));
    });

    QTimer poll;
    poll.setInterval(100);
    QObject::connect(&poll, &QTimer::timeout, &dialog, [&] {
        // After a cancel the timer stops rewriting the label, so the cancelling text stays.
        if (progress.cancelled())
            return;
        dialog.setLabelText(progressText(progress));
        const qint64 total = progress.total();
        dialog.setRange(0, total > 0 ? int(total) : 0);
        if (total > 0)
            dialog.setValue(int(std::min(progress.done(), total)));
    });

    QEventLoop loop;
    // Connected before the thread starts, so even a very short work cannot finish unheard; the
    // queued quit is delivered once the loop runs.
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit);
    dialog.show();
    poll.start();
    thread->start();
    loop.exec();
    // Waits for the thread to end fully before raised is read and the thread object is destroyed.
    thread->wait();
    poll.stop();
    dialog.hide();
    if (raised)
        std::rethrow_exception(raised);
}
