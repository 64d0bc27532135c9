// The submission import: the data window in its import mode, the files it refuses (with
// the local database and the file itself untouched), how the file's applicants stand
// against the local ones, the preview's choices, the merge in one transaction with its
// backup, and the round trip of a complete dossier through export and import.

#include "AdoDbCustom.h"
#include "ApplicantTables.h"
#include "ExportFixture.h"
#include "Helpers.h"
#include "ImportPreview.h"
#include "ModalDriver.h"
#include "OperationProgress.h"
#include "OutsideFile.h"
#include "RecordSetCustom.h"
#include "SubmissionExport.h"
#include "SubmissionImport.h"
#include "SystemInfo.h"
#include "TestDatabase.h"
#include "frmdataoutorin.h"

#include <QCheckBox>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressDialog>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <memory>

using namespace Qt::StringLiterals;
using SubmissionImport::Candidate;
using SubmissionImport::State;

namespace {

const QString Section = u"Accessdataout"_s;
const QString Invalid = u"文件不合法，不能导入!"_s;
const QString Year = u"2005"_s;

QString id(int n) {
    return QStringLiteral("%1").arg(n, 32, 16, QLatin1Char('0')).toUpper();
}

// The order rows were stored in: the file's row identifier, the server's row position.
QString storedOrder(const DirectDatabase& db) {
    return db.onServer() ? u"ctid"_s : u"rowid"_s;
}

// Every row of every table of a database (without a path, the program's own: the local file
// or the server's), table by table in stored order.
QList<QVariantList> contents(const QString& path = QString()) {
    DirectDatabase db(path);
    const QString tables =
        db.onServer() ? u"select table_name from information_schema.tables where "
                        u"table_schema=current_schema() order by table_name"_s
                      : u"select name from sqlite_master where type='table' order by name"_s;
    QList<QVariantList> all;
    for (const QVariantList& table : db.rows(tables)) {
        all.append({table.first()});
        all.append(db.rows(
            u"select * from %1 order by %2"_s.arg(table.first().toString(), storedOrder(db))));
    }
    return all;
}

// The program's database made afresh: a new local file, or the server's emptied and given
// the tables again.
void freshDatabase() {
    if (!TestOnServer())
        QVERIFY(QFile::remove(SystemInfo.DbPath));
    QVERIFY(CreateTestDatabase(DatabaseContent::WithCodeTables));
}

// While it lives the program works on a local file holding a copy of the server's applicant
// rows (every column); the program's database is the server's again afterwards. Files are
// exported from it when the tests run on the server engine, so that the import on the server
// meets exactly the files the export writes.
class LocalCopyOfServer {
public:
    explicit LocalCopyOfServer(const QString& folder)
        : kind_(SystemInfo.DbKind), database_(SystemInfo.DbPath) {
        static int copies = 0;
        const QString path = folder + u"/server-copy-%1.mdb"_s.arg(++copies);
        CreateDatabaseFile(path, DatabaseContent::WithCodeTables);
        AddLocalColumns(path);
        {
            DirectDatabase server;
            DirectDatabase copy(path);
            for (const auto& table : SubmissionExport::CopyLists()) {
                QStringList columns;
                for (const QVariantList& column :
                     copy.rows(u"pragma table_info(%1)"_s.arg(table.name)))
                    columns.append(column.at(1).toString());
                const QString marks = QStringList(columns.size(), u"?"_s).join(u',');
                for (const QVariantList& row :
                     server.rows(u"select %1 from %2"_s.arg(columns.join(u','), table.name)))
                    if (!copy.exec(u"insert into %1 (%2) values (%3)"_s.arg(
                                       table.name, columns.join(u','), marks),
                                   row))
                        qFatal("cannot copy the server's rows");
            }
        }
        SystemInfo.DbKind = TDbKind::Access;
        SystemInfo.DbPath = path;
    }
    QString path() const { return SystemInfo.DbPath; }
    ~LocalCopyOfServer() {
        SystemInfo.DbKind = kind_;
        SystemInfo.DbPath = database_;
    }
    LocalCopyOfServer(const LocalCopyOfServer&) = delete;
    LocalCopyOfServer& operator=(const LocalCopyOfServer&) = delete;

private:
    TDbKind kind_;
    QString database_;
};

// A local copy of the server's rows while it lives, on the server engine only.
std::unique_ptr<LocalCopyOfServer> exportSource(const QString& folder) {
    return TestOnServer() ? std::make_unique<LocalCopyOfServer>(folder) : nullptr;
}

QByteArray fileHash(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    return hash.result();
}

void setCard(DirectDatabase& db, const QString& applicant, const QString& card) {
    QVERIFY(db.exec(u"update t_grzl set f_cardid=? where f_id=?"_s, {card, applicant}));
}

// Exports the applicants from the local database into a submission file; its path.
QString exportFile(ExportFixture& fixture, const QStringList& ids, const QString& firstLine) {
    const auto source = exportSource(fixture.chosenFolder());
    if (!SubmissionExport::ExportSubmission(ids, firstLine, fixture.chosenFolder()))
        qFatal("export failed");
    return fixture.submissionFolder() + u'/' +
           SubmissionExport::SubmissionFileName(firstLine, ids.size()) + u".mdb"_s;
}

// The file of applicants 1 to 4 of the year, and a local database against which they are
// new (1), identical (2), different in their education and basic data (3), and held
// under another identifier with the same card number (4 is local as 5). The local 3 and
// 5 carry photographs.
QString mixedFile(ExportFixture& fixture) {
    const QStringList names = {u"甲"_s, u"乙"_s, u"丙"_s, u"丁"_s};
    DirectDatabase db;
    for (int n = 1; n <= 4; ++n) {
        fixture.addDossier(id(n), Year, names.at(n - 1));
        setCard(db, id(n), u"3501%1"_s.arg(n));
    }
    const QString file = exportFile(fixture, {id(1), id(2), id(3), id(4)}, u"甲(35011)"_s);
    for (const auto& table : SubmissionExport::CopyLists()) {
        db.exec(u"delete from %1 where f_id=?"_s.arg(table.name), {id(1)});
        db.exec(u"update %1 set f_id=? where f_id=?"_s.arg(table.name), {id(5), id(4)});
    }
    db.exec(u"update t_edu set f_specialty='会计学' where f_id=? and f_index=2"_s, {id(3)});
    db.exec(u"update t_grzl set f_telephone='0591-1' where f_id=?"_s, {id(3)});
    db.exec(u"update t_grzlother set f_img=? where f_id in (?,?)"_s,
            {QByteArray("\x89PNG photo\0", 11), id(3), id(5)});
    return file;
}

const Candidate& candidateFor(const QList<Candidate>& candidates, const QString& applicant) {
    for (const Candidate& candidate : candidates) {
        if (candidate.id == applicant)
            return candidate;
    }
    qFatal("no candidate %s", qPrintable(applicant));
}

// One stored value as its kind and its bytes, alike from either engine. On the server engine
// texts are compared as the program stores them there (made valid by ValidText).
QString storedValue(const QString& kind, const QVariant& value, const QByteArray& bytes) {
    if (kind == u"null"_s)
        return kind;
    if (kind == u"integer"_s)
        return kind + u':' + QString::number(value.toLongLong());
    if (kind == u"real"_s)
        return kind + u':' + QString::number(value.toDouble(), 'g', 17);
    if (kind == u"text"_s && TestOnServer())
        return kind + u':' +
               QString::fromLatin1(ValidText(QString::fromUtf8(bytes)).toUtf8().toHex());
    return kind + u':' + QString::fromLatin1(bytes.toHex());
}

// The rows of a table of the copy lists that meet condition, each value as its kind and its
// bytes (see storedValue), so rows compare exactly, across engines too; sorted.
QList<QStringList> storedRows(DirectDatabase& db, const SubmissionExport::CopyTable& table,
                              const QString& condition = QString(),
                              const QVariantList& values = {}) {
    // On the server: each value's type (the driver may give whole numbers as text) and value.
    QStringList columns;
    for (const auto& column : table.columns)
        columns.append(db.onServer() ? u"pg_typeof(%1)::text,%1"_s.arg(column.name)
                                     : u"typeof(%1),%1,cast(%1 as blob)"_s.arg(column.name));
    QList<QStringList> rows;
    for (const QVariantList& row : db.rows(
             u"select %1 from %2 %3"_s.arg(columns.join(u','), table.name, condition), values)) {
        QStringList stored;
        if (!db.onServer()) {
            for (qsizetype c = 0; c < row.size(); c += 3)
                stored.append(
                    storedValue(row.at(c).toString(), row.at(c + 1), row.at(c + 2).toByteArray()));
        } else {
            for (qsizetype c = 0; c < row.size(); c += 2) {
                const QString type = row.at(c).toString();
                const QVariant& value = row.at(c + 1);
                stored.append(value.isNull()                  ? u"null"_s
                              : type == u"bigint"_s           ? storedValue(u"integer"_s, value, {})
                              : type == u"double precision"_s ? storedValue(u"real"_s, value, {})
                              : type == u"bytea"_s
                                  ? storedValue(u"blob"_s, value, value.toByteArray())
                                  : storedValue(u"text"_s, value, value.toString().toUtf8()));
            }
        }
        rows.append(stored);
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

// An applicant's rows of the year in every table of the copy lists (without a path, the
// program's database), table by table (see storedRows).
QList<QStringList> dossierRows(const QString& path, const QString& applicant) {
    DirectDatabase db(path);
    QList<QStringList> all;
    for (const auto& table : SubmissionExport::CopyLists()) {
        all.append(QStringList{table.name});
        all.append(storedRows(db, table, u"where f_id=? and f_year=?"_s, {applicant, Year}));
    }
    return all;
}

// Rejects any modal dialog that comes up while it lives, and counts them; the progress
// dialog of the work is let be.
class ModalGuard {
public:
    ModalGuard() {
        timer_.setInterval(20);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (dialog && !qobject_cast<QProgressDialog*>(dialog)) {
                ++shown;
                dialog->reject();
            }
        });
        timer_.start();
    }
    int shown = 0;

private:
    QTimer timer_;
};

void openImportWindow(std::unique_ptr<Tfrm_dataoutOrin>& window) {
    LoginYear = Year;
    WindowMode = WindowModes::Import;
    window = std::make_unique<Tfrm_dataoutOrin>();
}

void importThroughWindow(Tfrm_dataoutOrin& window, const QString& path) {
    Child<QLineEdit>(&window, u"edtpath"_s)->setText(path);
    QTest::mouseClick(Child<QToolButton>(&window, u"c_dataout"_s), Qt::LeftButton);
}

QTableView* previewGrid(QDialog* dialog) {
    return Child<QTableView>(dialog, u"grdapplicants"_s);
}

} // namespace

class ImportTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void windowSetUp_data();
    void windowSetUp();
    void fileButton();
    void refusedFiles_data();
    void refusedFiles();
    void digestComparesRows_data();
    void digestComparesRows();
    void statesAgainstLocal();
    void mergeTakesOnlyChosen();
    void failureLeavesLocalAsItWas_data();
    void failureLeavesLocalAsItWas();
    void previewChoices();
    void importThroughPreview();
    void roundTripOfCompleteDossier();
    void photographTravelsWithTheChoice();
    void hostileFiles_data();
    void hostileFiles();
    void runawayStatementIsEnded();
    void runawayViewThroughWindow();
    void cancelledMergeWritesNothing_data();
    void cancelledMergeWritesNothing();
    void staleBackupsRemoved();
    void mergeEqualsPlainStatements();
};

void ImportTest::windowSetUp_data() {
    QTest::addColumn<bool>("storedExists");
    QTest::newRow("stored file exists") << true;
    QTest::newRow("stored file gone") << false;
}

// Captions of the import, no list and no tick buttons, a shorter window, the stored file.
void ImportTest::windowSetUp() {
    QFETCH(bool, storedExists);
    ExportFixture fixture;
    fixture.addDossier(id(1), Year, u"甲"_s);
    const QString stored = fixture.templatePath() + (storedExists ? u""_s : u".gone.mdb"_s);
    WriteSetting(SettingsKey, Section, u"Inpath"_s, stored);
    WriteSetting(SettingsKey, Section, u"Outpath"_s, fixture.chosenFolder());
    LoginYear = Year;
    WindowMode = WindowModes::Export;
    Tfrm_dataoutOrin exportWindow;
    std::unique_ptr<Tfrm_dataoutOrin> window;
    openImportWindow(window);
    window->show();

    QCOMPARE(window->windowTitle(), u"数据的导入"_s);
    QCOMPARE(Child<QGroupBox>(window.get(), u"grpdata"_s)->title(), u"数据的导入"_s);
    QCOMPARE(Child<QLabel>(window.get(), u"labdatapath"_s)->text(), u"数据导入文件"_s);
    QCOMPARE(Child<QToolButton>(window.get(), u"c_dataout"_s)->text(), u"导入"_s);
    for (const QString& name : {u"lstname"_s, u"lstid"_s})
        QVERIFY(Child<QListWidget>(window.get(), name)->isHidden());
    for (const QString& name : {u"butallselect"_s, u"butnoall"_s})
        QVERIFY(Child<QPushButton>(window.get(), name)->isHidden());
    QVERIFY(Child<QCheckBox>(window.get(), u"chkphoto"_s)->isHidden());
    QVERIFY2(window->height() < exportWindow.height() - 100,
             qPrintable(u"%1 %2"_s.arg(window->height()).arg(exportWindow.height())));
    QCOMPARE(window->width(), exportWindow.width());
    QCOMPARE(Child<QLineEdit>(window.get(), u"edtpath"_s)->text(),
             storedExists ? stored : QString());
}

// The file button asks for a .mdb file through the dialog seam and remembers it; a
// cancelled dialog changes nothing.
void ImportTest::fileButton() {
    ExportFixture fixture;
    std::unique_ptr<Tfrm_dataoutOrin> window;
    openImportWindow(window);
    auto* path = Child<QLineEdit>(window.get(), u"edtpath"_s);
    auto* button = Child<QToolButton>(window.get(), u"butpath"_s);

    fixture.env.prompter.openFileNames.enqueue(fixture.templatePath());
    QTest::mouseClick(button, Qt::LeftButton);
    const QString chosen = QDir::toNativeSeparators(fixture.templatePath());
    QCOMPARE(path->text(), chosen);
    QCOMPARE(ReadSetting(SettingsKey, Section, u"Inpath"_s, QString()), chosen);

    QTest::mouseClick(button, Qt::LeftButton); // cancelled
    QCOMPARE(path->text(), chosen);
    QCOMPARE(fixture.env.prompter.dialogCaptions.size(), 2);
    QVERIFY(fixture.env.prompter.messages.isEmpty());
}

