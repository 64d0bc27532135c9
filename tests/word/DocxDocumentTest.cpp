/*
 * Tests DocxDocument, which addresses a document's paragraphs by ordinal and can rewrite their
 * text or put pictures into them. Each test opens its own copy of the fixture package from bytes,
 * edits it, saves it back to bytes, and then checks the result. Some checks re-open the saved
 * bytes through DocxDocument. Others parse a part of the package with pugixml and query it with
 * XPath. The helpers in the anonymous namespace do the in-memory reading and saving, and map a
 * fixture ordinal to its w:p element. Tests share no state except the system clipboard and the
 * serial number used for kept copies.
 */
#include "DocxDocument.h"
#include "DocxPackage.h"
#include "Fixture.h"
#include "RecordingDocument.h"

#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <pugixml.hpp>

using Place = DocxDocument::Place;

namespace {

// The bytes are taken by value so that the QBuffer points at an array that lives for the whole
// read; a read that fails reaches the caller as the WordError the tests expect.
std::unique_ptr<DocxDocument> OpenBytes(QByteArray bytes) {
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return DocxDocument::read(&buffer);
}

// Saves into a growing in-memory buffer and returns its contents, so the tests never touch the
// file system.
QByteArray SaveBytes(const DocxDocument& doc) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    doc.save(&buffer);
    // Kept for checking with outside tools when the variable names a folder.
    static int serial = 0;
    const QString keep = qEnvironmentVariable("LEDGEREV_KEEP_DOCUMENTS");
    if (!keep.isEmpty()) {
        QFile out(QDir(keep).filePath(QStringLiteral("docx-%1-%2.docx")
                                          .arg(QString::fromLatin1(QTest::currentTestFunction()))
                                          .arg(++serial)));
        if (out.open(QIODevice::WriteOnly))
            out.write(buffer.data());
    }
    return buffer.data();
}

// Errors from load_buffer are ignored: a part that does not parse gives an empty document, so
// queries return empty sets or null nodes and the following comparisons fail instead of throwing.
// pugixml matches prefixed names literally, so queries must use the prefixes the part itself uses.
struct Xml {
    pugi::xml_document doc;
    explicit Xml(const QByteArray& data) { doc.load_buffer(data.constData(), data.size()); }
    pugi::xpath_node_set all(const char* query) const { return doc.select_nodes(query); }
    pugi::xml_node one(const char* query) const { return doc.select_node(query).node(); }
};

// The w:p elements of the main text, text boxes excluded, in document order.
std::vector<pugi::xml_node> BodyParagraphs(const Xml& xml) {
    std::vector<pugi::xml_node> result;
    // Paragraphs inside w:txbxContent are skipped because DocxDocument does not give the title's
    // text box an ordinal.
    for (const pugi::xpath_node& n : xml.all("//w:body//w:p[not(ancestor::w:txbxContent)]"))
        result.push_back(n.node());
    return result;
}

// The w:p of the unchanged fixture's ordinal n (its row end marks are 5, 8, 11 and 15).
pugi::xml_node FixtureParagraph(const Xml& xml, int ordinal) {
    // Row-end ordinals have no w:p of their own, so the ones before the ordinal are subtracted.
    // Ordinal 10 has 5 and 8 before it, so it is index 7. Ordinal 16 has all four before it, so it
    // is index 11. The mapping holds only up to the first paragraph an edit has added.
    int before = 0;
    for (const int end : {5, 8, 11, 15})
        before += end < ordinal ? 1 : 0;
    return BodyParagraphs(xml).at(static_cast<size_t>(ordinal - 1 - before));
}

// dpi / 0.0254 turns dots per inch into dots per meter; for 96 dpi that is 3779.5, rounded to
// 3780.
QImage Picture(int width, int height, int dpi = 96) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    return image;
}

} // namespace

// Qt Test runs each private slot as a test function; a slot ending in _data supplies the rows for
// the slot of the same name without that suffix.
class DocxDocumentTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void countsParagraphsAsTheWordProcessorDoes_data();
    void countsParagraphsAsTheWordProcessorDoes();
    void refusesOrdinalsItDoesNotHave_data();
    void refusesOrdinalsItDoesNotHave();
    void multiLineValueAddsParagraphsInTheSameCell();
    void multiLineValueMovesLaterOrdinalsLikeTheRecordingDocument();
    void keepsParagraphAndRunFormatting();
    void emptyParagraphTakesTheFormattingOfItsMark();
    void writesTextAsTheWordProcessorStoresIt_data();
    void writesTextAsTheWordProcessorStoresIt();
    void lineBreaksInTheSectionParagraphKeepTheSectionLast();
    void otherPartsAreWrittenBackUnchanged();
    void pastedPictureIsAnInlinePartOfThePackage();
    void pictureIsScaledToFitItsCell_data();
    void pictureIsScaledToFitItsCell();
    void storedPictureKeepsItsOwnBytes_data();
    void storedPictureKeepsItsOwnBytes();
    void pastingWithoutPictureIsRefused();
    void rejectsWhatIsNoWordDocument_data();
    void rejectsWhatIsNoWordDocument();
    void damagedPackageIsRefusedNeverMisread();
    void readsWhatAWordProcessorSaved();
    void saveReportsFailureAndReplacesTheFile();
};

