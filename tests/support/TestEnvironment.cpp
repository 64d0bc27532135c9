/*
 * Sets up a sandbox for one test. QSettings user scope, native and ini, is redirected into a
 * settings folder under folder_. A program folder is created there and SystemInfo is initialised
 * from it. The session globals (login year, current id, work, window mode and unit-introduction
 * handover) are reset. The object installs its prompter and a termination handler that counts
 * requests, and removes both when destroyed.
 */
#include "TestEnvironment.h"

#include "SystemInfo.h"
#include "Termination.h"

#include <QDir>
#include <QSettings>

TestEnvironment::TestEnvironment() {
    const QString settingsFolder = folder_.filePath(QStringLiteral("settings"));
    QDir().mkpath(settingsFolder);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsFolder);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsFolder);
    QDir().mkpath(folder_.filePath(QStringLiteral("program")));
    InitSystemInfo(folder_.filePath(QStringLiteral("program")));
    LoginYear.clear();
    CurrentId.clear();
    CurrentWorkIndex.clear();
    CurrentWorkKind.clear();
    WindowMode = WindowModes::Dossier;
    UnitIntroHandover = {};
    SetPrompter(&prompter);
    // The handler captures this, which is why the destructor clears it before the object goes.
    SetTerminationHandler([this] { ++terminationRequests; });
}

TestEnvironment::~TestEnvironment() {
    SetTerminationHandler(nullptr);
    SetPrompter(nullptr);
}

QString TestEnvironment::programFolder() const {
    return SystemInfo.AppPath;
}

QString TestEnvironment::sourceDir() {
    return qEnvironmentVariable("LEDGEREV_SOURCE_DIR");
}

QString TestEnvironment::appDir() {
    return qEnvironmentVariable("LEDGEREV_APP_DIR");
}