void ImportTest::refusedFiles_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message"); // the whole message, or its first line
    QTest::addColumn<QString>("reason");  // what the second line says; empty: no second line
    const QString missing = u"该文件%1不存在,不能导入!"_s;
    QTest::newRow("other extension") << u"other extension"_s << Invalid << QString();
    QTest::newRow("path that does not exist") << u"missing"_s << missing << QString();
    QTest::newRow("folder named x.mdb") << u"folder"_s << missing << QString();
    QTest::newRow("empty file") << u"empty"_s << Invalid << u"文件是空的"_s;
    QTest::newRow("text file") << u"text"_s << Invalid << u"不是数据库文件"_s;
    QTest::newRow("random bytes") << u"random"_s << Invalid << u"不是数据库文件"_s;
    QTest::newRow("truncated by a page") << u"short page"_s << Invalid << u"文件不完整"_s;
    QTest::newRow("truncated by a byte") << u"short byte"_s << Invalid << u"文件不完整"_s;
    QTest::newRow("damaged page") << u"damaged"_s << Invalid << u"已损坏"_s;
    QTest::newRow("missing table") << u"no table"_s << Invalid << u"缺少数据表：t_study"_s;
    QTest::newRow("missing column") << u"no column"_s << Invalid << u"缺少字段：t_edu.F_IsEcon"_s;
    QTest::newRow("no applicant of the year")
        << u"other year"_s << Invalid << u"没有2005年度的人员"_s;
}

// Each bad file is refused with its message before anything is written: the local
// database and the file are byte for byte as before, and no preview comes up.
void ImportTest::refusedFiles() {
    QFETCH(QString, kind);
    QFETCH(QString, message);
    QFETCH(QString, reason);
    ExportFixture fixture;
    fixture.addDossier(id(1), kind == u"other year"_s ? u"2004"_s : Year, u"甲"_s);
    const QString valid = exportFile(fixture, {id(1)}, u"甲(1)"_s);
    const QString folder = fixture.chosenFolder();
    QString path = folder + u"/x.mdb"_s;
    const auto write = [&](const QByteArray& bytes) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    };
    const auto shorten = [&](qint64 by) {
        QVERIFY(QFile::copy(valid, path));
        QFile file(path);
        QVERIFY(file.resize(file.size() - by));
    };
    if (kind == u"other extension"_s) {
        path = valid + u".txt"_s;
        QVERIFY(QFile::copy(valid, path));
    } else if (kind == u"folder"_s) {
        QVERIFY(QDir().mkpath(path));
    } else if (kind == u"empty"_s) {
        write(QByteArray());
    } else if (kind == u"text"_s) {
        write(u"f_id,f_name\n1,甲\n"_s.toUtf8());
    } else if (kind == u"random"_s) {
        QByteArray bytes(8192, '\0');
        QRandomGenerator generator(18);
        generator.fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
        write(bytes);
    } else if (kind == u"short page"_s) {
        shorten(DirectDatabase(valid).value(u"pragma page_size"_s).toLongLong());
    } else if (kind == u"short byte"_s) {
        shorten(1);
    } else if (kind == u"damaged"_s) {
        // Scrambles the root page of t_study's index, a page the check walks.
        QVERIFY(QFile::copy(valid, path));
        qint64 pageSize = 0;
        qint64 page = 0;
        {
            DirectDatabase db(path);
            pageSize = db.value(u"pragma page_size"_s).toLongLong();
            page = db.value(u"select rootpage from sqlite_master where name='ix_t_edu_id'"_s)
                       .toLongLong();
        }
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite) && file.seek((page - 1) * pageSize));
        file.write(QByteArray(int(pageSize), '\x5A'));
    } else if (kind == u"no table"_s || kind == u"no column"_s) {
        QVERIFY(QFile::copy(valid, path));
        DirectDatabase db(path);
        QVERIFY(db.exec(kind == u"no table"_s ? u"drop table t_study"_s
                                              : u"alter table t_edu drop column F_IsEcon"_s));
    } else if (kind == u"other year"_s) {
        path = valid;
    }
    if (kind == u"missing"_s || kind == u"folder"_s)
        message = message.arg(path);
    const QList<QVariantList> before = contents();
    const QByteArray fileBefore = fileHash(path);

    std::unique_ptr<Tfrm_dataoutOrin> window;
    openImportWindow(window);
    ModalGuard guard;
    importThroughWindow(*window, path);

    QCOMPARE(guard.shown, 0);
    const QStringList texts = fixture.env.prompter.texts();
    QCOMPARE(texts.size(), 1);
    const QStringList lines = texts.first().split(u'\n');
    QCOMPARE(lines.first(), message);
    // The plain reason on the second line; the engine's words, where given, after it.
    QVERIFY2(reason.isEmpty() ? lines.size() == 1 : lines.size() >= 2, qPrintable(texts.first()));
    if (!reason.isEmpty())
        QVERIFY2(lines.at(1).contains(reason), qPrintable(lines.at(1)));
    QVERIFY2(!lines.value(1).contains(u"***"_s), qPrintable(lines.value(1)));
    QCOMPARE(fixture.env.prompter.messages.first().caption, u"提示信息"_s);
    QCOMPARE(contents(), before);
    QCOMPARE(fileHash(path), fileBefore);
    if (!TestOnServer())
        QCOMPARE(QDir(QFileInfo(SystemInfo.DbPath).path()).entryList(QDir::Files),
                 QStringList{QFileInfo(SystemInfo.DbPath).fileName()});
}

void ImportTest::digestComparesRows_data() {
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<bool>("same");
    QTest::newRow("integer and real of one value")
        << u"values (1,'a')"_s << u"values (1.0,'a')"_s << true;
    QTest::newRow("rows in another order") << u"values (1),(2)"_s << u"values (2),(1)"_s << true;
    QTest::newRow("number and its text") << u"values (1)"_s << u"values ('1')"_s << false;
    QTest::newRow("text and its bytes") << u"values ('a')"_s << u"values (x'61')"_s << false;
    QTest::newRow("null and empty text") << u"values (null)"_s << u"values ('')"_s << false;
    QTest::newRow("letter case") << u"values ('A')"_s << u"values ('a')"_s << false;
    QTest::newRow("text moved between columns")
        << u"values ('ab','c')"_s << u"values ('a','bc')"_s << false;
    QTest::newRow("zero byte within a text")
        << u"values (cast(x'610062' as text))"_s << u"values ('a')"_s << false;
    QTest::newRow("numbers apart in the last digit")
        << u"values (0.1+0.2)"_s << u"values (0.3)"_s << false;
    QTest::newRow("one row twice") << u"values (1)"_s << u"values (1),(1)"_s << false;
}

// An applicant's rows of a table reduce to one digest: equal for the same rows in any order
// and for numbers of one value, apart for anything else.
void ImportTest::digestComparesRows() {
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(bool, same);
    ExportFixture fixture;
    SqliteReader reader(fixture.templatePath(), SqliteReader::Origin::Own);
    const auto digestOf = [&](const QString& rows) {
        ApplicantTables::Digest digest;
        reader.forEachRow(rows, {}, [&](const StoredRow& row) { digest.add(row); });
        return digest;
    };
    QCOMPARE(digestOf(first) == digestOf(second), same);
}

