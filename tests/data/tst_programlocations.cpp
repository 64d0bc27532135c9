// Where a started program finds its own files and keeps its database: a writable program
// folder keeps it beside the program, an installed or read-only one in the user's data
// folder, where the first start creates it.

#include "DatabaseError.h"
#include "DatabaseSchema.h"
#include "ProgramLocations.h"
#include "TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The folders of one start: a program folder as the build assembles it (or a bin folder
// beside an installed data folder), and the user's data folder, not created yet.
struct Layout {
    QTemporaryDir root;
    QString path(const QString& relative) const { return root.filePath(relative); }
    void makeFolder(const QString& relative) const { QVERIFY(QDir().mkpath(path(relative))); }
    void makeFile(const QString& relative) const {
        QFile file(path(relative));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    ProgramLocations locate(const QString& executable) const {
        return LocateProgram(path(executable), path(u"share/tessarine"_s), path(u"user"_s));
    }
};

// True when a folder whose write permissions are taken away is still writable, as it is for
// the superuser.
bool permissionsIgnored(const QString& folder) {
    return QFileInfo(folder).isWritable();
}

} // namespace

class TestProgramLocations : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void locate_data();
    void locate();
    void readOnlyProgramFolderUsesUserFolder();
    void firstStartCreatesUserDatabase();
    void failedFirstStartLeavesNothing();
    void programFolderDatabaseNeverCreated();
};

void TestProgramLocations::locate_data() {
    QTest::addColumn<QStringList>("folders");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("executable");
    QTest::addColumn<QString>("programFolder");
    QTest::addColumn<bool>("perUser");

    QTest::newRow("build program folder with its database")
        << QStringList{u"app/ModeData"_s, u"app/database"_s, u"share/tessarine/ModeData"_s}
        << QStringList{u"app/database/ledgerev.mdb"_s} << u"app"_s << u"app/"_s << false;
    QTest::newRow("program folder without a database yet, templates in lower case")
        << QStringList{u"app/modedata"_s} << QStringList{} << u"app"_s << u"app/"_s << false;
    QTest::newRow("installed: bin beside share")
        << QStringList{u"bin"_s, u"share/tessarine/ModeData"_s} << QStringList{u"bin/tessarine"_s}
        << u"bin"_s << u"share/tessarine/"_s << true;
    QTest::newRow("installed, a database folder beside the executable is not the program's")
        << QStringList{u"bin/database"_s, u"share/tessarine/ModeData"_s}
        << QStringList{u"bin/database/ledgerev.mdb"_s} << u"bin"_s << u"share/tessarine/"_s << true;
    QTest::newRow("program folder where the database folder cannot be made")
        << QStringList{u"app/ModeData"_s} << QStringList{u"app/database"_s} << u"app"_s << u"app/"_s
        << true;
    QTest::newRow("program folder whose database is a folder")
        << QStringList{u"app/ModeData"_s, u"app/database/ledgerev.mdb"_s} << QStringList{}
        << u"app"_s << u"app/"_s << true;
}

void TestProgramLocations::locate() {
    QFETCH(QStringList, folders);
    QFETCH(QStringList, files);
    QFETCH(QString, executable);
    QFETCH(QString, programFolder);
    QFETCH(bool, perUser);
    Layout layout;
    for (const QString& folder : folders)
        layout.makeFolder(folder);
    for (const QString& file : files)
        layout.makeFile(file);

    const ProgramLocations found = layout.locate(executable);
    QCOMPARE(found.programFolder, layout.path(programFolder));
    QCOMPARE(found.perUser, perUser);
    QCOMPARE(found.databaseFile, perUser ? layout.path(u"user/database/ledgerev.mdb"_s)
                                         : layout.path(u"app/database/ledgerev.mdb"_s));
}

