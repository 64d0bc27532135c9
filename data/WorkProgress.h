#pragma once

#include <QMutex>
#include <QString>
#include <atomic>

// How far a long operation running on a worker thread has come, and the user's wish to stop
// it. The worker sets the stage and counts; the window showing the progress reads them and
// asks for the stop. Every member may be used from any thread.
class WorkProgress {
public:
    // A new stage of the work: what is being done and how many steps it has (0: unknown).
    void setStage(const QString& text, qint64 total);
    void advance(qint64 steps = 1) { done_ += steps; }

    void cancel() { cancelled_ = true; }
    bool cancelled() const { return cancelled_; }

    QString stage() const;
    qint64 done() const { return done_; }
    qint64 total() const { return total_; }

private:
    mutable QMutex mutex_;
    QString stage_;
    std::atomic<qint64> done_{0};
    std::atomic<qint64> total_{0};
    std::atomic<bool> cancelled_{false};
};

// Raised by a worker that stopped because the user asked it to; what it wrote is undone.
struct WorkCancelled {};