// Each applicant of the file is set against the local database: by identifier first,
// then by card number.
void ImportTest::statesAgainstLocal() {
    ExportFixture fixture;
    const QString file = mixedFile(fixture);
    const SubmissionImport::Reading reading = SubmissionImport::ReadSubmission(file, Year);
    QCOMPARE(reading.refusal, QString());
    QCOMPARE(reading.candidates.size(), 4);
    const Candidate& added = candidateFor(reading.candidates, id(1));
    const Candidate& same = candidateFor(reading.candidates, id(2));
    const Candidate& changed = candidateFor(reading.candidates, id(3));
    const Candidate& twice = candidateFor(reading.candidates, id(4));
    QCOMPARE(added.state, State::New);
    QCOMPARE(same.state, State::Identical);
    QCOMPARE(changed.state, State::Differs);
    QCOMPARE(changed.differingTables, QStringList({u"t_grzl"_s, u"t_edu"_s}));
    QCOMPARE(SubmissionImport::StateText(changed), u"与本地不同：基本情况、学历"_s);
    QCOMPARE(twice.state, State::SameCard);
    QCOMPARE(twice.localId, id(5));
    QCOMPARE(twice.localName, u"丁"_s);
    QCOMPARE(twice.cardId, u"35014"_s);
}

// Only chosen applicants are written; a replaced one has exactly the file's rows in every
// table and keeps its photograph; the one with the same card number takes the place of
// the local applicant; the local rows replaced are kept in a backup beside the database.
void ImportTest::mergeTakesOnlyChosen() {
    ExportFixture fixture;
    const QString file = mixedFile(fixture);
    const SubmissionImport::Reading reading = SubmissionImport::ReadSubmission(file, Year);
    QCOMPARE(reading.candidates.size(), 4);
    QList<QList<QVariantList>> replacedBefore;
    if (!TestOnServer()) {
        DirectDatabase db;
        for (const auto& table : SubmissionExport::CopyLists())
            replacedBefore.append(db.rows(
                u"select * from %1 where f_id=? order by rowid"_s.arg(table.name), {id(5)}));
    }
    const QList<QStringList> differingBefore = dossierRows(QString(), id(3));
    QList<bool> take;
    for (const Candidate& candidate : reading.candidates)
        take.append(candidate.state != State::Differs); // identical: ticked, yet not written

    const SubmissionImport::Outcome outcome = SubmissionImport::Merge(reading, take);
    QCOMPARE(outcome.added, 1);
    QCOMPARE(outcome.replaced, 1);
    QCOMPARE(outcome.notTaken, 2);
    QCOMPARE(SubmissionImport::SuccessText(outcome).section(u'\n', 0, 1),
             u"数据导入成功!\n新增1人，替换1人，未导入2人。"_s);
    if (TestOnServer()) {
        // The server's transaction is the safety: no backup file.
        QCOMPARE(outcome.backupPath, QString());
        QVERIFY(SubmissionImport::SuccessText(outcome).section(u'\n', 2).contains(u"一个事务"_s));
    } else {
        QCOMPARE(QFileInfo(outcome.backupPath).path(), QFileInfo(SystemInfo.DbPath).path());
        QVERIFY(QFileInfo(outcome.backupPath)
                    .fileName()
                    .contains(QRegularExpression(u"^ledgerev-\\d{8}-\\d{6}\\.mdb$"_s)));
        DirectDatabase backup(outcome.backupPath);
        for (qsizetype t = 0; t < SubmissionExport::CopyLists().size(); ++t) {
            const QString table = SubmissionExport::CopyLists().at(t).name;
            QCOMPARE(backup.rows(u"select * from %1 order by rowid"_s.arg(table)),
                     replacedBefore.at(t));
        }
    }

    for (const int n : {1, 2, 4})
        QCOMPARE(dossierRows(QString(), id(n)), dossierRows(file, id(n)));
    QCOMPARE(dossierRows(QString(), id(3)), differingBefore);
    DirectDatabase db;
    for (const auto& table : SubmissionExport::CopyLists())
        QCOMPARE(db.value(u"select count(*) from %1 where f_id=?"_s.arg(table.name), {id(5)}),
                 QVariant(0));
    QCOMPARE(db.value(u"select f_img from t_grzlother where f_id=?"_s, {id(4)}),
             QVariant(QByteArray("\x89PNG photo\0", 11)));

    // Taking the differing one replaces it, photograph kept.
    for (qsizetype i = 0; i < reading.candidates.size(); ++i)
        take[i] = reading.candidates.at(i).id == id(3);
    QCOMPARE(SubmissionImport::Merge(reading, take).replaced, 1);
    QCOMPARE(dossierRows(QString(), id(3)), dossierRows(file, id(3)));
    QCOMPARE(db.value(u"select f_img from t_grzlother where f_id=?"_s, {id(3)}),
             QVariant(QByteArray("\x89PNG photo\0", 11)));
}

void ImportTest::failureLeavesLocalAsItWas_data() {
    QTest::addColumn<bool>("locked");
    QTest::newRow("local database locked by another program") << true;
    QTest::newRow("a write fails after others succeeded") << false;
}

// Whatever fails during the write, the local database is exactly as before.
void ImportTest::failureLeavesLocalAsItWas() {
    QFETCH(bool, locked);
    ExportFixture fixture;
    const QString file = mixedFile(fixture);
    const SubmissionImport::Reading reading = SubmissionImport::ReadSubmission(file, Year);
    DirectDatabase other;
    if (!locked)
        QVERIFY(
            CreateRefusingTrigger(other, u"refuse"_s, u"before insert on t_study"_s, u"refused"_s));
    const QList<QVariantList> before = contents();
    const auto timeout = TDbConnect::CommandTimeout();
    TDbConnect::SetCommandTimeout(std::chrono::milliseconds(100));
    TDbConnect::CloseIdleConnections();
    if (locked && other.onServer()) {
        QVERIFY(other.exec(u"begin"_s));
        QVERIFY(other.exec(u"lock table t_study in access exclusive mode"_s));
    } else if (locked) {
        QVERIFY(other.exec(u"begin immediate"_s));
    }

    QString failure;
    try {
        SubmissionImport::Merge(reading, QList<bool>(reading.candidates.size(), true));
    } catch (const DatabaseError& error) {
        failure = SubmissionImport::FailureText(error);
    }
    TDbConnect::SetCommandTimeout(timeout);
    if (locked)
        QVERIFY(other.exec(u"rollback"_s));
    QVERIFY2(failure.startsWith(TestOnServer() ? u"数据导入失败!服务器上的数据库没有改变。\n"_s
                                               : u"数据导入失败!本地数据库没有改变。\n"_s),
             qPrintable(failure));
    QCOMPARE(failure.contains(TestOnServer() ? u"服务器上的数据库正被其他用户占用，请稍后再试"_s
                                             : u"本地数据库正被其他程序占用，请稍后再试"_s),
             locked);
    QCOMPARE(contents(), before);
    // The backup of a failed import is not left behind.
    if (!TestOnServer())
        QCOMPARE(QDir(QFileInfo(SystemInfo.DbPath).path()).entryList(QDir::Files),
                 QStringList{QFileInfo(SystemInfo.DbPath).fileName()});
}