// The fixture's expected layout has 16 ordinals. Table row ends count as their own ordinal
// (RowEnd, empty text, 0 in cell), and the nested table's paragraphs come in order between the
// rows of the outer table. inCell is the number of paragraphs in the containing cell, and 0
// outside cells.
void DocxDocumentTest::countsParagraphsAsTheWordProcessorDoes_data() {
    QTest::addColumn<int>("ordinal");
    QTest::addColumn<QString>("text");
    QTest::addColumn<Place>("place");
    QTest::addColumn<int>("inCell");

    QTest::newRow("title, its text box not counted") << 1 << u"标题"_qs << Place::Body << 0;
    QTest::newRow("first cell") << 2 << u"A1"_qs << Place::TableCell << 1;
    QTest::newRow("first of two in a cell") << 3 << u"A2 第一段"_qs << Place::TableCell << 2;
    QTest::newRow("second of two in a cell") << 4 << u"A2 第二段"_qs << Place::TableCell << 2;
    QTest::newRow("end of row 1") << 5 << QString() << Place::RowEnd << 0;
    QTest::newRow("nested cell") << 6 << u"N1"_qs << Place::TableCell << 1;
    QTest::newRow("nested cell 2") << 7 << u"N2"_qs << Place::TableCell << 1;
    QTest::newRow("end of nested row") << 8 << QString() << Place::RowEnd << 0;
    QTest::newRow("after the nested table") << 9 << u"A3"_qs << Place::TableCell << 1;
    QTest::newRow("tab kept") << 10 << u"A4\t尾"_qs << Place::TableCell << 1;
    QTest::newRow("end of row 2") << 11 << QString() << Place::RowEnd << 0;
    QTest::newRow("between tables") << 12 << u"中间"_qs << Place::Body << 0;
    QTest::newRow("table B") << 13 << u"B1"_qs << Place::TableCell << 1;
    QTest::newRow("empty cell") << 14 << QString() << Place::TableCell << 1;
    QTest::newRow("end of table B row") << 15 << QString() << Place::RowEnd << 0;
    QTest::newRow("last, with the section") << 16 << u"结尾"_qs << Place::Body << 0;
}

void DocxDocumentTest::countsParagraphsAsTheWordProcessorDoes() {
    QFETCH(int, ordinal);
    QFETCH(QString, text);
    QFETCH(Place, place);
    QFETCH(int, inCell);
    const auto doc = OpenBytes(FixtureDocx());
    QCOMPARE(doc->paragraphCount(), 16);
    QCOMPARE(doc->paragraphText(ordinal), text);
    QCOMPARE(doc->place(ordinal), place);
    QCOMPARE(doc->paragraphsInCell(ordinal), inCell);
}

void DocxDocumentTest::refusesOrdinalsItDoesNotHave_data() {
    QTest::addColumn<int>("ordinal");
    QTest::newRow("zero") << 0;
    QTest::newRow("negative") << -3;
    QTest::newRow("one past the end") << 17;
    QTest::newRow("end of a table row") << 5;
    QTest::newRow("end of a nested row") << 8;
}

// Row ends are refused like ordinals out of range, because they have no paragraph to write into.
void DocxDocumentTest::refusesOrdinalsItDoesNotHave() {
    QFETCH(int, ordinal);
    const auto doc = OpenBytes(FixtureDocx());
    QVERIFY_THROWS_EXCEPTION(WordError, doc->setParagraphText(ordinal, u"x"_qs));
    QVERIFY_THROWS_EXCEPTION(WordError, doc->insertPicture(ordinal, Picture(10, 10)));
    // A refused call must not leave a half-made change behind, so the count is still that of the
    // fixture.
    QCOMPARE(doc->paragraphCount(), 16);
}