void TestProgramLocations::readOnlyProgramFolderUsesUserFolder() {
    Layout layout;
    layout.makeFolder(u"app/ModeData"_s);
    layout.makeFolder(u"app/database"_s);
    layout.makeFile(u"app/database/ledgerev.mdb"_s);
    const QFile::Permissions readOnly = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup |
                                        QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
    QVERIFY(QFile::setPermissions(layout.path(u"app/database/ledgerev.mdb"_s),
                                  QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    QVERIFY(QFile::setPermissions(layout.path(u"app/database"_s), readOnly));
    QVERIFY(QFile::setPermissions(layout.path(u"app"_s), readOnly));
    const auto restore = qScopeGuard([&] {
        for (const QString& folder : {u"app"_s, u"app/database"_s})
            QFile::setPermissions(layout.path(folder), readOnly | QFile::WriteOwner);
    });
    if (permissionsIgnored(layout.path(u"app"_s)))
        QSKIP("this user may write any folder");

    const ProgramLocations found = layout.locate(u"app"_s);
    QCOMPARE(found.programFolder, layout.path(u"app/"_s));
    QVERIFY(found.perUser);
    QCOMPARE(found.databaseFile, layout.path(u"user/database/ledgerev.mdb"_s));
}

void TestProgramLocations::firstStartCreatesUserDatabase() {
    Layout layout;
    layout.makeFolder(u"bin"_s);
    const QString templateFile = layout.path(u"share/tessarine/ModeData/modedb.mdb"_s);
    CreateDatabaseFile(templateFile, DatabaseContent::TablesOnly);
    // An installed template is read-only; the user's copy must take the dossiers.
    QVERIFY(QFile::setPermissions(templateFile,
                                  QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    const ProgramLocations found = layout.locate(u"bin"_s);

    PrepareDatabase(found);
    QVERIFY(QFile::permissions(found.databaseFile) & QFile::WriteOwner);
    {
        DirectDatabase created(found.databaseFile);
        QVERIFY(created.isOpen());
        QVERIFY(created.count(u"t_area"_s) > 0);
        QVERIFY(created.count(u"t_pgtj"_s) >= 6);
        QCOMPARE(created.count(u"t_grzl"_s), 0);
        QVERIFY(created.exec(u"insert into t_grzl(f_id,f_name) values('A','用户的档案')"_s));
    }
    {
        DirectDatabase installed(templateFile);
        QCOMPARE(installed.count(u"t_area"_s), 0);
    }
    QCOMPARE(QDir(layout.path(u"user/database"_s)).entryList(QDir::Files),
             QStringList{u"ledgerev.mdb"_s});

    // The next start finds the user's database and keeps it as it is.
    PrepareDatabase(layout.locate(u"bin"_s));
    DirectDatabase again(found.databaseFile);
    QCOMPARE(again.count(u"t_grzl"_s), 1);
}

void TestProgramLocations::failedFirstStartLeavesNothing() {
    // No template at all, and a template that is no database.
    for (const bool withTemplate : {false, true}) {
        Layout layout;
        layout.makeFolder(u"bin"_s);
        layout.makeFolder(u"share/tessarine/ModeData"_s);
        if (withTemplate) {
            QFile file(layout.path(u"share/tessarine/ModeData/modedb.mdb"_s));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("not a database, but long enough to be read as one and refused");
        }
        const ProgramLocations found = layout.locate(u"bin"_s);
        QVERIFY_THROWS_EXCEPTION(DatabaseError, PrepareDatabase(found));
        QVERIFY(QDir(layout.path(u"user/database"_s))
                    .entryList(QDir::NoDotAndDotDot | QDir::AllEntries)
                    .isEmpty());
    }
}

void TestProgramLocations::programFolderDatabaseNeverCreated() {
    // A program folder without its database is a damaged one; no empty database is put
    // there behind the user's back.
    Layout layout;
    layout.makeFolder(u"app/ModeData"_s);
    CreateDatabaseFile(layout.path(u"app/ModeData/modedb.mdb"_s), DatabaseContent::TablesOnly);
    const ProgramLocations found = layout.locate(u"app"_s);
    QVERIFY(!found.perUser);
    PrepareDatabase(found);
    QVERIFY(!QFileInfo::exists(found.databaseFile));
}

QTEST_GUILESS_MAIN(TestProgramLocations)
#include "tst_programlocations.moc"