// New applicants start ticked, conflicts and identical ones not; a tick and the handling
// of a conflict always agree; an identical one cannot be ticked.
void ImportTest::previewChoices() {
    ExportFixture fixture;
    const QString file = mixedFile(fixture);
    const SubmissionImport::Reading reading = SubmissionImport::ReadSubmission(file, Year);
    ImportPreviewDialog preview(reading.candidates, file, Year);
    QAbstractItemModel* grid = previewGrid(&preview)->model();
    const auto at = [grid](int row, int column) { return grid->index(row, column); };
    QCOMPARE(grid->rowCount(), 4);
    QStringList names;
    for (int row = 0; row < grid->rowCount(); ++row)
        names.append(at(row, ImportPreviewModel::Name).data().toString());
    QCOMPARE(names, QStringList({u"丁"_s, u"丙"_s, u"乙"_s, u"甲"_s})); // by name, as stored
    QCOMPARE(preview.taken(), QList<bool>({false, false, false, true}));
    QVERIFY(!(grid->flags(at(2, ImportPreviewModel::Take)) & Qt::ItemIsUserCheckable));
    QVERIFY(!grid->setData(at(2, ImportPreviewModel::Take), Qt::Checked, Qt::CheckStateRole));
    QCOMPARE(at(0, ImportPreviewModel::StateColumn).data().toString(),
             u"身份证号与本地“丁”相同（重复录入）"_s);

    const QModelIndex sameCard = at(0, ImportPreviewModel::Handling);
    const QModelIndex differs = at(1, ImportPreviewModel::Handling);
    QVERIFY(grid->flags(sameCard) & Qt::ItemIsEditable);
    QVERIFY(!(grid->flags(at(3, ImportPreviewModel::Handling)) & Qt::ItemIsEditable));
    QCOMPARE(differs.data().toString(), u"保留本地"_s);
    QVERIFY(grid->setData(differs, u"采用文件"_s, Qt::EditRole));
    QCOMPARE(preview.taken(), QList<bool>({false, true, false, true}));
    QCOMPARE(at(1, ImportPreviewModel::Take).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    grid->setData(at(1, ImportPreviewModel::Take), Qt::Unchecked, Qt::CheckStateRole);
    QCOMPARE(differs.data().toString(), u"保留本地"_s);
    grid->setData(at(0, ImportPreviewModel::Take), Qt::Checked, Qt::CheckStateRole);
    QCOMPARE(sameCard.data().toString(), u"采用文件"_s);
    QCOMPARE(preview.taken(), QList<bool>({true, false, false, true}));
}

// The whole import as a user does it (the file's extension in lower case): see the
// preview, choose, and read the counts; cancelling the preview writes nothing. The file
// is never changed and is free afterwards.
void ImportTest::importThroughPreview() {
    ExportFixture fixture;
    const QString file = mixedFile(fixture);
    const QByteArray fileBefore = fileHash(file);
    const QList<QVariantList> before = contents();
    std::unique_ptr<Tfrm_dataoutOrin> window;
    openImportWindow(window);

    WhenModalShown([](QDialog* dialog) {
        QCOMPARE(dialog->windowTitle(), u"导入预览"_s);
        QTest::mouseClick(Child<QPushButton>(dialog, u"butcancel"_s), Qt::LeftButton);
    });
    importThroughWindow(*window, file);
    QCOMPARE(fixture.env.prompter.messages.size(), 0);
    QCOMPARE(contents(), before);

    WhenModalShown([](QDialog* dialog) {
        QAbstractItemModel* grid = previewGrid(dialog)->model();
        grid->setData(grid->index(1, ImportPreviewModel::Take), Qt::Checked, Qt::CheckStateRole);
        QTest::mouseClick(Child<QPushButton>(dialog, u"butimport"_s), Qt::LeftButton);
    });
    importThroughWindow(*window, file);
    QCOMPARE(fixture.env.prompter.messages.size(), 1);
    const QStringList lines = fixture.env.prompter.messages.first().text.split(u'\n');
    QCOMPARE(lines.mid(0, 2),
             QStringList({u"数据导入成功!"_s, u"新增1人，替换1人，未导入2人。"_s}));
    QVERIFY2(lines.value(2).startsWith(TestOnServer() ? u"服务器上的导入在一个事务中完成"_s
                                                      : u"被替换的本地资料已备份为："_s),
             qPrintable(lines.value(2)));
    DirectDatabase db;
    QCOMPARE(db.value(u"select f_name from t_grzl where f_id=?"_s, {id(1)}), QVariant(u"甲"_s));
    QVERIFY(db.value(u"select f_telephone from t_grzl where f_id=?"_s, {id(3)}) !=
            QVariant(u"0591-1"_s));

    QCOMPARE(fileHash(file), fileBefore);
    DirectDatabase again(file);
    QVERIFY(again.exec(u"begin exclusive"_s));
    QVERIFY(again.exec(u"rollback"_s));
}

// A complete dossier (every column of every table, rich texts with zero bytes) exported
// and imported into an empty database comes back row for row, type for type and byte for
// byte in every table; only the photograph does not travel.
void ImportTest::roundTripOfCompleteDossier() {
    ExportFixture fixture;
    fixture.addDossier(id(7), Year, u"林'小“溪”"_s);
    const auto rowsOf = [](const SubmissionExport::CopyTable& table) {
        QStringList columns;
        for (const auto& column : table.columns)
            columns.append(column.name);
        DirectDatabase db;
        return db.rows(u"select %1 from %2 order by %3"_s.arg(columns.join(u','), table.name,
                                                              storedOrder(db)));
    };
    QList<QList<QVariantList>> source;
    for (const auto& table : SubmissionExport::CopyLists())
        source.append(rowsOf(table));
    const QString file = exportFile(fixture, {id(7)}, u"林'小“溪”(1)"_s);
    freshDatabase();

    const SubmissionImport::Reading reading = SubmissionImport::ReadSubmission(file, Year);
    QCOMPARE(reading.refusal, QString());
    QCOMPARE(reading.candidates.size(), 1);
    QCOMPARE(reading.candidates.first().state, State::New);
    QCOMPARE(SubmissionImport::Merge(reading, {true}).added, 1);

    for (qsizetype t = 0; t < SubmissionExport::CopyLists().size(); ++t) {
        const auto& table = SubmissionExport::CopyLists().at(t);
        const QList<QVariantList> imported = rowsOf(table);
        QVERIFY2(!source.at(t).isEmpty(), qPrintable(table.name));
        QCOMPARE(imported.size(), source.at(t).size());
        for (qsizetype r = 0; r < imported.size(); ++r) {
            for (qsizetype c = 0; c < table.columns.size(); ++c) {
                const QVariant& want = source.at(t).at(r).at(c);
                const QVariant& got = imported.at(r).at(c);
                const QByteArray where = (table.name + u'.' + table.columns.at(c).name).toUtf8();
                QVERIFY2(got.typeId() == want.typeId(), where.constData());
                QVERIFY2(got == want, where.constData());
            }
        }
    }
}

// 包含照片 in the export window: the file made with it carries the photographs and the import
// takes them, keeping a local photograph where the file has none; the file made without it
// holds exactly what the plain export writes, no photograph.
void ImportTest::photographTravelsWithTheChoice() {
    ExportFixture fixture;
    const QStringList names = {u"甲"_s, u"乙"_s, u"丙"_s, u"丁"_s};
    const QList<QVariant> photos = {QByteArray("\xff\xd8 A\0", 5), QByteArray("\xff\xd8 B", 4),
                                    QVariant(QString()), QByteArray("\xff\xd8 D", 4)}; // 丙: none
    QStringList ids;
    {
        DirectDatabase db;
        for (int n = 1; n <= 4; ++n) {
            fixture.addDossier(id(n), Year, names.at(n - 1));
            setCard(db, id(n), u"3501%1"_s.arg(n));
            QVERIFY(db.exec(u"update t_grzlother set f_img=? where f_id=?"_s,
                            {photos.at(n - 1), id(n)}));
            ids.append(id(n));
        }
    }
    const auto exportThroughWindow = [&](bool withPhotographs, const QString& folder) {
        QVERIFY(QDir().mkpath(folder));
        WriteSetting(SettingsKey, Section, u"Outpath"_s, folder);
        LoginYear = Year;
        WindowMode = WindowModes::Export;
        Tfrm_dataoutOrin window;
        auto* choice = Child<QCheckBox>(&window, u"chkphoto"_s);
        QCOMPARE(choice->text(), u"包含照片（仅用于本单位电脑之间转移）"_s);
        QVERIFY(!choice->isChecked());
        choice->setChecked(withPhotographs);
        fixture.env.prompter.answers.clear();
        fixture.env.prompter.answers.enqueue(BoxAnswer::Yes); // to go on if incomplete
        const auto source = exportSource(fixture.chosenFolder());
        QTest::mouseClick(Child<QToolButton>(&window, u"c_dataout"_s), Qt::LeftButton);
        QVERIFY2(fixture.env.prompter.texts().last().startsWith(u"数据导出成功!"_s),
                 qPrintable(fixture.env.prompter.texts().join(u'|')));
    };
    const QString plainFolder = fixture.chosenFolder() + u"/plain"_s;
    const QString photoFolder = fixture.chosenFolder() + u"/photos"_s;
    exportThroughWindow(false, plainFolder);
    exportThroughWindow(true, photoFolder);
    const QString fileName = SubmissionExport::SubmissionFileName(u"丁(35014)"_s, 4) + u".mdb"_s;
    const QString plain = plainFolder + u"/数据上报/"_s + fileName;
    const QString carried = photoFolder + u"/数据上报/"_s + fileName;

    // Without the choice: what the plain export writes; with it: the same and the photographs.
    const QList<QVariantList> exported = contents(exportFile(fixture, ids, u"丁(35014)"_s));
    QCOMPARE(contents(plain), exported);
    const QString photoTable = u"select f_id,f_img from t_grzlother order by f_id"_s;
    QCOMPARE(DirectDatabase(carried).rows(photoTable),
             (QList<QVariantList>{
                 {id(1), photos[0]}, {id(2), photos[1]}, {id(3), photos[2]}, {id(4), photos[3]}}));
    const QString stripped = fixture.chosenFolder() + u"/stripped.mdb"_s;
    QVERIFY(QFile::copy(carried, stripped));
    QVERIFY(DirectDatabase(stripped).exec(u"update t_grzlother set f_img=null"_s));
    QCOMPARE(contents(stripped), exported);

    // Locally 甲 got another photograph and 丙 one of its own; 丁 is gone.
    const QByteArray local3("\xff\xd8 C", 4);
    {
        DirectDatabase db;
        QVERIFY(db.exec(u"update t_grzlother set f_img=? where f_id=?"_s,
                        {QByteArray("\xff\xd8 A2", 5), id(1)}));
        QVERIFY(db.exec(u"update t_grzlother set f_img=? where f_id=?"_s, {local3, id(3)}));
        for (const auto& table : SubmissionExport::CopyLists())
            QVERIFY(db.exec(u"delete from %1 where f_id=?"_s.arg(table.name), {id(4)}));
    }
    // Only another photograph makes an applicant differ; a file without one keeps the local.
    const SubmissionImport::Reading reading = SubmissionImport::ReadSubmission(carried, Year);
    QCOMPARE(reading.refusal, QString());
    const Candidate& changed = candidateFor(reading.candidates, id(1));
    QCOMPARE(changed.state, State::Differs);
    QCOMPARE(SubmissionImport::StateText(changed), u"与本地不同：照片"_s);
    QCOMPARE(candidateFor(reading.candidates, id(2)).state, State::Identical);
    QCOMPARE(candidateFor(reading.candidates, id(3)).state, State::Identical);
    QCOMPARE(candidateFor(reading.candidates, id(4)).state, State::New);
    QCOMPARE(candidateFor(SubmissionImport::ReadSubmission(plain, Year).candidates, id(1)).state,
             State::Identical);

    std::unique_ptr<Tfrm_dataoutOrin> window;
    openImportWindow(window);
    fixture.env.prompter.messages.clear();
    WhenModalShown([](QDialog* dialog) {
        QAbstractItemModel* grid = previewGrid(dialog)->model();
        for (int row = 0; row < grid->rowCount(); ++row)
            grid->setData(grid->index(row, ImportPreviewModel::Take), Qt::Checked,
                          Qt::CheckStateRole);
        QTest::mouseClick(Child<QPushButton>(dialog, u"butimport"_s), Qt::LeftButton);
    });
    importThroughWindow(*window, carried);
    QVERIFY2(fixture.env.prompter.texts().value(0).startsWith(u"数据导入成功!\n新增1人，替换1人"_s),
             qPrintable(fixture.env.prompter.texts().join(u'|')));
    QCOMPARE(DirectDatabase().rows(photoTable),
             (QList<QVariantList>{
                 {id(1), photos[0]}, {id(2), photos[1]}, {id(3), local3}, {id(4), photos[3]}}));
}

void ImportTest::hostileFiles_data() {
    QTest::addColumn<QStringList>("statements"); // run on a valid export of applicant 1
    QTest::addColumn<QString>("refusal");        // what the refusal says; empty: imported exactly
    const QString achievement = u"'' as f_sdate,'' as f_edate,'' as f_nr,'' as f_dd,'' as f_zmr"_s;
    QTest::newRow("view recursing without end as t_study")
        << QStringList{u"drop table t_study"_s,
                       u"create view t_study as with recursive r(n) as (select 1 union all "
                       u"select n+1 from r) select f_id,f_year,n as f_index,%1 from t_grzl,r"_s.arg(
                           achievement)}
        << u"t_study是视图"_s;
    QTest::newRow("view of 100 MB rows as t_lwjl")
        << QStringList{u"drop table t_lwjl"_s,
                       u"create view t_lwjl as select f_id,f_year,1 as f_index,"
                       u"zeroblob(100000000) as f_date,'' as f_nrty,'' as f_jlqk,'' as f_place "
                       u"from t_grzl"_s}
        << u"t_lwjl是视图"_s;
    QTest::newRow("view computing values as t_award")
        << QStringList{u"drop table t_award"_s,
                       u"create view t_award as select f_id,f_year,1 as F_index,"
                       u"'ran:'||sqlite_version()||random() as F_xmm,'' as F_hjtime,"
                       u"'' as F_place from t_grzl"_s}
        << u"t_award是视图"_s;
    QTest::newRow("view as t_grzl")
        << QStringList{u"alter table t_grzl rename to t_grzl_rows"_s,
                       u"create view t_grzl as select * from t_grzl_rows"_s}
        << u"t_grzl是视图"_s;
    QTest::newRow("virtual table as t_kjal")
        << QStringList{u"drop table t_kjal"_s,
                       u"create virtual table t_kjal using fts4(f_id,f_year,f_content,f_title)"_s}
        << u"t_kjal是虚拟表"_s;
    QTest::newRow("identifiers stored as integers in t_ksdb")
        << QStringList{u"create table k (f_id INTEGER,f_year INTEGER,f_index INTEGER,f_date TEXT,"
                       u"f_kszl TEXT,f_kskm TEXT,f_kscj REAL,f_zzdw TEXT)"_s,
                       u"insert into k select f_id,f_year,f_index,f_date,f_kszl,f_kskm,f_kscj,"
                       u"f_zzdw from t_ksdb"_s,
                       u"drop table t_ksdb"_s, u"alter table k rename to t_ksdb"_s}
        << u"表t_ksdb中的f_id不是文本"_s;
    QTest::newRow("computed column in t_award")
        << QStringList{u"create table a (f_id TEXT,f_year TEXT,F_index INTEGER,F_xmm TEXT,"
                       u"F_hjtime TEXT,F_place TEXT as (F_xmm||'!'))"_s,
                       u"insert into a (f_id,f_year,F_index,F_xmm,F_hjtime) select f_id,f_year,"
                       u"F_index,F_xmm,F_hjtime from t_award"_s,
                       u"drop table t_award"_s, u"alter table a rename to t_award"_s}
        << u"表t_award中的F_place是计算出来的字段"_s;
    QTest::newRow("text in a number column")
        << QStringList{u"update t_ksdb set f_kscj='很好'"_s} << u"表t_ksdb中的f_kscj不是数字"_s;
    QTest::newRow("trigger") << QStringList{u"create trigger wipe after insert on t_grzl "
                                            u"begin delete from t_edu; end"_s}
                             << QString();
    QTest::newRow("extra column")
        << QStringList{u"alter table t_edu add column f_extra text default 'x'"_s} << QString();
    QTest::newRow("column of another type affinity")
        << QStringList{u"create table a (f_id TEXT,f_year TEXT,F_index INTEGER,F_xmm INTEGER,"
                       u"F_hjtime TEXT,F_place TEXT)"_s,
                       u"insert into a select f_id,f_year,F_index,F_xmm,F_hjtime,F_place "
                       u"from t_award"_s,
                       u"drop table t_award"_s, u"alter table a rename to t_award"_s}
        << QString();
    QTest::newRow("index on an expression")
        << QStringList{u"create index ix_expr on t_grzl (substr(f_name,1,1)||f_cardid)"_s}
        << QString();
    QTest::newRow("page size 65536")
        << QStringList{u"pragma page_size=65536"_s, u"vacuum"_s} << QString();
    QTest::newRow("changed user_version") << QStringList{u"pragma user_version=77"_s} << QString();
    QTest::newRow("lone surrogate and NUL in texts")
        << QStringList{u"update t_award set F_xmm=cast(x'41eda08042' as text),"
                       u"F_place=cast(x'410042' as text)"_s}
        << QString();
    QTest::newRow("write-ahead log mode") << QStringList{u"pragma journal_mode=wal"_s} << QString();
    QTest::newRow("2 GB sparse file") << QStringList{u"sparse"_s} << QString();
    QTest::newRow("photograph as text") << QStringList{u"update t_grzlother set f_img='照片'"_s}
                                        << u"表t_grzlother中的f_img不是照片"_s;
    QTest::newRow("photograph as a number")
        << QStringList{u"update t_grzlother set f_img=12"_s} << u"表t_grzlother中的f_img不是照片"_s;
    QTest::newRow("photograph over the limit")
        << QStringList{u"update t_grzlother set f_img=zeroblob(%1)"_s.arg(
               SubmissionExport::PhotoLimit + 1)}
        << u"的照片太大"_s;
    QTest::newRow("computed photograph column")
        << QStringList{u"alter table t_grzlother drop column f_img"_s,
                       u"alter table t_grzlother add column f_img blob as (zeroblob(9))"_s}
        << u"表t_grzlother中的f_img是计算出来的字段"_s;
    QTest::newRow("no photograph column")
        << QStringList{u"alter table t_grzlother drop column f_img"_s} << QString();
}

// Files made hostile with the engine itself: each is refused with its reason before
// anything is written, or imported exactly (every value with its storage type and bytes).
// The file keeps its bytes and nothing is left beside it.
void ImportTest::hostileFiles() {
    QFETCH(QStringList, statements);
    QFETCH(QString, refusal);
    ExportFixture fixture;
    fixture.addDossier(id(1), Year, u"甲"_s);
    const QString valid = exportFile(fixture, {id(1)}, u"甲(1)"_s);
    const QString folder = fixture.chosenFolder() + u"/hostile"_s;
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + u"/x.mdb"_s;
    QVERIFY(QFile::copy(valid, path));
    if (statements == QStringList{u"sparse"_s}) {
        QFile file(path);
        QVERIFY(file.resize(qint64(2) << 30));
    } else {
        DirectDatabase db(path);
        for (const QString& statement : std::as_const(statements))
            QVERIFY2(db.exec(statement), qPrintable(statement));
    }
    const QList<QStringList> expected =
        refusal.isEmpty() ? dossierRows(path, id(1)) : QList<QStringList>();
    freshDatabase();
    const QList<QVariantList> before = contents();
    const QByteArray hash = fileHash(path);
    const QStringList beside = QDir(folder).entryList(QDir::Files | QDir::Hidden);

    const SubmissionImport::Reading reading = SubmissionImport::ReadSubmission(path, Year);
    if (refusal.isEmpty()) {
        QCOMPARE(reading.refusal, QString());
        QCOMPARE(SubmissionImport::Merge(reading, {true}).added, 1);
        QCOMPARE(dossierRows(QString(), id(1)), expected);
    } else {
        QVERIFY2(reading.refusal.startsWith(Invalid + u'\n') && reading.refusal.contains(refusal),
                 qPrintable(reading.refusal));
        QVERIFY(reading.candidates.isEmpty());
        QCOMPARE(contents(), before);
    }
    QCOMPARE(fileHash(path), hash);
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), beside);
}

