/*
 * Holds the installed prompter and gives the answers used when no dialogs can be shown.
 */
#include "Prompter.h"

#include "OperationProgress.h"

#include <QDebug>

namespace {
Prompter* installedPrompter = nullptr;
}

void SetPrompter(Prompter* prompter) {
    installedPrompter = prompter;
}

Prompter* CurrentPrompter() {
    return installedPrompter;
}

int AskBox(const QString& text, const QString& caption, int flags) {
    if (installedPrompter)
        return installedPrompter->messageBox(text, caption, flags);
    qWarning().noquote() << caption << text;
    // The low four bits pick the buttons; the icon flags above them are ignored. A YesNo or
    // YesNoCancel box answers No, any other Ok, so a question is declined rather than agreed to.
    const int buttons = flags & 0x0F;
    return buttons == BoxFlags::YesNo || buttons == BoxFlags::YesNoCancel ? BoxAnswer::No
                                                                          : BoxAnswer::Ok;
}

std::optional<int> Prompter::number(const QString&, const QString&, int, int, int) {
    return std::nullopt;
}

std::unique_ptr<ProgressView> Prompter::progress(const QString&) {
    return nullptr;
}
