#pragma once

#include <QLineEdit>

// An edit for amounts: accepts only digits, at most the given number of decimals after a
// single point and, when allowed, a leading minus (see FilterNumericKey). Typing over a
// selection replaces it. A number is shown with all its decimals (66.5 shows as 66.50)
// when it is set and when the user leaves the edit; an empty text stays empty.
class NumericEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit NumericEdit(int decimals, bool allowMinus, QWidget* parent = nullptr);

    // Shows a stored amount with the edit's decimals.
    void setAmountText(const QString& text);
    // The text with the edit's decimals, as it is shown once the user has left the edit.
    QString amountText() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    int decimals_;
    bool allowMinus_;
};