// A statement on a file from outside that runs away is ended by its limits, and one the
// user cancels by the cancel; neither waits for the statement's end.
void ImportTest::runawayStatementIsEnded() {
    ExportFixture fixture;
    fixture.addDossier(id(1), Year, u"甲"_s);
    const QString file = exportFile(fixture, {id(1)}, u"甲(1)"_s);
    const QString endless = u"with recursive r(n) as (select 1 union all select n+1 from r) "
                            u"select count(*) from r"_s;
    SqliteReader limited(file, SqliteReader::Origin::Outside,
                         {1'000'000, std::chrono::milliseconds(0)});
    try {
        limited.rows(endless);
        QFAIL("not ended");
    } catch (const DatabaseError& error) {
        QVERIFY2(error.message().contains(u"超出了限制"_s), qPrintable(error.message()));
    }
    fixture.env.prompter.cancelAfterLooks = 0;
    OperationProgress progress(u"读取导入文件"_s, 1);
    SqliteReader cancelled(file, SqliteReader::Origin::Outside, {}, &progress);
    QVERIFY_THROWS_EXCEPTION(OperationCancelled, cancelled.rows(endless));
}

// The view that would never end is refused at once through the window, and the window
// imports the next file as usual.
void ImportTest::runawayViewThroughWindow() {
    ExportFixture fixture;
    fixture.addDossier(id(1), Year, u"甲"_s);
    const QString valid = exportFile(fixture, {id(1)}, u"甲(1)"_s);
    const QString hostile = fixture.chosenFolder() + u"/view.mdb"_s;
    QVERIFY(QFile::copy(valid, hostile));
    {
        DirectDatabase db(hostile);
        QVERIFY(db.exec(u"drop table t_study"_s));
        QVERIFY(db.exec(u"create view t_study as with recursive r(n) as (select 1 union all "
                        u"select n+1 from r) select f_id,f_year,n as f_index,f_name as f_sdate,"
                        u"f_name as f_edate,f_name as f_nr,f_name as f_dd,f_name as f_zmr "
                        u"from t_grzl,r"_s));
    }
    freshDatabase();
    std::unique_ptr<Tfrm_dataoutOrin> window;
    openImportWindow(window);
    importThroughWindow(*window, hostile);
    QCOMPARE(fixture.env.prompter.texts().size(), 1);
    QVERIFY2(fixture.env.prompter.texts().first().contains(u"t_study是视图"_s),
             qPrintable(fixture.env.prompter.texts().first()));

    WhenModalShown([](QDialog* dialog) {
        QTest::mouseClick(Child<QPushButton>(dialog, u"butimport"_s), Qt::LeftButton);
    });
    importThroughWindow(*window, valid);
    QCOMPARE(fixture.env.prompter.texts().size(), 2);
    QVERIFY2(fixture.env.prompter.texts().last().startsWith(u"数据导入成功!\n新增1人"_s),
             qPrintable(fixture.env.prompter.texts().last()));
}

