// Moving between the applicants of the year, the find window and deletion.

#include "frmgrzl.h"

#include "ApplicantRemoval.h"
#include "Prompter.h"
#include "SystemInfo.h"
#include "UiFont.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// Deletion runs only when SaveMode is 1 and an applicant is loaded. The name and card in the
// question come from the current row of ApplicantList.
void Tfrm_grzl::c_toldelClick() {
    if (SaveMode != 1 || CurrentId.isEmpty())
        return;
    // The whole dossier goes with every sheet of the applicant: ask once, naming whom.
    const QString name = ApplicantList.FieldByName(QStringLiteral("f_name")).AsString().trimmed();
    const QString card = ApplicantList.FieldByName(QStringLiteral("f_cardid")).AsString().trimmed();
    if (AskBox(QStringLiteral("确实要删除“%1”（身份证号 %2）的全部资料吗？删除后不能恢复。")
                   .arg(name, card),
               QStringLiteral("提示信息"), BoxFlags::YesNo) != BoxAnswer::Yes)
        return;
    // A failed removal shows the failure text and leaves the list and navigation as they were.
    if (QString failure; !RemoveApplicant(CurrentId, &failure)) {
        AskBox(QStringLiteral("资料没有删除：") + failure, QStringLiteral("提示信息"),
               BoxFlags::Ok);
        return;
    }
    // When the list is left empty, navigation goes to state 1, the same state MoveRecord sets for
    // an empty list.
    SyncListRow(2);
    if (ApplicantList.IsEmpty())
        SetNavState(1);
}

void Tfrm_grzl::c_tolMLClick() {
    MoveRecord(1);
}

void Tfrm_grzl::c_tolLClick() {
    MoveRecord(2);
}

void Tfrm_grzl::c_tolRClick() {
    MoveRecord(3);
}

void Tfrm_grzl::c_tolMRClick() {
    MoveRecord(4);
}

// how 1 moves to the first row, 2 to the previous, 3 to the next, and any other value to the last.
// The states set are 2 on the first row, 3 in between and 4 on the last. confirmLeave runs before
// the cursor moves, and a refusal leaves the position unchanged.
void Tfrm_grzl::MoveRecord(int how) {
    if (ApplicantList.IsEmpty()) {
        SetNavState(1);
        return;
    }
    if (!confirmLeave())
        return;
    int state = 2;
    switch (how) {
    case 1:
        ApplicantList.First();
        state = 2;
        break;
    case 2:
        // Moving prior from the first row sets Bof, so the cursor returns to First with state 2.
        // For example, Prior from row 2 reaches row 1, where RecNo 1 also gives state 2.
        if (!ApplicantList.Bof())
            ApplicantList.Prior();
        if (ApplicantList.Bof()) {
            ApplicantList.First();
            state = 2;
        } else {
            state = ApplicantList.RecNo() != 1 ? 3 : 2;
        }
        break;
    case 3:
        if (!ApplicantList.Eof())
            ApplicantList.Next();
        if (ApplicantList.Eof()) {
            ApplicantList.Last();
            state = 4;
        } else {
            // For example, with 5 rows, Next from row 4 reaches row 5, where RecNo equals
            // RecordCount, so the state is 4.
            state = ApplicantList.RecNo() == ApplicantList.RecordCount() ? 4 : 3;
        }
        break;
    default:
        ApplicantList.Last();
        state = 4;
        break;
    }
    SetNavState(state);
    ShowApplicant();
}

void Tfrm_grzl::c_tolfindClick() {
    // The window is built on first use and kept in findWindow_; panfindform is reparented into it,
    // and the window is fixed to the panel's size plus a margin.
    if (!findWindow_) {
        findWindow_ =
            new QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                     Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                                     Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
        findWindow_->setObjectName(QStringLiteral("frm_find"));
        findWindow_->setFont(font());
        auto* layout = new QVBoxLayout(findWindow_);
        layout->setContentsMargins(0, 0, 0, 0);
        panfindform->setParent(findWindow_);
        panfindform->move(0, 0);
        layout->addWidget(panfindform);
        panfindform->setVisible(true);
        findWindow_->setFixedSize(panfindform->width() + 8, panfindform->height() + 27);
    }
    findWindow_->setWindowTitle(QStringLiteral("个人资料查找"));
    // exec blocks until butexitClick closes the modal window.
    findWindow_->exec();
}

void Tfrm_grzl::butokClick() {
    FindApplicant();
}

void Tfrm_grzl::butexitClick() {
    if (findWindow_)
        findWindow_->close();
}

void Tfrm_grzl::rdbutnameClick() {
    edtfindname->setEnabled(true);
    edtfindcard->setEnabled(false);
}

void Tfrm_grzl::rdbutcardClick() {
    edtfindname->setEnabled(false);
    edtfindcard->setEnabled(true);
}

// Scans ApplicantList from the first row. By name, it stops at the first trimmed f_name that
// contains the text; by card, at the first trimmed f_cardid that starts with it. Both tests are
// case-sensitive. Empty text or no match puts the cursor back where it was.
void Tfrm_grzl::FindApplicant() {
    if (ApplicantList.IsEmpty())
        return;
    const auto remembered = ApplicantList.GetBookmark();
    const bool byName = rdbutname->isChecked();
    const QString wanted = (byName ? edtfindname : edtfindcard)->text().trimmed();
    if (!wanted.isEmpty()) {
        for (ApplicantList.First(); !ApplicantList.Eof(); ApplicantList.Next()) {
            const bool match = byName ? ApplicantList.FieldByName(QStringLiteral("f_name"))
                                            .AsString()
                                            .trimmed()
                                            .contains(wanted)
                                      : ApplicantList.FieldByName(QStringLiteral("f_cardid"))
                                            .AsString()
                                            .trimmed()
                                            .startsWith(wanted);
            if (match) {
                // A save on leaving belongs to the row shown until now.
                const auto found = ApplicantList.GetBookmark();
                // The old row is made current again for confirmLeave; a refusal returns with that
                // row still current.
                ApplicantList.GotoBookmark(remembered);
                if (!confirmLeave())
                    return;
                ApplicantList.GotoBookmark(found);
                ShowApplicant();
                return;
            }
        }
    }
    ApplicantList.GotoBookmark(remembered);
}

// Enter in the name box moves focus to the card box, and Enter in the card box moves it to the OK
// button; returning true consumes the key. Every other event goes to QDialog::eventFilter.
bool Tfrm_grzl::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (watched == edtfindname) {
                edtfindcard->setFocus();
                return true;
            }
            if (watched == edtfindcard) {
                butok->setFocus();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}