void DocxDocumentTest::multiLineValueAddsParagraphsInTheSameCell() {
    auto doc = OpenBytes(FixtureDocx());
    // \r\n, \r and \n each count as one break, so the four lines become four paragraphs in the
    // cell of 13, and the count goes from 16 to 19. The old 14, 15 and 16 move to 17, 18 and 19,
    // and ordinals below 13 stay where they were.
    doc->setParagraphText(13, u"一\r\n二\r三\n四"_qs);
    QCOMPARE(doc->paragraphCount(), 19);
    const QStringList expected{u"一"_qs, u"二"_qs, u"三"_qs, u"四"_qs};
    for (int i = 0; i < expected.size(); ++i) {
        QCOMPARE(doc->paragraphText(13 + i), expected.at(i));
        QCOMPARE(doc->paragraphsInCell(13 + i), 4);
    }
    QCOMPARE(doc->paragraphText(17), QString());
    QCOMPARE(doc->place(18), Place::RowEnd);
    QCOMPARE(doc->paragraphText(19), u"结尾"_qs);
    QCOMPARE(doc->paragraphText(12), u"中间"_qs);

    // The shift is in the file, not only in memory.
    const auto reopened = OpenBytes(SaveBytes(*doc));
    QCOMPARE(reopened->paragraphCount(), 19);
    // Ordinal 16 is the fourth line written into the cell.
    QCOMPARE(reopened->paragraphText(16), u"四"_qs);
    QCOMPARE(reopened->paragraphsInCell(16), 4);
    QCOMPARE(reopened->place(18), Place::RowEnd);
}

void DocxDocumentTest::multiLineValueMovesLaterOrdinalsLikeTheRecordingDocument() {
    // Fill routines are tested against the recording document; it must shift exactly as the
    // real one does, blank lines and a trailing break included.
    const QList<QPair<int, QString>> writes{{16, u"结尾一\r\n\r\n结尾三"_qs},
                                            {13, u"B甲\rB乙\r"_qs},
                                            {9, u"单行"_qs},
                                            {3, u"\n前空一行"_qs},
                                            {14, u"新的第十四段"_qs}};
    // RecordingDocument is built from a file path, so the fixture bytes are first written to a
    // temporary file; the inner block closes the file before it is read.
    QTemporaryDir dir;
    const QString fixture = dir.filePath(u"fixture.docx"_qs);
    {
        QFile f(fixture);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(FixtureDocx());
    }
    auto docx = DocxDocument::open(fixture);
    RecordingDocument recording = RecordingDocument::fromDocx(fixture);
    QCOMPARE(recording.paragraphCount(), 16);
    QCOMPARE(recording.paragraphText(10), u"A4\t尾"_qs);
    // The recording refuses a row end just as DocxDocument does.
    QVERIFY_THROWS_EXCEPTION(WordError, recording.setParagraphText(15, u"x"_qs));
    // Traced: 16 becomes three paragraphs (18 in all), and 13 with its trailing break becomes
    // three (20). Then 9 stays one paragraph, and 3 gains an empty first paragraph (21). That
    // moves template 13's paragraphs to 14–16.
    for (const auto& [ordinal, text] : writes) {
        docx->setParagraphText(ordinal, text);
        recording.setParagraphText(ordinal, text);
        // The counts are compared after every write, so a difference shows at the write that
        // caused it.
        QCOMPARE(docx->paragraphCount(), recording.paragraphCount());
    }
    for (int n = 1; n <= docx->paragraphCount(); ++n)
        QCOMPARE(docx->paragraphText(n), recording.paragraphText(n));
    // The last write aimed at 14 after the break written into 3 had moved template 13 there.
    QCOMPARE(recording.templateParagraph(13), u"新的第十四段\rB乙\r"_qs);
    // The list begins with the 15 of the refused write, so refused writes are recorded as well;
    // the write to 14 is recorded as template 13.
    QCOMPARE(recording.writtenTemplateOrdinals(), (QList<int>{15, 16, 13, 9, 3, 13}));
}