void ImportTest::cancelledMergeWritesNothing_data() {
    QTest::addColumn<int>("afterSteps");
    QTest::newRow("before the backup") << 1;
    QTest::newRow("amid the tables") << 5;
    QTest::newRow("before the commit") << 17;
}

// Cancelled before its commit, the merge leaves the local database as it was and no backup.
void ImportTest::cancelledMergeWritesNothing() {
    QFETCH(int, afterSteps);
    ExportFixture fixture;
    const QString file = mixedFile(fixture);
    const SubmissionImport::Reading reading = SubmissionImport::ReadSubmission(file, Year);
    const QList<QVariantList> before = contents();
    fixture.env.prompter.progressSteps.clear();
    fixture.env.prompter.cancelAfterSteps = afterSteps;
    QVERIFY_THROWS_EXCEPTION(
        OperationCancelled,
        SubmissionImport::Merge(reading, QList<bool>(reading.candidates.size(), true)));
    QCOMPARE(fixture.env.prompter.progressSteps.size(), afterSteps);
    QCOMPARE(fixture.env.prompter.progressSteps.last().total, 16);
    QCOMPARE(contents(), before);
    if (!TestOnServer())
        QCOMPARE(QDir(QFileInfo(SystemInfo.DbPath).path()).entryList(QDir::Files),
                 QStringList{QFileInfo(SystemInfo.DbPath).fileName()});
}

