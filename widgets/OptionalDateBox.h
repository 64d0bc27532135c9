#pragma once

#include "DateBox.h"

// A date box that may also hold no date: it then shows nothing. It starts empty; picking a
// date from the calendar or typing one fills it, and Delete or Backspace over the whole
// text empties it again.
class OptionalDateBox : public DateBox {
    Q_OBJECT
public:
    explicit OptionalDateBox(QWidget* parent = nullptr);

    bool isEmpty() const;
    void setEmpty();
    // The date as stored text, yyyymmdd; the given text when the box is empty.
    QString storedText(const QString& whenEmpty = QString()) const;
    // Shows a stored date. A date nobody entered ("", "00000000") leaves the box empty, so
    // that no made-up date is stored or printed on a signed form; so does a stored text
    // that is no date.
    void setStoredText(const QString& stored);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
