#include "ProgressWindow.h"

#include <QApplication>
#include <QProgressBar>
#include <QProgressDialog>

ProgressWindow::ProgressWindow(QWidget* owner, const QString& label)
    : dialog_(new QProgressDialog(label, QStringLiteral("取消"), 0, 0, owner)) {
    dialog_->setObjectName(QStringLiteral("progress"));
    dialog_->setWindowTitle(QStringLiteral("提示信息"));
    dialog_->setWindowModality(Qt::WindowModal);
    dialog_->setMinimumDuration(500);
    dialog_->setAutoReset(false);
    dialog_->setAutoClose(false);
    // The bar shows the count done of the total, in the operation's own steps.
    auto* bar = new QProgressBar(dialog_);
    bar->setFormat(QStringLiteral("%v/%m"));
    bar->setAlignment(Qt::AlignCenter);
    dialog_->setBar(bar);
}

ProgressWindow::~ProgressWindow() {
    delete dialog_;
}

bool ProgressWindow::step(qint64 done, qint64 total) {
    // The bar counts in int; very large totals are scaled to fit.
    const qint64 scale = total > 1'000'000 ? total / 1'000'000 + 1 : 1;
    dialog_->setMaximum(int(total / scale));
    dialog_->setValue(int(done / scale));
    QApplication::processEvents();
    return !dialog_->wasCanceled();
}

bool ProgressWindow::cancelled() const {
    return dialog_->wasCanceled();
}

std::function<bool(qint64, qint64)> ProgressWindow::reporter() {
    return [this](qint64 done, qint64 total) { return step(done, total); };
}
