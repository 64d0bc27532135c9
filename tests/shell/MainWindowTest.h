/*
 * QtTest runs these private slots as tests; each slot ending in _data fills the rows its
 * like-named slot fetches.
 */
#pragma once

#include <QObject>

class MainWindowTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void startUpState();
    void databaseOutsideTheProgramFolder();
    void dashboardLayout_data();
    void dashboardLayout();
    void commands_data();
    void commands();
    void menuCommandsReachedByTheUser_data();
    void menuCommandsReachedByTheUser();
    void exitCommandEndsTheProgram();
    void loginOnFirstActivationShowsYear();
};
