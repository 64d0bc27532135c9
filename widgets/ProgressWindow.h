#pragma once

#include <QString>
#include <functional>

class QProgressDialog;
class QWidget;

// The progress of a long operation on the interface thread: a window over the owner with the
// count done of the total and the button "取消", shown only when the operation lasts longer
// than a moment. The operation reports through step() (or the function from reporter()),
// which keeps the window responsive and answers false once the user has pressed "取消".
class ProgressWindow {
public:
    ProgressWindow(QWidget* owner, const QString& label);
    ~ProgressWindow();
    ProgressWindow(const ProgressWindow&) = delete;
    ProgressWindow& operator=(const ProgressWindow&) = delete;

    bool step(qint64 done, qint64 total);
    bool cancelled() const;
    std::function<bool(qint64, qint64)> reporter();

private:
    QProgressDialog* dialog_;
};
