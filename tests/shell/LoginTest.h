/*
 * QtTest runs these private slots as test functions in declaration order. Each slot ending in
 * _data fills the data table that the slot of the same name without the suffix fetches row by row.
 */
#pragma once

#include <QObject>

class LoginTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void yearSelection_data();
    void yearSelection();
    void cancelStoresYearAndEnds();
    void enterReachesOk();
    void arrowsChangeTheYearWhereverTheFocusIs_data();
    void arrowsChangeTheYearWhereverTheFocusIs();
    void kindChoiceShowsTheServerFields();
    void serverFieldsRefused_data();
    void serverFieldsRefused();
    void serverLoginRememberedWithoutItsPassword();
    void refusalTextsClassified_data();
    void refusalTextsClassified();
    void loginOnTheTestServer();
};