void DocxDocumentTest::keepsParagraphAndRunFormatting() {
    auto doc = OpenBytes(FixtureDocx());
    // Ordinal 10 is centered, bold, size 28 in half-points (14 pt) with an East Asian font, and
    // holds a tab in the fixture.
    doc->setParagraphText(10, u"改写\r第二行"_qs);
    const Xml xml(PackagePart(SaveBytes(*doc), u"word/document.xml"_qs));
    for (const int ordinal : {10, 11}) {
        // 11 is the added paragraph, before the row end that is now 12.
        const pugi::xml_node p = ordinal == 10 ? FixtureParagraph(xml, 10)
                                               : FixtureParagraph(xml, 10).next_sibling("w:p");
        QCOMPARE(p.child("w:pPr").child("w:jc").attribute("w:val").value(), "center");
        const pugi::xml_node rPr = p.child("w:r").child("w:rPr");
        QVERIFY(rPr.child("w:b"));
        QCOMPARE(rPr.child("w:sz").attribute("w:val").as_int(), 28);
        // rFonts stands before the other properties, as the schema orders them.
        QCOMPARE(rPr.first_child().name(), "w:rFonts");
        QCOMPARE(rPr.child("w:rFonts").attribute("w:hint").value(), "eastAsia");
        QCOMPARE(rPr.child("w:rFonts").attribute("w:eastAsia").value(), "宋体");
        // Each of the two paragraphs ends up with a single run carrying the copied run properties.
        QVERIFY(!p.child("w:r").next_sibling("w:r"));
    }
    // The first line of the value stays in the original paragraph; the second goes into the added
    // one.
    QCOMPARE(QString::fromUtf8(FixtureParagraph(xml, 10).child("w:r").child("w:t").child_value()),
             u"改写"_qs);
}

void DocxDocumentTest::emptyParagraphTakesTheFormattingOfItsMark() {
    auto doc = OpenBytes(FixtureDocx());
    // Ordinal 14 is the empty cell: it has no run to copy from, so the new run must carry the
    // italic, size 21 (10.5 pt) properties of the paragraph mark.
    doc->setParagraphText(14, u"斜体"_qs);
    const Xml xml(PackagePart(SaveBytes(*doc), u"word/document.xml"_qs));
    const pugi::xml_node rPr = FixtureParagraph(xml, 14).child("w:r").child("w:rPr");
    QVERIFY(rPr.child("w:i"));
    QCOMPARE(rPr.child("w:sz").attribute("w:val").as_int(), 21);
}

void DocxDocumentTest::writesTextAsTheWordProcessorStoresIt_data() {
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("tabs");

    QTest::newRow("spaces kept") << u"  前后有空格  "_qs << u"  前后有空格  "_qs << 0;
    QTest::newRow("only spaces") << u"   "_qs << u"   "_qs << 0;
    QTest::newRow("tabs") << u"\t甲\t\t乙\t"_qs << u"\t甲\t\t乙\t"_qs << 4;
    // The literal is split so that each \x escape ends after its two digits; otherwise the
    // following b, c or d would be read as another hex digit.
    QTest::newRow("control characters dropped") << u"a\x01"
                                                   "b\x0B"
                                                   "c\x1F"
                                                   "d"_qs
                                                << u"abcd"_qs << 0;
    QTest::newRow("non-characters dropped")
        << (u"x"_qs + QChar(0xFFFE) + QChar(0xFFFF) + u"y"_qs) << u"xy"_qs << 0;
    QTest::newRow("lone surrogate dropped") << (u"p"_qs + QChar(0xD800) + u"q"_qs) << u"pq"_qs << 0;
    QTest::newRow("supplementary character kept") << u"𠀀字"_qs << u"𠀀字"_qs << 0;
    QTest::newRow("markup characters") << u"<a & \"b\">"_qs << u"<a & \"b\">"_qs << 0;
    QTest::newRow("empty") << QString() << QString() << 0;
}

void DocxDocumentTest::writesTextAsTheWordProcessorStoresIt() {
    QFETCH(QString, written);
    QFETCH(QString, stored);
    QFETCH(int, tabs);
    auto doc = OpenBytes(FixtureDocx());
    doc->setParagraphText(2, written);
    const QByteArray saved = SaveBytes(*doc);
    const auto reopened = OpenBytes(saved);
    QCOMPARE(reopened->paragraphText(2), stored);
    // None of these values has a line break, so the count must stay at 16.
    QCOMPARE(reopened->paragraphCount(), 16);

    const Xml xml(PackagePart(saved, u"word/document.xml"_qs));
    const pugi::xml_node p = FixtureParagraph(xml, 2);
    QCOMPARE(static_cast<int>(p.select_nodes(".//w:tab").size()), tabs);
    // Every w:t must carry xml:space="preserve", or leading and trailing spaces would be dropped
    // when the XML is read.
    for (const pugi::xpath_node& t : p.select_nodes(".//w:t"))
        QCOMPARE(t.node().attribute("xml:space").value(), "preserve");
}

