#include "OperationProgress.h"

#include "Prompter.h"

#include <QDeadlineTimer>
#include <QMutex>
#include <QMutexLocker>
#include <QThread>
#include <atomic>
#include <exception>

namespace {

// Often enough for the cancel button and the painting to answer at once.
constexpr qint64 LookEveryMs = 40;

// What the operation on a worker thread last reported, and the user's cancel: written by one
// thread, read by the other.
class SharedProgress {
public:
    struct Report {
        QString caption;
        qint64 done = 0;
        qint64 total = 0;
        QString text;
        bool stepped = false; // a step was reported since the caption was set
        quint64 serial = 0;   // grows with every step
    };

    void open(const QString& caption) {
        const QMutexLocker lock(&mutex_);
        report_ = {caption, 0, 0, QString(), false, report_.serial};
    }
    void setStep(qint64 done, qint64 total, const QString& text) {
        const QMutexLocker lock(&mutex_);
        report_ = {report_.caption, done, total, text, true, report_.serial + 1};
    }
    Report report() const {
        const QMutexLocker lock(&mutex_);
        return report_;
    }
    void cancel() { cancelled_ = true; }
    bool cancelled() const { return cancelled_; }

private:
    mutable QMutex mutex_;
    Report report_;
    std::atomic<bool> cancelled_{false};
};

// The view of an operation on a worker thread: it reports to the waiting thread.
class WorkerView : public ProgressView {
public:
    WorkerView(SharedProgress& shared, const QString& caption) : shared_(shared) {
        shared_.open(caption);
    }
    void setStep(qint64 done, qint64 total, const QString& text) override {
        shared_.setStep(done, total, text);
    }
    bool cancelRequested() override { return shared_.cancelled(); }

private:
    SharedProgress& shared_;
};

// Set on a worker thread of RunOnWorkerThread while its work runs.
thread_local SharedProgress* workerProgress = nullptr;

std::unique_ptr<ProgressView> viewFor(const QString& caption) {
    if (workerProgress)
        return std::make_unique<WorkerView>(*workerProgress, caption);
    if (Prompter* prompter = CurrentPrompter())
        return prompter->progress(caption);
    return nullptr;
}

} // namespace

OperationProgress::OperationProgress(const QString& caption, qint64 total)
    : view_(viewFor(caption)), total_(total) {
    sinceLook_.start();
}

OperationProgress::~OperationProgress() = default;

void OperationProgress::step(qint64 done, const QString& text) {
    if (view_)
        view_->setStep(done, total_, text);
    sinceLook_.invalidate();
    if (cancelled())
        throw OperationCancelled();
}

bool OperationProgress::cancelled() {
    if (cancelled_ || !view_)
        return cancelled_;
    if (sinceLook_.isValid() && sinceLook_.elapsed() < LookEveryMs)
        return false;
    sinceLook_.start();
    cancelled_ = view_->cancelRequested();
    return cancelled_;
}

void RunOnWorkerThread(const std::function<void()>& work) {
    SharedProgress shared;
    std::exception_ptr raised;
    const std::unique_ptr<QThread> thread(QThread::create([&] {
        workerProgress = &shared;
        try {
            work();
        } catch (...) {
            raised = std::current_exception();
        }
        workerProgress = nullptr;
    }));
    thread->start();

    // The prompter's view answers the user while this thread waits, as it does between the
    // steps of an operation on this thread.
    Prompter* prompter = CurrentPrompter();
    std::unique_ptr<ProgressView> view;
    QString viewCaption;
    quint64 shownSerial = 0;
    while (!thread->wait(QDeadlineTimer(LookEveryMs))) {
        const SharedProgress::Report report = shared.report();
        if (prompter && !report.caption.isEmpty() && (!view || report.caption != viewCaption)) {
            view.reset();
            view = prompter->progress(report.caption);
            viewCaption = report.caption;
            shownSerial = 0;
        }
        if (!view)
            continue;
        if (report.stepped && report.serial != shownSerial) {
            view->setStep(report.done, report.total, report.text);
            shownSerial = report.serial;
        }
        if (view->cancelRequested())
            shared.cancel();
    }
    if (raised)
        std::rethrow_exception(raised);
}
