/*
 * Implements the prompter with modal widgets parented to whichever window is active at call time.
 * Message boxes turn the flag nibbles into an icon and buttons, then map the pressed button back
 * to a BoxAnswer. The three file dialogs share startFolder and remember, so lastFolder_ carries
 * one choice into the next dialog. progress hands out a ProgressWindow that an operation drives
 * through setStep and polls through cancelRequested.
 */
#include "WidgetPrompter.h"

#include "OperationProgress.h"
#include "SystemInfo.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QGridLayout>
#include <QInputDialog>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QSpacerItem>
#include <QStandardPaths>

int WidgetPrompter::messageBox(const QString& text, const QString& caption, int flags) {
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(caption);
    box.setText(text);
    // The high nibble picks the icon and the low nibble the buttons, so IconQuestion with YesNo
    // shows a question mark with Yes and No. A value matching no case gives no icon and a lone OK.
    switch (flags & 0xF0) {
    case BoxFlags::IconError:
        box.setIcon(QMessageBox::Critical);
        break;
    case BoxFlags::IconQuestion:
        box.setIcon(QMessageBox::Question);
        break;
    case BoxFlags::IconWarning:
        box.setIcon(QMessageBox::Warning);
        break;
    case BoxFlags::IconInformation:
        box.setIcon(QMessageBox::Information);
        break;
    default:
        break;
    }
    switch (flags & 0x0F) {
    case BoxFlags::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    case BoxFlags::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    default:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    }
    // Labels go only on the buttons the box holds; button() returns null for the others.
    if (auto* yes = box.button(QMessageBox::Yes))
        yes->setText(QStringLiteral("是(&Y)"));
    if (auto* no = box.button(QMessageBox::No))
        no->setText(QStringLiteral("否(&N)"));
    if (auto* cancel = box.button(QMessageBox::Cancel))
        cancel->setText(QStringLiteral("取消"));
    if (auto* ok = box.button(QMessageBox::Ok))
        ok->setText(QStringLiteral("确定"));
    // A box is at least as wide as its caption with the title bar's buttons, so the
    // caption is never cut off.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
        // The width is a quarter more than the caption's text width, plus 120 pixels for the title
        // bar's buttons: a 200-pixel caption gives 370. The spacer fills a new last row across
        // every column.
        const int width = box.fontMetrics().horizontalAdvance(caption) * 5 / 4 + 120;
        grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                      grid->rowCount(), 0, 1, grid->columnCount());
    }
    // Any result other than Yes, No or Cancel counts as Ok.
    switch (box.exec()) {
    case QMessageBox::Yes:
        return BoxAnswer::Yes;
    case QMessageBox::No:
        return BoxAnswer::No;
    case QMessageBox::Cancel:
        return BoxAnswer::Cancel;
    default:
        return BoxAnswer::Ok;
    }
}

QString WidgetPrompter::startFolder(const QString& given) const {
    // The last chosen folder wins only while it still exists; a deleted one falls through to the
    // given folder.
    if (!lastFolder_.isEmpty() && QFileInfo(lastFolder_).isDir())
        return lastFolder_;
    // The program's own folder holds no files of the user's.
    const QString folder = QDir::cleanPath(given);
    // cleanPath normalises the given path before the checks. An empty path, a missing folder or
    // the program's own folder falls through to the documents folder, or to home when documents
    // does not exist.
    if (!given.isEmpty() && QFileInfo(folder).isDir() && QDir(folder) != QDir(SystemInfo.AppPath))
        return folder;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

QString WidgetPrompter::remember(const QString& chosen, bool isFolder) {
    // A cancelled dialog returns empty text, which leaves lastFolder_ as it was. For a file the
    // folder is kept, so D:/data/a.xls keeps D:/data.
    if (!chosen.isEmpty())
        lastFolder_ = isFolder ? chosen : QFileInfo(chosen).absolutePath();
    return chosen;
}

QString WidgetPrompter::openFileName(const QString& caption, const QString& folder,
                                     const QString& filter) {
    return remember(QFileDialog::getOpenFileName(QApplication::activeWindow(), caption,
                                                 startFolder(folder), filter),
                    false);
}

QString WidgetPrompter::saveFileName(const QString& caption, const QString& fileName,
                                     const QString& filter, QString* selectedFilter) {
    const QFileInfo given(fileName);
    // Only an absolute fileName lends its folder. A bare name like report.xls starts in the usual
    // start folder with that name proposed, such as Documents/report.xls.
    const QString folder = startFolder(given.isAbsolute() ? given.absolutePath() : QString());
    const QString start =
        given.fileName().isEmpty() ? folder : folder + QLatin1Char('/') + given.fileName();
    return remember(QFileDialog::getSaveFileName(QApplication::activeWindow(), caption, start,
                                                 filter, selectedFilter),
                    false);
}

QString WidgetPrompter::folderName(const QString& caption, const QString& folder) {
    return remember(QFileDialog::getExistingDirectory(QApplication::activeWindow(), caption,
                                                      startFolder(folder)),
                    true);
}

std::optional<QFont> WidgetPrompter::font(const QFont& initial) {
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, initial, QApplication::activeWindow());
    // nullopt on cancel, so a caller can tell a cancel apart from keeping the initial font.
    return ok ? std::optional<QFont>(chosen) : std::nullopt;
}

