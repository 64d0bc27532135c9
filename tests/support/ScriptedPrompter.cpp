/*
 * Answers prompter requests from queues the test fills, records each request, and gives the empty
 * or cancelled answer once a queue runs out. The progress views it hands out append every step to
 * progressSteps and decide cancellation from the prompter's two counters, so the prompter must
 * outlive them.
 */
#include "ScriptedPrompter.h"

#include "OperationProgress.h"

namespace {

class ScriptedProgress : public ProgressView {
public:
    ScriptedProgress(ScriptedPrompter& prompter, const QString& caption)
        : prompter_(prompter), caption_(caption) {}

    void setStep(qint64 done, qint64 total, const QString& text) override {
        prompter_.progressSteps.append({caption_, done, total, text});
        ++steps_;
    }

    bool cancelRequested() override {
        ++looks_;
        // With cancelAfterLooks 2, the first two looks return false and the third returns true;
        // with cancelAfterSteps 3, cancellation starts once three steps have been shown; -1 turns
        // a rule off.
        return (prompter_.cancelAfterSteps >= 0 && steps_ >= prompter_.cancelAfterSteps) ||
               (prompter_.cancelAfterLooks >= 0 && looks_ > prompter_.cancelAfterLooks);
    }

private:
    ScriptedPrompter& prompter_;
    QString caption_;
    int steps_ = 0;
    int looks_ = 0;
};

} // namespace

int ScriptedPrompter::messageBox(const QString& text, const QString& caption, int flags) {
    messages.append({text, caption, flags});
    if (!answers.isEmpty())
        return answers.dequeue();
    // The low four bits of flags pick the buttons; without a queued answer, a question gets No and
    // anything else gets Ok.
    const int buttons = flags & 0x0F;
    return buttons == BoxFlags::YesNo || buttons == BoxFlags::YesNoCancel ? BoxAnswer::No
                                                                          : BoxAnswer::Ok;
}

QString ScriptedPrompter::openFileName(const QString& caption, const QString&, const QString&) {
    dialogCaptions.append(caption);
    return openFileNames.isEmpty() ? QString() : openFileNames.dequeue();
}

QString ScriptedPrompter::saveFileName(const QString& caption, const QString&, const QString&,
                                       QString* selectedFilter) {
    dialogCaptions.append(caption);
    // A filter is dequeued on every call, even when no name is queued, so the two queues advance
    // together.
    const QString filter = saveFilters.isEmpty() ? QString() : saveFilters.dequeue();
    if (selectedFilter)
        *selectedFilter = filter;
    return saveFileNames.isEmpty() ? QString() : saveFileNames.dequeue();
}

QString ScriptedPrompter::folderName(const QString& caption, const QString&) {
    dialogCaptions.append(caption);
    return folderNames.isEmpty() ? QString() : folderNames.dequeue();
}

// Unlike the other dialogs, font records no caption.
std::optional<QFont> ScriptedPrompter::font(const QFont&) {
    return fonts.isEmpty() ? std::nullopt : fonts.dequeue();
}

std::optional<int> ScriptedPrompter::number(const QString& caption, const QString&, int, int, int) {
    dialogCaptions.append(caption);
    return numbers.isEmpty() ? std::nullopt : std::optional<int>(numbers.dequeue());
}

QStringList ScriptedPrompter::texts() const {
    QStringList result;
    for (const Message& m : messages)
        result.append(m.text);
    return result;
}

std::unique_ptr<ProgressView> ScriptedPrompter::progress(const QString& caption) {
    return std::make_unique<ScriptedProgress>(*this, caption);
}
