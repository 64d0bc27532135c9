#include "OptionalDateBox.h"

#include <QCalendarWidget>
#include <QKeyEvent>
#include <QLineEdit>

namespace {
// The box is empty while it holds this date, one day before the earliest real one; the
// box then shows its blank special text.
const QDate EmptyMark(1899, 12, 31);
} // namespace

OptionalDateBox::OptionalDateBox(QWidget* parent) : DateBox(parent) {
    setMinimumDate(EmptyMark);
    setSpecialValueText(QStringLiteral(" "));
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

void OptionalDateBox::keyPressEvent(QKeyEvent* event) {
    const bool erasing = event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace;
    if (erasing && !isEmpty() && lineEdit()->selectedText() == lineEdit()->text()) {
        setEmpty();
        event->accept();
        return;
    }
    // Typing into an empty box starts from today, not from the empty mark.
    if (isEmpty() && !event->text().isEmpty() && event->text().at(0).isDigit()) {
        setDate(QDate::currentDate());
        selectAll();
    }
    DateBox::keyPressEvent(event);
}

void OptionalDateBox::mousePressEvent(QMouseEvent* event) {
    // The calendar of an empty box opens on the current month.
    if (isEmpty() && calendarWidget()) {
        const QDate today = QDate::currentDate();
        calendarWidget()->setCurrentPage(today.year(), today.month());
    }
    DateBox::mousePressEvent(event);
}