void DocxDocumentTest::lineBreaksInTheSectionParagraphKeepTheSectionLast() {
    auto doc = OpenBytes(FixtureDocx());
    // Ordinal 16 is the last body paragraph, and its w:pPr holds the document's section
    // properties.
    doc->setParagraphText(16, u"一\r二\r三"_qs);
    const Xml xml(PackagePart(SaveBytes(*doc), u"word/document.xml"_qs));
    QCOMPARE(xml.all("//w:sectPr").size(), size_t(1));
    const auto paragraphs = BodyParagraphs(xml);
    // After three lines are written there is still one w:sectPr, and it stays in the last body
    // paragraph, which holds the last line.
    QVERIFY(paragraphs.back().child("w:pPr").child("w:sectPr"));
    QCOMPARE(QString::fromUtf8(paragraphs.back().child("w:r").child("w:t").child_value()),
             u"三"_qs);
}

void DocxDocumentTest::otherPartsAreWrittenBackUnchanged() {
    const QByteArray original = FixtureDocx();
    auto doc = OpenBytes(original);
    doc->setParagraphText(2, u"值"_qs);
    const QByteArray saved = SaveBytes(*doc);
    // Adding or rewriting text must neither add nor drop parts; the header is compared byte for
    // byte.
    QCOMPARE(DocxPackage::fromBytes(saved).partNames(),
             DocxPackage::fromBytes(original).partNames());
    QCOMPARE(PackagePart(saved, u"word/header1.xml"_qs),
             PackagePart(original, u"word/header1.xml"_qs));
    // The text box and its paragraph are still there.
    const Xml xml(PackagePart(saved, u"word/document.xml"_qs));
    QCOMPARE(xml.all("//w:txbxContent/w:p").size(), size_t(1));
}

void DocxDocumentTest::pastedPictureIsAnInlinePartOfThePackage() {
    auto doc = OpenBytes(FixtureDocx());
    // The clipboard needs the application object made by QTEST_MAIN; pasting takes the picture
    // from it.
    QGuiApplication::clipboard()->setImage(Picture(120, 160));
    doc->pasteIntoParagraph(2);
    doc->insertPicture(9, Picture(40, 40));
    const QByteArray saved = SaveBytes(*doc);

    const DocxPackage package = DocxPackage::fromBytes(saved);
    // Media parts are numbered in the order the pictures went in: the pasted one is image1 and the
    // inserted one is image2.
    QVERIFY(package.contains(u"word/media/image1.png"_qs));
    QVERIFY(package.contains(u"word/media/image2.png"_qs));
    QImage stored;
    QVERIFY(stored.loadFromData(package.part(u"word/media/image1.png"_qs), "PNG"));
    QCOMPARE(stored.size(), QSize(120, 160));

    const Xml types(package.part(u"[Content_Types].xml"_qs));
    // The png default content type must be declared exactly once, even with two PNG parts.
    QCOMPARE(types.all("/Types/Default[@Extension='png'][@ContentType='image/png']").size(),
             size_t(1));

    const Xml rels(package.part(u"word/_rels/document.xml.rels"_qs));
    const Xml xml(package.part(u"word/document.xml"_qs));
    const auto blips = xml.all("//w:drawing/wp:inline//a:blip");
    QCOMPARE(blips.size(), size_t(2));
    QStringList targets;
    // Each a:blip's r:embed has to lead to an image relationship in document.xml.rels; the failure
    // message is that identifier.
    for (const pugi::xpath_node& blip : blips) {
        const QByteArray id = blip.node().attribute("r:embed").value();
        const pugi::xml_node rel =
            rels.one(QByteArray("/Relationships/Relationship[@Id='" + id + "']").constData());
        QVERIFY2(rel, id.constData());
        QVERIFY(QByteArray(rel.attribute("Type").value()).endsWith("/image"));
        targets.append(QString::fromUtf8(rel.attribute("Target").value()));
    }
    QCOMPARE(targets, (QStringList{u"media/image1.png"_qs, u"media/image2.png"_qs}));
    // The header relationship keeps its identifier.
    QCOMPARE(rels.all("/Relationships/Relationship[@Id='rId1'][@Target='header1.xml']").size(),
             size_t(1));

    // Drawing identifiers stay unique, the text box's 7 included.
    QSet<int> ids;
    for (const pugi::xpath_node& pr : xml.all("//wp:docPr"))
        ids.insert(pr.node().attribute("id").as_int());
    // Two pictures plus the text box give three distinct non-zero ids.
    QCOMPARE(ids.size(), 3);
    QVERIFY(!ids.contains(0));
    // The wp prefix used by the inline picture must be declared on the root element.
    QVERIFY(xml.one("/w:document").attribute("xmlns:wp"));

    // The picture replaced the paragraph's text, in the same cell, and the file re-opens.
    const auto reopened = OpenBytes(saved);
    QCOMPARE(reopened->paragraphCount(), 16);
    QCOMPARE(reopened->paragraphText(2), QString());
    QCOMPARE(reopened->paragraphsInCell(2), 1);
    // After re-opening, the next media part is image3, so numbering goes on from the parts already
    // in the package.
    reopened->insertPicture(13, Picture(10, 10));
    const DocxPackage again = DocxPackage::fromBytes(SaveBytes(*reopened));
    QVERIFY(again.contains(u"word/media/image3.png"_qs));
}

