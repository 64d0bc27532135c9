#pragma once

#include "Prompter.h"

#include <QString>

// The program's prompter: real message boxes and file, folder and font dialogs over the
// active window. File and folder dialogs start in the folder last chosen in one of them,
// else in the folder the caller gives, else in the user's documents folder.
class WidgetPrompter : public Prompter {
public:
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

private:
    QString startFolder(const QString& given) const;
    // Keeps the folder of a chosen file or folder for the next dialog.
    QString remember(const QString& chosen, bool isFolder);

    QString lastFolder_;
};