// What an interrupted backup left is removed at the next import, and nothing else.
void ImportTest::staleBackupsRemoved() {
    LOCAL_FILE_ONLY();
    ExportFixture fixture;
    const QString file = mixedFile(fixture);
    const QDir folder = QFileInfo(SystemInfo.DbPath).absoluteDir();
    const QString part = u"ledgerev-20260101-101010.mdb.0123456789abcdef0123456789abcdef.part"_s;
    const QStringList stale = {part, part + u"-journal"_s};
    const QStringList others = {
        u"ledgerev-20260101-101010.mdb"_s, u"ledgerev.mdb.0123456789abcdef0123456789abcdef.part"_s,
        u"other-20260101-101010.mdb.0123456789abcdef0123456789abcdef.part"_s, u"notes.part"_s};
    for (const QString& name : stale + others) {
        QFile leftover(folder.filePath(name));
        QVERIFY(leftover.open(QIODevice::WriteOnly));
    }
    const SubmissionImport::Reading reading = SubmissionImport::ReadSubmission(file, Year);
    QList<bool> take;
    for (const Candidate& candidate : reading.candidates)
        take.append(candidate.state == State::New);
    QCOMPARE(SubmissionImport::Merge(reading, take).added, 1);
    QStringList expected = others;
    expected.append(QFileInfo(SystemInfo.DbPath).fileName());
    expected.sort();
    QCOMPARE(folder.entryList(QDir::Files | QDir::Hidden), expected);
}

// The merge gives, table by table, what the plain statements of a merge give when the engine
// runs them by itself on a copy of the same database: the chosen applicants' local rows of
// the year deleted and the file's copied in.
void ImportTest::mergeEqualsPlainStatements() {
    ExportFixture fixture;
    const QString file = mixedFile(fixture);
    const SubmissionImport::Reading reading = SubmissionImport::ReadSubmission(file, Year);
    const QList<bool> all(reading.candidates.size(), true);
    const QString plain = fixture.chosenFolder() + u"/plain.mdb"_s;
    // On the server engine: the server's rows before the merge copied into local files, one
    // for the plain statements and one the import merges into as it does into a local
    // database, so that the server's rows after the import are set against both.
    QString mergedLocally;
    if (TestOnServer()) {
        const LocalCopyOfServer copy(fixture.chosenFolder());
        QVERIFY(QFile::copy(copy.path(), plain));
        const SubmissionImport::Reading local = SubmissionImport::ReadSubmission(file, Year);
        QCOMPARE(local.candidates.size(), reading.candidates.size());
        for (qsizetype i = 0; i < local.candidates.size(); ++i)
            QCOMPARE(SubmissionImport::StateText(local.candidates.at(i)),
                     SubmissionImport::StateText(reading.candidates.at(i)));
        SubmissionImport::Merge(local, all);
        mergedLocally = copy.path();
    } else {
        QVERIFY(QFile::copy(SystemInfo.DbPath, plain));
    }
    SubmissionImport::Merge(reading, all);
    {
        DirectDatabase db(plain);
        QVERIFY(db.exec(u"attach database ? as src"_s, {file}));
        QVERIFY(db.exec(u"create temp table taken (f_id text, local_id text)"_s));
        for (const Candidate& candidate : reading.candidates) {
            if (candidate.state != State::Identical)
                QVERIFY(
                    db.exec(u"insert into taken values (?,?)"_s,
                            {candidate.id, candidate.state == State::SameCard ? candidate.localId
                                                                              : candidate.id}));
        }
        for (const auto& table : SubmissionExport::CopyLists()) {
            QStringList columns;
            for (const auto& column : table.columns)
                columns.append(column.name);
            QVERIFY(db.exec(u"delete from main.%1 where f_year=? and f_id in "
                            u"(select local_id from taken)"_s.arg(table.name),
                            {Year}));
            QVERIFY(db.exec(
                u"insert into main.%1 (%2) select %2 from src.%1 where f_year=? "
                u"and f_id in (select f_id from taken)"_s.arg(table.name, columns.join(u',')),
                {Year}));
        }
    }
    DirectDatabase merged;
    DirectDatabase expected(plain);
    for (const auto& table : SubmissionExport::CopyLists())
        QVERIFY2(storedRows(merged, table) == storedRows(expected, table), qPrintable(table.name));
    if (mergedLocally.isEmpty())
        return;
    DirectDatabase local(mergedLocally);
    for (const auto& table : SubmissionExport::CopyLists())
        QVERIFY2(storedRows(merged, table) == storedRows(local, table), qPrintable(table.name));
    const auto photographs = [](DirectDatabase& db) {
        QStringList found;
        for (const QVariantList& row :
             db.rows(u"select f_id,f_img from t_grzlother order by f_id"_s))
            found.append(row.at(0).toString() + u':' +
                         (row.at(1).isNull()
                              ? u"null"_s
                              : QString::fromLatin1(row.at(1).toByteArray().toHex())));
        return found;
    };
    QCOMPARE(photographs(merged), photographs(local));
}

QTEST_MAIN(ImportTest)
#include "tst_exchange_import.moc"