void DocxDocumentTest::pictureIsScaledToFitItsCell_data() {
    QTest::addColumn<int>("ordinal");
    QTest::addColumn<QSize>("pixels");
    QTest::addColumn<qint64>("maxWidth");
    QTest::addColumn<qint64>("maxHeight");

    // Cell widths less Word's 108 twips margin on either side; 635 EMU to the twip.
    const qint64 wideCell = (3000 - 216) * 635;
    const qint64 narrowCell = (2000 - 216) * 635;
    const qint64 fixedRow = 2880 * 635;
    QTest::newRow("large picture, wide cell") << 2 << QSize(2000, 1000) << wideCell << qint64(0);
    QTest::newRow("small picture grows to the cell") << 2 << QSize(20, 10) << wideCell << qint64(0);
    QTest::newRow("tall picture, row of fixed height")
        << 13 << QSize(300, 3000) << narrowCell << fixedRow;
    QTest::newRow("wide picture, row of fixed height")
        << 13 << QSize(3000, 300) << narrowCell << fixedRow;
    // Ordinal 14 has exactly spaced lines and lies in the wide cell of the fixed-height row of
    // table B.
    QTest::newRow("exactly spaced paragraph")
        << 14 << QSize(100, 100) << qint64((3000 - 216) * 635) << fixedRow;
    QTest::newRow("outside tables: text width")
        << 12 << QSize(5000, 100) << qint64((11906 - 3600) * 635) << qint64(0);
}

void DocxDocumentTest::pictureIsScaledToFitItsCell() {
    QFETCH(int, ordinal);
    QFETCH(QSize, pixels);
    QFETCH(qint64, maxWidth);
    QFETCH(qint64, maxHeight);
    auto doc = OpenBytes(FixtureDocx());
    doc->insertPicture(ordinal, Picture(pixels.width(), pixels.height()));
    const Xml xml(PackagePart(SaveBytes(*doc), u"word/document.xml"_qs));
    // The fixture has no inline pictures, so the first wp:extent is the inserted one.
    const pugi::xml_node extent = xml.one("//wp:inline/wp:extent");
    const qint64 cx = extent.attribute("cx").as_llong();
    const qint64 cy = extent.attribute("cy").as_llong();
    QVERIFY2(cx <= maxWidth, qPrintable(QString::number(cx)));
    if (maxHeight > 0)
        QVERIFY2(cy <= maxHeight, qPrintable(QString::number(cy)));
    // Fitted: one side reaches its limit (within rounding or the line's allowance) ...
    const bool widthBound = cx >= maxWidth - 2;
    const bool heightBound = maxHeight > 0 && cy >= maxHeight * 9 / 10;
    QVERIFY(widthBound || heightBound);
    // ... and the aspect ratio is kept.
    QVERIFY(qAbs(double(cx) / cy - double(pixels.width()) / pixels.height()) < 0.01);
    // The picture's own transform must give the same size as the inline extent.
    const pugi::xml_node ext = xml.one("//pic:spPr/a:xfrm/a:ext");
    QCOMPARE(ext.attribute("cx").as_llong(), cx);
    QCOMPARE(ext.attribute("cy").as_llong(), cy);
    // An exact line height would cut the picture off.
    if (ordinal == 14)
        QVERIFY(!xml.one("//w:spacing[@w:lineRule='exact']"));
}

void DocxDocumentTest::pastingWithoutPictureIsRefused() {
    auto doc = OpenBytes(FixtureDocx());
    QGuiApplication::clipboard()->setText(u"只有文字"_qs);
    QVERIFY_THROWS_EXCEPTION(WordError, doc->pasteIntoParagraph(2));
    // A refused paste leaves the paragraph's text as it was.
    QCOMPARE(doc->paragraphText(2), u"A1"_qs);
}

