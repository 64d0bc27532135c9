#include "OptionalDateBox.h"

#include "Helpers.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace {
// The box is empty while it holds this date, one day before the earliest real one; it
// then shows no text, and a typed text that is refused brings the empty box back.
const QDate EmptyMark(1899, 12, 31);
} // namespace

OptionalDateBox::OptionalDateBox(QWidget* parent) : DateBox(parent) {
    setMinimumDate(EmptyMark);
    setAllowEmpty(true);
    setEmpty();
}

bool OptionalDateBox::isEmpty() const {
    return date() == EmptyMark;
}

void OptionalDateBox::setEmpty() {
    setDate(EmptyMark);
}

QString OptionalDateBox::storedText(const QString& whenEmpty) const {
    return isEmpty() ? whenEmpty : DateBox::storedText();
}

void OptionalDateBox::setStoredText(const QString& stored) {
    const QString text = stored.trimmed();
    if (text.isEmpty() || text == QLatin1String("00000000") ||
        text == QLatin1String("0000-00-00")) {
        setEmpty();
        return;
    }
    try {
        setDate(DateFromText(text));
    } catch (const ConversionError&) {
        setEmpty();
    }
}

void OptionalDateBox::keyPressEvent(QKeyEvent* event) {
    const bool erasing = event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace;
    if (erasing && !isEmpty() && lineEdit()->selectedText() == lineEdit()->text()) {
        setEmpty();
        event->accept();
        return;
    }
    DateBox::keyPressEvent(event);
}
