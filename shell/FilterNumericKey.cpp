#include "FilterNumericKey.h"

#include "Helpers.h"

#include <QLineEdit>

void FilterNumericKey(const QLineEdit* edit, bool allowMinus, int decimals, QChar& key) {
    if (key == QChar(13) || key == QChar(8))
        return;
    // The key replaces the selected text, or goes in at the caret.
    QString after = edit->text();
    if (edit->hasSelectedText())
        after.replace(edit->selectionStart(), edit->selectedText().size(), key);
    else
        after.insert(edit->cursorPosition(), key);
    if (!NumericTextAccepted(after, allowMinus, decimals))
        key = QChar(0);
}
