/*
 * Implements NumericEdit: keyPressEvent passes each printable character through FilterNumericKey,
 * which clears the character to refuse it, and on editingFinished amountText rewrites a number
 * with exactly decimals_ decimals.
 */
#include "NumericEdit.h"

#include "FilterNumericKey.h"

#include <QKeyEvent>

NumericEdit::NumericEdit(int decimals, bool allowMinus, QWidget* parent)
    : QLineEdit(parent), decimals_(decimals), allowMinus_(allowMinus) {
    connect(this, &QLineEdit::editingFinished, this, [this] {
        const QString shown = amountText();
        // Rewrites only when the text differs, so leaving an edit that is already formatted
        // changes nothing.
        if (shown != text())
            setText(shown);
    });
}

void NumericEdit::setAmountText(const QString& text) {
    setText(text);
    // The raw text is set first because amountText reads the current text.
    setText(amountText());
}

QString NumericEdit::amountText() const {
    const QString typed = text().trimmed();
    bool isNumber = false;
    const double value = typed.toDouble(&isNumber);
    // With decimals 2, "66.5" gives "66.50"; a text that is no number, an empty one included,
    // comes back untrimmed.
    return isNumber ? QString::number(value, 'f', decimals_) : text();
}

void NumericEdit::keyPressEvent(QKeyEvent* event) {
    // Characters go through the filter; editing and navigation keys pass as they are.
    const QString text = event->text();
    // Ctrl shortcuts such as copy and paste pass unfiltered.
    if (text.size() == 1 && text.at(0).isPrint() && !(event->modifiers() & Qt::ControlModifier)) {
        QChar key = text.at(0);
        FilterNumericKey(this, allowMinus_, decimals_, key);
        if (key.isNull()) {
            event->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}
