#include "OperationProgress.h"

#include "Prompter.h"

namespace {
// Often enough for the cancel button and the painting to answer at once.
constexpr qint64 LookEveryMs = 40;
} // namespace

OperationProgress::OperationProgress(const QString& caption, qint64 total) : total_(total) {
    if (Prompter* prompter = CurrentPrompter())
        view_ = prompter->progress(caption);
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
