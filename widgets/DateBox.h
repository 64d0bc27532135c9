#pragma once

#include <QDateEdit>

// A date picker showing the process's short-date format (yyyy-MM-dd) with a drop-down
// calendar. Dates are typed as people write them: 2007-07-01, 2007/7/1, 2007.07.01 or
// 20070701. A typed text that is no date is refused when the box is left, with a message
// naming the field, and the date shown before comes back. Tab and Enter leave the box
// instead of stepping through year, month and day.
class DateBox : public QDateEdit {
    Q_OBJECT
public:
    explicit DateBox(QWidget* parent = nullptr);

    // The picked date as stored text, yyyymmdd; empty for an empty box.
    QString storedText() const;

    // The field the messages name, for example "出生日期".
    void setFieldName(const QString& name) { fieldName_ = name; }
    QString fieldName() const { return fieldName_; }

    // Whether the box may be left empty (a grid cell without a date); an empty box holds
    // the minimum date and shows no text.
    void setAllowEmpty(bool allow);
    bool isEmpty() const;

    // The text as typed so far, and a text put there as if typed.
    QString typedText() const;
    void setTypedText(const QString& text);

    // Takes what was typed: true when it is a date (or the box is empty and may be);
    // otherwise tells the user, naming the field, shows the previous date again and
    // returns false.
    bool acceptTyped();
    // Takes what was typed into the date box of the window that has the focus, if any, as
    // leaving it would; false when that text was refused. Saves call it first, so a date
    // typed just before Ctrl+S or a click on 保存 is stored.
    static bool acceptTypedIn(const QWidget* window);

    // The date a typed text stands for; an invalid date when it stands for none.
    static QDate fromTyped(const QString& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    QValidator::State validate(QString& text, int& pos) const override;
    void fixup(QString& text) const override;
    QDateTime dateTimeFromText(const QString& text) const override;
    QString textFromDateTime(const QDateTime& dateTime) const override;

private:
    QString fieldName_;
    bool allowEmpty_ = false;
};