void DocxDocumentTest::rejectsWhatIsNoWordDocument_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("text") << QByteArray("这不是文档");
    // The first 200 bytes of a ZIP hold only part of the first entry.
    QTest::newRow("truncated zip") << FixtureDocx().left(200);
    DocxPackage noMain = DocxPackage::fromBytes(FixtureDocx());
    // Emptying the package relationships removes the link that leads to the main document part.
    noMain.setPart(
        u"_rels/.rels"_qs,
        "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/"
        "package/2006/relationships\"/>");
    QTest::newRow("no main part") << noMain.toBytes();
    DocxPackage broken = DocxPackage::fromBytes(FixtureDocx());
    // Unclosed elements, so document.xml does not parse.
    broken.setPart(u"word/document.xml"_qs, "<w:document><w:body>");
    QTest::newRow("broken main part") << broken.toBytes();
    // The main text's entry in the directory at the end says it inflates to 4 GB.
    QByteArray huge = FixtureDocx();
    // The last occurrence of the name is in the central directory, and the nearest central header
    // signature before it starts that entry.
    const qsizetype mainEntry =
        huge.lastIndexOf("PK\x01\x02", huge.lastIndexOf("word/document.xml"));
    // Offset 24 in a ZIP central directory header is the 4-byte uncompressed size; all ones says
    // 4,294,967,295 bytes.
    huge.replace(mainEntry + 24, 4, "\xFF\xFF\xFF\xFF");
    QTest::newRow("a part said to hold 4 GB") << huge;
}

void DocxDocumentTest::rejectsWhatIsNoWordDocument() {
    QFETCH(QByteArray, bytes);
    // Every row must throw; returning null or crashing fails the test.
    QVERIFY_THROWS_EXCEPTION(WordError, OpenBytes(bytes));
}

// Every truncation and a few hundred changed bytes of a saved document either open as a
// document or are refused with WordError: the reader never reads past its input.
void DocxDocumentTest::damagedPackageIsRefusedNeverMisread() {
    // The edit and the picture bring a media part, an image relationship and a content type into
    // the bytes that get damaged.
    auto doc = OpenBytes(FixtureDocx());
    doc->setParagraphText(2, u"值"_qs);
    doc->insertPicture(13, Picture(8, 8));
    const QByteArray saved = SaveBytes(*doc);
    QList<QByteArray> damaged;
    // Prefixes every 7 bytes, from the empty one up to just short of the full save.
    for (qsizetype size = 0; size < saved.size(); size += 7)
        damaged.append(saved.left(size));
    // A fixed seed keeps the damaged set the same on every run.
    QRandomGenerator random(19);
    for (int i = 0; i < 400; ++i) {
        QByteArray changed = saved;
        // One byte per copy is set to a random value, which may happen to be the byte already
        // there.
        changed[random.bounded(int(saved.size()))] = char(random.bounded(256));
        damaged.append(changed);
    }
    int refused = 0;
    // Each copy that opens is read in full and saved again, so damage that shows only later must
    // also surface as WordError; any other exception fails the test.
    for (const QByteArray& bytes : std::as_const(damaged)) {
        try {
            auto opened = OpenBytes(bytes);
            for (int n = 1; n <= opened->paragraphCount(); ++n)
                opened->paragraphText(n);
            SaveBytes(*opened);
        } catch (const WordError&) {
            ++refused;
        }
    }
    // The bound is about the number of truncations. A 20,000-byte save gives 2,858 prefixes, so at
    // least 2,858 of its 3,258 copies must be refused.
    QVERIFY(refused > saved.size() / 7);
}

// A word processor writes the sizes of each part after its data (data descriptors), not in
// the part's header: such a document is read, filled and saved, its other parts unchanged.
void DocxDocumentTest::readsWhatAWordProcessorSaved() {
    // The file is found under the source folder named by LEDGEREV_SOURCE_DIR.
    const QString path = qEnvironmentVariable("LEDGEREV_SOURCE_DIR") +
                         u"/tests/word/files/form-saved-by-a-word-processor.docx"_qs;
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray original = file.readAll();
    auto doc = OpenBytes(original);
    QVERIFY(doc->paragraphCount() > 400);
    // The old text is kept so the last check can show the write really changed something.
    const QString before = doc->paragraphText(42);
    doc->setParagraphText(42, u"王五"_qs);
    const QByteArray saved = SaveBytes(*doc);

    auto reopened = OpenBytes(saved);
    QCOMPARE(reopened->paragraphText(42), u"王五"_qs);
    QCOMPARE(reopened->paragraphCount(), doc->paragraphCount());
    const DocxPackage was = DocxPackage::fromBytes(original);
    const DocxPackage is = DocxPackage::fromBytes(saved);
    QCOMPARE(is.partNames(), was.partNames());
    // Every part except the main document must come back byte for byte.
    for (const QString& name : was.partNames())
        if (name != u"word/document.xml"_qs)
            QVERIFY2(is.part(name) == was.part(name), qPrintable(name));
    QVERIFY(before != u"王五"_qs);
}

