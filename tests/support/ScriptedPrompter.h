#pragma once

#include "Prompter.h"

#include <QList>
#include <QQueue>

// A prompter for tests: records every message box and dialog request and answers from
// queues the test fills beforehand. Nothing is ever shown.
class ScriptedPrompter : public Prompter {
public:
    struct Message {
        QString text;
        QString caption;
        int flags = 0;
    };

    // Answers for message boxes, in turn. An empty queue answers Ok for boxes with an OK
    // button and No for questions.
    QQueue<int> answers;
    // File and folder names returned by the dialogs, in turn; empty queue = cancelled.
    QQueue<QString> openFileNames;
    QQueue<QString> saveFileNames;
    QQueue<QString> saveFilters; // the filter entry chosen with each save file name
    QQueue<QString> folderNames;
    QQueue<std::optional<QFont>> fonts;
    // Numbers returned by the number dialog, in turn; empty queue = cancelled.
    QQueue<int> numbers;

    // A progress window's steps as the operation reported them.
    struct ProgressStep {
        QString caption;
        qint64 done = 0;
        qint64 total = 0;
        QString text;
    };
    QList<ProgressStep> progressSteps;
    // The user presses "取消" once the progress window has shown this many steps, or at its
    // look after that many looks (-1: never).
    int cancelAfterSteps = -1;
    int cancelAfterLooks = -1;

    QList<Message> messages;
    QStringList dialogCaptions;

    int messageBox(const QString& text, const QString& caption, int flags) override;
    QString openFileName(const QString& caption, const QString& folder,
                         const QString& filter) override;
    QString saveFileName(const QString& caption, const QString& fileName, const QString& filter,
                         QString* selectedFilter) override;
    QString folderName(const QString& caption, const QString& folder) override;
    std::optional<QFont> font(const QFont& initial) override;
    std::optional<int> number(const QString& caption, const QString& label, int value, int minimum,
                              int maximum) override;
    std::unique_ptr<ProgressView> progress(const QString& caption) override;

    QStringList texts() const;
};
