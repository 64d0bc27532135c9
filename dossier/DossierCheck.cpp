// The completeness report of the shown applicant and the way from a missing item to the
// window and page where it is entered.

#include "frmgrzl.h"

#include "BusyCursor.h"
#include "DatabaseError.h"
#include "OperationProgress.h"
#include "Prompter.h"
#include "SystemInfo.h"
#include "frmcomplete.h"

#include <QApplication>
#include <QEvent>
#include <QTabWidget>
#include <memory>

using namespace DossierCompleteness;

namespace {

// While it lives, turns the page control ("rzpg") of the next window that the owner opens
// to the given page as that window is shown, so the window opens on the page.
class PageOnOpen : public QObject {
public:
    PageOnOpen(QWidget* owner, int page) : owner_(owner), page_(page) {
        qApp->installEventFilter(this);
    }
    ~PageOnOpen() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* window = qobject_cast<QWidget*>(watched);
        if (!done_ && event->type() == QEvent::Show && window && window->isWindow() &&
            window->parentWidget() == owner_) {
            if (auto* pages = window->findChild<QTabWidget*>(QStringLiteral("rzpg"))) {
                pages->setCurrentIndex(page_);
                done_ = true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget* owner_;
    int page_;
    bool done_ = false;
};

} // namespace

void Tfrm_grzl::c_tolcheckClick() {
    // The report reads the stored dossier; a new one has nothing stored yet.
    if (SaveMode != 1 || CurrentId.isEmpty()) {
        AskBox(QStringLiteral("先保存基本资料，才能检查资料的完整性"), QStringLiteral("提示信息"),
               BoxFlags::IconInformation);
        return;
    }
    QList<ApplicantReport> reports;
    try {
        BusyCursor busy;
        reports = CheckApplicants({CurrentId}, LoginYear);
    } catch (const OperationCancelled&) {
        return;
    } catch (const DatabaseError& error) {
        AskBox(QStringLiteral("完整性检查失败!\n") + error.message(), QStringLiteral("提示信息"),
               BoxFlags::Ok);
        return;
    }
    std::optional<Item> chosen;
    {
        const auto report = std::make_unique<Tfrm_complete>(reports, true, this);
        report->exec();
        chosen = report->chosenItem();
    }
    if (chosen)
        goToMissing(chosen->place);
}

void Tfrm_grzl::goToMissing(const Place& place) {
    switch (place.window) {
    case Window::Dossier:
        if (auto* control = findChild<QWidget*>(place.control))
            control->setFocus(Qt::OtherFocusReason);
        break;
    case Window::Recommendation:
        sbut3Click();
        break;
    case Window::AccountingCase:
        sbut5Click();
        break;
    case Window::UnitIntro:
        sbut2Click();
        break;
    case Window::Summary:
        openSheetAtPage(WindowModes::Summary, QStringLiteral("Tfrm_single"), place.page);
        break;
    case Window::Evaluation:
        openSheetAtPage(WindowModes::Evaluation, QStringLiteral("Tfrm_ps"), place.page);
        break;
    }
}

bool Tfrm_grzl::goToApplicantItem(const QString& id, const Place& place) {
    if (id != CurrentId) {
        if (ApplicantList.IsEmpty() || !confirmLeave())
            return false;
        const auto shown = ApplicantList.GetBookmark();
        ApplicantList.First();
        while (!ApplicantList.Eof() &&
               ApplicantList.FieldByName(QStringLiteral("f_id")).AsString() != id)
            ApplicantList.Next();
        if (ApplicantList.Eof()) {
            ApplicantList.GotoBookmark(shown);
            return false;
        }
        ShowApplicant();
    }
    goToMissing(place);
    return true;
}

void Tfrm_grzl::openSheetAtPage(quint8 mode, const QString& window, int page) {
    const PageOnOpen turn(this, page);
    openSheet(mode, window);
}
