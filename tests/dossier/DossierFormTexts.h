#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <utility>

// The texts of the dossier's edit boxes, by object name, for a dossier that passes the
// admission rules together with ValidDossierDates, a graduation date and a representative work.
inline QList<std::pair<const char*, QString>> ValidDossierTexts(const QString& name,
                                                                const QString& card) {
    return {{"edtname", name},
            {"edtcard", card},
            {"edtworkdw", QStringLiteral("福建省某公司")},
            {"edtpostalcode", QStringLiteral("350001")},
            {"edtaddress", QStringLiteral("福州市鼓楼区")},
            {"edttelephone", QStringLiteral("0591-8888888")},
            {"edthandset", QStringLiteral("13900000000")},
            {"edtzccode", QStringLiteral("ZC-001")},
            {"edtNowBus", QStringLiteral("财务经理")},
            {"edtresult", QStringLiteral("61.50")},
            {"edtKSHGZH", QStringLiteral("AB0512345")},
            {"edtkjhao", QStringLiteral("KJ-001")}};
}

// The dossier's date boxes, by object name, that such a dossier needs besides the card's
// birth date.
inline QList<std::pair<const char*, QDate>> ValidDossierDates() {
    return {{"dtpzctime", QDate(2000, 1, 1)},
            {"dtpworktime", QDate(1996, 7, 1)},
            {"dtpbustime", QDate(2010, 3, 1)},
            {"dtpkjtime", QDate(1996, 7, 1)}};
}
