#include "DateBox.h"

#include "Helpers.h"
#include "Prompter.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>

namespace {

// Digits and the separators people put between year, month and day, at most as long as
// the longest way of writing a date.
bool mayBecomeDate(const QString& text) {
    static const QRegularExpression typing(QStringLiteral("^[0-9\\-/. ]{0,10}$"));
    return typing.match(text).hasMatch();
}

} // namespace

DateBox::DateBox(QWidget* parent) : QDateEdit(QDate::currentDate(), parent) {
    setDisplayFormat(ShortDateFormat());
    setCalendarPopup(true);
    setMinimumDate(QDate(1900, 1, 1));
    // The text is typed freely; the year, month and day sections do not take the cursor.
    disconnect(lineEdit(), &QLineEdit::cursorPositionChanged, this, nullptr);
    // The date changes only when the typed text is judged whole (leaving the box, Enter, a
    // save): a half-typed 2007-02-3 on the way to 2007-02-30 is no date of the user's.
    setKeyboardTracking(false);
}

QString DateBox::storedText() const {
    return isEmpty() ? QString() : date().toString(QStringLiteral("yyyyMMdd"));
}

void DateBox::setAllowEmpty(bool allow) {
    allowEmpty_ = allow;
}

bool DateBox::isEmpty() const {
    return allowEmpty_ && date() == minimumDate();
}

QString DateBox::typedText() const {
    return lineEdit()->text();
}

void DateBox::setTypedText(const QString& text) {
    lineEdit()->setText(text);
}

QDate DateBox::fromTyped(const QString& text) {
    static const QRegularExpression separated(
        QStringLiteral("^(\\d{4})([-/.])(\\d{1,2})\\2(\\d{1,2})$"));
    static const QRegularExpression compact(QStringLiteral("^(\\d{4})(\\d{2})(\\d{2})$"));
    const QString typed = text.trimmed();
    QRegularExpressionMatch match = separated.match(typed);
    if (match.hasMatch())
        return QDate(match.captured(1).toInt(), match.captured(3).toInt(),
                     match.captured(4).toInt());
    match = compact.match(typed);
    if (match.hasMatch())
        return QDate(match.captured(1).toInt(), match.captured(2).toInt(),
                     match.captured(3).toInt());
    return {};
}

bool DateBox::acceptTyped() {
    const QString typed = typedText().trimmed();
    if (typed == textFromDateTime(dateTime()))
        return true;
    if (typed.isEmpty() && allowEmpty_) {
        setDate(minimumDate());
        return true;
    }
    const QDate typedDate = fromTyped(typed);
    if (typedDate.isValid() && typedDate >= minimumDate() && typedDate <= maximumDate()) {
        setDate(typedDate);
        lineEdit()->setText(textFromDateTime(dateTime()));
        return true;
    }
    const QString field = fieldName_.isEmpty() ? QStringLiteral("日期") : fieldName_;
    const QString shown = textFromDateTime(dateTime());
    lineEdit()->setText(shown);
    AskBox(field + QStringLiteral("“") + typed +
               QStringLiteral("”不是有效的日期，未被采用。请按 2007-07-01、2007/7/1、"
                              "2007.07.01 或 20070701 的样子输入。"),
           QStringLiteral("提示信息"), BoxFlags::Ok);
    return false;
}

bool DateBox::acceptTypedIn(const QWidget* window) {
    for (QWidget* focus = QApplication::focusWidget(); focus; focus = focus->parentWidget()) {
        if (auto* box = qobject_cast<DateBox*>(focus))
            return !window->isAncestorOf(box) || box->acceptTyped();
    }
    return true;
}

void DateBox::keyPressEvent(QKeyEvent* event) {
    // Typed characters and deletions edit the text as a whole; the arrow keys and the
    // calendar keep their usual meaning.
    const bool typing = !event->text().isEmpty() && event->text().at(0).isPrint() &&
                        !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    if (typing || event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete) {
        QAbstractSpinBox::keyPressEvent(event);
        return;
    }
    QDateEdit::keyPressEvent(event);
}

void DateBox::focusInEvent(QFocusEvent* event) {
    QDateEdit::focusInEvent(event);
    // Coming in from the keyboard, what is typed replaces the whole date.
    if (event->reason() != Qt::MouseFocusReason && event->reason() != Qt::PopupFocusReason)
        lineEdit()->selectAll();
}

void DateBox::focusOutEvent(QFocusEvent* event) {
    acceptTyped();
    QDateEdit::focusOutEvent(event);
}

bool DateBox::focusNextPrevChild(bool next) {
    return QWidget::focusNextPrevChild(next);
}

QValidator::State DateBox::validate(QString& text, int&) const {
    if (!mayBecomeDate(text))
        return QValidator::Invalid;
    if (text.trimmed().isEmpty())
        return allowEmpty_ ? QValidator::Acceptable : QValidator::Intermediate;
    const QDate typed = fromTyped(text);
    return typed.isValid() && typed >= minimumDate() && typed <= maximumDate()
               ? QValidator::Acceptable
               : QValidator::Intermediate;
}

void DateBox::fixup(QString&) const {}

QDateTime DateBox::dateTimeFromText(const QString& text) const {
    if (text.trimmed().isEmpty())
        return QDateTime(allowEmpty_ ? minimumDate() : date(), QTime(0, 0));
    const QDate typed = fromTyped(text);
    return QDateTime(typed.isValid() ? typed : date(), QTime(0, 0));
}

QString DateBox::textFromDateTime(const QDateTime& dateTime) const {
    if (allowEmpty_ && dateTime.date() == minimumDate())
        return QString();
    return dateTime.date().toString(ShortDateFormat());
}

void DateBox::mousePressEvent(QMouseEvent* event) {
    QDateEdit::mousePressEvent(event);
    // The calendar of an empty box opens on the current month (the toolkit opens it on the
    // month of the empty mark), so one click on a day picks the date.
    if (isEmpty() && calendarWidget()) {
        const QDate today = QDate::currentDate();
        calendarWidget()->setCurrentPage(today.year(), today.month());
    }
}
