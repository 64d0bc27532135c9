// Dates typed into every kind of date box and grid date cell: each text is either taken as
// the date it writes or refused with a message, and then the value from before stays.

#include "FlatGrid.h"
#include "OptionalDateBox.h"
#include "TestEnvironment.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QDate Before(2001, 2, 3);

QString refusal(const QString& field, const QString& typed) {
    return field + QStringLiteral("“") + typed +
           QStringLiteral("”不是有效的日期，未被采用。请按 2007-07-01、2007/7/1、2007.07.01 或 "
                          "20070701 的样子输入。");
}

// A window with one box of each kind and a grid with a date column, and a line edit to
// leave them for.
struct Form {
    QWidget window;
    DateBox* box = new DateBox(&window);
    OptionalDateBox* optional = new OptionalDateBox(&window);
    FlatGrid* grid;
    QLineEdit* elsewhere = new QLineEdit(&window);

    Form() {
        GridColumn date;
        date.name = QStringLiteral("finished");
        date.caption = QStringLiteral("毕业时间");
        date.kind = GridColumn::Kind::Date;
        grid = new FlatGrid({date}, &window);
        grid->appendRow();
        box->setFieldName(QStringLiteral("参加工作时间"));
        optional->setFieldName(QStringLiteral("日期"));
        auto* layout = new QVBoxLayout(&window);
        for (QWidget* w : {static_cast<QWidget*>(box), static_cast<QWidget*>(optional),
                           static_cast<QWidget*>(grid), static_cast<QWidget*>(elsewhere)})
            layout->addWidget(w);
        window.show();
        QApplication::setActiveWindow(&window);
    }

    // Selects what the box shows, types over it and leaves the box.
    void typeInto(DateBox* target, const QString& typed) {
        target->setFocus();
        target->selectAll();
        QTest::keyClicks(target, typed);
        elsewhere->setFocus();
    }
};

} // namespace

class DateBoxTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { env = std::make_unique<TestEnvironment>(); }
    void cleanup() { env.reset(); }

    void typedDates_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("date"); // invalid: refused
        QTest::newRow("30 February") << "2007-02-30" << QDate();
        QTest::newRow("month 13") << "2007-13-01" << QDate();
        QTest::newRow("30 February without separators") << "20070230" << QDate();
        QTest::newRow("one-digit month and day") << "2007-2-3" << QDate(2007, 2, 3);
        QTest::newRow("29 February of a common year") << "2007/02/29" << QDate();
        QTest::newRow("leap day") << "2008-02-29" << QDate(2008, 2, 29);
        QTest::newRow("year and month only") << "2007-02" << QDate();
    }
    void typedDates() {
        QFETCH(QString, typed);
        QFETCH(QDate, date);
        Form form;
        QVERIFY(QTest::qWaitForWindowActive(&form.window));

        // A date box that holds a date.
        form.box->setDate(Before);
        form.typeInto(form.box, typed);
        QCOMPARE(form.box->date(), date.isValid() ? date : Before);
        QCOMPARE(form.box->typedText(), (date.isValid() ? date : Before).toString(u"yyyy-MM-dd"));
        QCOMPARE(env->prompter.texts(),
                 date.isValid() ? QStringList() : QStringList{refusal(u"参加工作时间"_s, typed)});

        // A box that may stay empty, empty before: a refused text leaves it empty.
        env->prompter.messages.clear();
        form.typeInto(form.optional, typed);
        QCOMPARE(form.optional->isEmpty(), !date.isValid());
        QCOMPARE(form.optional->storedText(u"00000000"_s),
                 date.isValid() ? date.toString(u"yyyyMMdd") : u"00000000"_s);
        QCOMPARE(form.optional->typedText(),
                 date.isValid() ? date.toString(u"yyyy-MM-dd") : QString());
        QCOMPARE(env->prompter.messages.size(), date.isValid() ? 0 : 1);

        // The same box holding a date.
        form.optional->setDate(Before);
        form.typeInto(form.optional, typed);
        QCOMPARE(form.optional->date(), date.isValid() ? date : Before);

        // A grid date cell: typed into its editor, then Enter.
        env->prompter.messages.clear();
        form.grid->setCellText(0, 0, u"1999-07-01"_s);
        form.grid->setFocus();
        form.grid->setCurrentCell(0, 0);
        QWidget* editor = QApplication::focusWidget();
        QVERIFY(editor && form.grid->isAncestorOf(editor));
        QTest::keyClicks(editor, typed);
        QTest::keyClick(editor, Qt::Key_Return);
        QCOMPARE(form.grid->cellText(0, 0),
                 date.isValid() ? date.toString(u"yyyy-MM-dd") : u"1999-07-01"_s);
        QCOMPARE(env->prompter.texts(),
                 date.isValid() ? QStringList() : QStringList{refusal(u"毕业时间"_s, typed)});
    }

    // A date typed just before a save, without leaving the box, is what the save takes.
    void typedDateTakenBeforeASave() {
        Form form;
        QVERIFY(QTest::qWaitForWindowActive(&form.window));
        form.box->setDate(Before);
        form.box->setFocus();
        form.box->selectAll();
        QTest::keyClicks(form.box, u"2007-02-3"_s);
        QCOMPARE(form.box->date(), Before); // nothing taken while typing
        QVERIFY(DateBox::acceptTypedIn(&form.window));
        QCOMPARE(form.box->date(), QDate(2007, 2, 3));
        form.box->selectAll();
        QTest::keyClicks(form.box, u"2007-02-30"_s);
        QVERIFY(!DateBox::acceptTypedIn(&form.window));
        QCOMPARE(form.box->date(), QDate(2007, 2, 3));
    }

    // The calendar of an empty box, and of an empty grid date cell, opens on the current
    // month, not on the empty mark's.
    void calendarOfAnEmptyBoxShowsThisMonth() {
        Form form;
        QVERIFY(QTest::qWaitForWindowActive(&form.window));
        form.grid->setFocus();
        form.grid->setCurrentCell(0, 0);
        form.grid->editItem(form.grid->item(0, 0));
        auto* cell = qobject_cast<DateBox*>(form.grid->indexWidget(form.grid->currentIndex()));
        QVERIFY(cell);
        for (DateBox* empty : {static_cast<DateBox*>(form.optional), cell}) {
            QVERIFY(empty->text().isEmpty());
            QTest::mouseClick(empty, Qt::LeftButton, {},
                              QPoint(empty->width() - 6, empty->height() / 2));
            QCalendarWidget* calendar = empty->calendarWidget();
            QVERIFY(calendar && calendar->isVisible());
            QCOMPARE(calendar->yearShown(), QDate::currentDate().year());
            QCOMPARE(calendar->monthShown(), QDate::currentDate().month());
            QVERIFY(empty->text().isEmpty());
            calendar->hide();
        }
    }

private:
    std::unique_ptr<TestEnvironment> env;
};

QTEST_MAIN(DateBoxTest)
#include "DateBoxTest.moc"