std::optional<int> WidgetPrompter::number(const QString& caption, const QString& label, int value,
                                          int minimum, int maximum) {
    QInputDialog dialog(QApplication::activeWindow());
    dialog.setWindowTitle(caption);
    dialog.setLabelText(label);
    dialog.setInputMode(QInputDialog::IntInput);
    dialog.setIntRange(minimum, maximum);
    dialog.setIntValue(value);
    dialog.setOkButtonText(QStringLiteral("确定"));
    dialog.setCancelButtonText(QStringLiteral("取消"));
    // The spin box holds the value within minimum and maximum; cancelling gives nullopt.
    return dialog.exec() == QDialog::Accepted ? std::optional<int>(dialog.intValue())
                                              : std::nullopt;
}

namespace {

// A progress window over the active window that blocks the other windows while it is up;
// it appears only when the operation lasts long enough to be noticed. Until it is up the
// user's input waits, so a second click cannot start anything while the operation runs.
class ProgressWindow : public ProgressView {
public:
    // The range starts at 0 to 1 until the first step. With auto reset and auto close off,
    // reaching the maximum neither hides the window nor clears wasCanceled. The minimum duration
    // matches ShowAfterMs, so the dialog's own timing agrees with showWhenDue.
    explicit ProgressWindow(const QString& caption) : dialog_(QApplication::activeWindow()) {
        dialog_.setObjectName(QStringLiteral("frm_progress"));
        dialog_.setWindowTitle(caption);
        dialog_.setWindowModality(Qt::ApplicationModal);
        auto* cancel = new QPushButton(QStringLiteral("取消"), &dialog_);
        cancel->setObjectName(QStringLiteral("butcancel"));
        dialog_.setCancelButton(cancel);
        dialog_.setRange(0, 1);
        dialog_.setAutoReset(false);
        dialog_.setAutoClose(false);
        dialog_.setMinimumDuration(ShowAfterMs);
        dialog_.setMinimumWidth(360);
        dialog_.setValue(0);
        // shown_ counts from construction the delay before the window may appear.
        shown_.start();
    }
    // Pops only the override cursor this window pushed, keeping the application's cursor stack
    // balanced.
    ~ProgressWindow() override {
        if (arrowShown_)
            QApplication::restoreOverrideCursor();
    }
    ProgressWindow(const ProgressWindow&) = delete;
    ProgressWindow& operator=(const ProgressWindow&) = delete;

    void setStep(qint64 done, qint64 total, const QString& text) override {
        // A cancelled window stays away while the operation ends.
        if (dialog_.wasCanceled())
            return;
        // A zero total would give an empty range, so the maximum is at least 1. done is clamped to
        // total, so 7 of 5 shows as 5 of 5.
        dialog_.setMaximum(int(std::max<qint64>(total, 1)));
        dialog_.setValue(int(std::min(done, total)));
        dialog_.setLabelText(text);
        showWhenDue();
    }

    bool cancelRequested() override {
        showWhenDue();
        // While the window is hidden, user input stays queued and is not handled, so clicks wait
        // until the window can take them. Once it is visible, all events run so the cancel button
        // responds.
        QApplication::processEvents(dialog_.isVisible() ? QEventLoop::AllEvents
                                                        : QEventLoop::ExcludeUserInputEvents);
        return dialog_.wasCanceled();
    }

private:
    static constexpr int ShowAfterMs = 300;

    // The busy cursor of the caller gives way to the arrow while the window is up, so the
    // cancel button looks like one.
    void showWhenDue() {
        // A cancelled window is never shown again, and it is never shown before ShowAfterMs has
        // passed.
        if (!dialog_.isVisible() && !dialog_.wasCanceled() && shown_.elapsed() >= ShowAfterMs)
            dialog_.show();
        if (dialog_.isVisible() && !arrowShown_) {
            QApplication::setOverrideCursor(Qt::ArrowCursor);
            arrowShown_ = true;
        }
    }

    QProgressDialog dialog_;
    QElapsedTimer shown_;
    bool arrowShown_ = false;
};

} // namespace

std::unique_ptr<ProgressView> WidgetPrompter::progress(const QString& caption) {
    // Each call builds a fresh window whose delay starts now. The caller owns it, and destroying
    // it closes the dialog and restores the cursor.
    return std::make_unique<ProgressWindow>(caption);
}
