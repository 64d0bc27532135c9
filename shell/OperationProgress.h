#pragma once

#include <QElapsedTimer>
#include <QString>
#include <memory>

// The progress of an operation that may take a while (the export, the import, the
// carry-forward, the completeness report): the user sees how many steps of how many are done
// and may press "取消". An operation asks whether it was cancelled only before its commit
// and then writes nothing.

// What the prompter shows; tests install one that records the steps and cancels on cue.
class ProgressView {
public:
    virtual ~ProgressView() = default;
    virtual void setStep(qint64 done, qint64 total, const QString& text) = 0;
    // Handles what is pending for the view (painting, the cancel button); true once the user
    // has asked to cancel.
    virtual bool cancelRequested() = 0;
};

// Raised by OperationProgress::step when the user has cancelled.
struct OperationCancelled {};

class OperationProgress {
public:
    // Shows the view of the installed prompter, if any, with caption; total steps.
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