void DocxDocumentTest::saveReportsFailureAndReplacesTheFile() {
    QTemporaryDir dir;
    const QString name = dir.filePath(u"文档.docx"_qs);
    {
        QFile f(name);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("old content");
    }
    auto doc = OpenBytes(FixtureDocx());
    doc->setParagraphText(2, u"新"_qs);
    // A missing folder makes saveAs throw, and it must not create that folder.
    QVERIFY_THROWS_EXCEPTION(WordError, doc->saveAs(dir.filePath(u"没有的文件夹/x.docx"_qs)));
    QVERIFY(!QFileInfo::exists(dir.filePath(u"没有的文件夹"_qs)));
    doc->saveAs(name);
    QCOMPARE(DocxDocument::open(name)->paragraphText(2), u"新"_qs);
    // After saving over the old file, only that file is in the folder, so the save leaves no
    // temporary or backup file behind.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{u"文档.docx"_qs});
}

// JPEG and PNG go in byte for byte under their own extension; BMP is converted and stored as PNG.
void DocxDocumentTest::storedPictureKeepsItsOwnBytes_data() {
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<QString>("part");
    QTest::addColumn<bool>("sameBytes");
    QTest::newRow("JPEG photo") << QByteArray("JPEG") << u"word/media/image1.jpeg"_qs << true;
    QTest::newRow("PNG") << QByteArray("PNG") << u"word/media/image1.png"_qs << true;
    QTest::newRow("BMP, converted") << QByteArray("BMP") << u"word/media/image1.png"_qs << false;
}

// A picture given as the bytes of its file goes into the package with those bytes when the
// format is one documents hold, converted once otherwise, and takes the size the decoded
// picture takes (different horizontal and vertical resolutions included).
void DocxDocumentTest::storedPictureKeepsItsOwnBytes() {
    QFETCH(QByteArray, format);
    QFETCH(QString, part);
    QFETCH(bool, sameBytes);
    // Different horizontal and vertical resolutions, 72 and 150 dpi.
    QImage image = Picture(300, 420);
    image.setDotsPerMeterX(qRound(72 / 0.0254));
    image.setDotsPerMeterY(qRound(150 / 0.0254));
    QByteArray encoded;
    {
        QBuffer buffer(&encoded);
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(image.save(&buffer, format.constData()));
    }
    auto doc = OpenBytes(FixtureDocx());
    doc->insertPicture(13, encoded);
    const DocxPackage package = DocxPackage::fromBytes(SaveBytes(*doc));
    // On failure the message lists every part the package holds.
    QVERIFY2(package.contains(part), qPrintable(package.partNames().join(u' ')));
    if (sameBytes)
        QCOMPARE(package.part(part), encoded);
    QCOMPARE(QImage::fromData(package.part(part)).size(), QSize(300, 420));
    // The text after the last dot, jpeg or png, must be declared once as image/ plus that
    // extension.
    const QString extension = part.mid(part.lastIndexOf(u'.') + 1);
    const Xml types(package.part(u"[Content_Types].xml"_qs));
    QCOMPARE(types
                 .all(QStringLiteral("/Types/Default[@Extension='%1'][@ContentType='image/%1']")
                          .arg(extension)
                          .toUtf8()
                          .constData())
                 .size(),
             size_t(1));

    // Inserting the decoded QImage must give the same extent as inserting the bytes, so both paths
    // size the picture alike.
    auto decoded = OpenBytes(FixtureDocx());
    decoded->insertPicture(13, QImage::fromData(encoded));
    const Xml xml(package.part(u"word/document.xml"_qs));
    const Xml expected(PackagePart(SaveBytes(*decoded), u"word/document.xml"_qs));
    for (const char* side : {"cx", "cy"})
        QCOMPARE(xml.one("//wp:inline/wp:extent").attribute(side).as_llong(),
                 expected.one("//wp:inline/wp:extent").attribute(side).as_llong());
}

// QTEST_MAIN creates the GUI application object the clipboard tests need; the moc include is
// needed because the Q_OBJECT class is declared in this file.
QTEST_MAIN(DocxDocumentTest)
#include "DocxDocumentTest.moc"
