#pragma once

#include <QElapsedTimer>
#include <QString>
#include <functional>
#include <memory>

// The progress of an operation that may take a while (the export, the import, the
// carry-forward, the completeness report): the user sees how many steps of how many are done
// and may press "取消". An operation asks whether it was cancelled only before its commit
// and then writes nothing.
//
// An operation reports the same way wherever it runs. On the thread of the windows its
// progress window answers between the operation's steps and, through the engine's progress
// handler, within its statements; on a worker thread started by RunOnWorkerThread the
// waiting thread shows the same window meanwhile and passes the user's cancel on.

// What the prompter shows; tests install one that records the steps and cancels on cue.
class ProgressView {
public:
    virtual ~ProgressView() = default;
    virtual void setStep(qint64 done, qint64 total, const QString& text) = 0;
    // Handles what is pending for the view (painting, the cancel button); true once the user
    // has asked to cancel.
    virtual bool cancelRequested() = 0;
};

// Raised by OperationProgress::step when the user has cancelled, and by a statement the
// user's cancel ended.
struct OperationCancelled {};

class OperationProgress {
public:
    // Shows the view of the installed prompter, if any, with caption; total steps. On a
    // worker thread of RunOnWorkerThread the view is shown by the thread waiting for it.
    OperationProgress(const QString& caption, qint64 total);
    ~OperationProgress();
    OperationProgress(const OperationProgress&) = delete;
    OperationProgress& operator=(const OperationProgress&) = delete;

    // Steps done so far and what is being done; raises OperationCancelled when the user has
    // cancelled.
    void step(qint64 done, const QString& text);
    // Whether the user has cancelled; looks at the view at most every few milliseconds, so
    // it may be asked as often as the engine likes.
    bool cancelled();
    // Whether a look so far found the user cancelling; never looks itself.
    bool wasCancelled() const { return cancelled_; }

private:
    std::unique_ptr<ProgressView> view_;
    qint64 total_;
    bool cancelled_ = false;
    QElapsedTimer sinceLook_;
};

// Runs work on a worker thread and returns when it has ended. Meanwhile the calling thread
// shows, in the prompter's progress window, what the work reports through OperationProgress,
// and passes the user's cancel on to it. What the work raised is raised again here. The work
// must not show windows; it may open connections of its own.
void RunOnWorkerThread(const std::function<void()>& work);
