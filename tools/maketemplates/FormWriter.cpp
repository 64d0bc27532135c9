/*
 * Builds the parts of a word-processor package as XML strings and hands them to DocxPackage.
 * paragraph and table append XML to body_ and advance ordinal_ once for each paragraph they write;
 * a table writes one paragraph per cell plus one mark per row end. table compares each value
 * cell's declared ordinal with that running count, and padTo fills gaps with empty paragraphs.
 * Both record mismatches in errors_ instead of stopping. docx wraps the body with a closing
 * section paragraph and with fixed styles, settings, footer and relationship parts, and changes
 * neither the count nor the errors.
 */
#include "FormWriter.h"

#include "DocxPackage.h"

namespace {

// toHtmlEscaped turns <, >, & and double quotes into entities, so labels, cell text and the title
// stay character data inside the parts they are pasted into.
QString Escaped(const QString& text) {
    return text.toHtmlEscaped();
}

// Run properties: size in half points.
QString RunProperties(int size, bool bold, bool heiti = false) {
    QString xml = QStringLiteral("<w:rPr>");
    // Both branches name the East Asian font explicitly. heiti also fixes the Latin fonts, while
    // the other branch leaves Latin text to the defaults in Styles; bCs and szCs give
    // complex-script text the same weight and size, e.g. size 44 gives 22-point runs.
    if (heiti)
        xml += QStringLiteral("<w:rFonts w:ascii=\"Times New Roman\" w:hAnsi=\"Times New Roman\" "
                              "w:eastAsia=\"黑体\" w:hint=\"eastAsia\"/>");
    else
        xml += QStringLiteral("<w:rFonts w:eastAsia=\"宋体\" w:hint=\"eastAsia\"/>");
    if (bold)
        xml += QStringLiteral("<w:b/><w:bCs/>");
    // The returned string is closed, so callers reuse it both as the paragraph mark's properties
    // inside w:pPr and as the run's properties.
    xml += QStringLiteral("<w:sz w:val=\"%1\"/><w:szCs w:val=\"%1\"/></w:rPr>").arg(size);
    return xml;
}

// Produces at most one run: empty text yields nothing, and each newline becomes a w:br between the
// split pieces, so "a\n\nb" gives text a, two breaks, then text b.
QString Runs(const QString& text, const QString& properties) {
    if (text.isEmpty())
        return {};
    QString xml = QStringLiteral("<w:r>") + properties;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            xml += QStringLiteral("<w:br/>");
        // An empty piece writes no w:t but keeps its break, so leading, trailing or doubled
        // newlines become blank lines; preserve keeps the runs of spaces that the forms use as
        // blanks to write in.
        if (!lines.at(i).isEmpty())
            xml += QStringLiteral("<w:t xml:space=\"preserve\">") + Escaped(lines.at(i)) +
                   QStringLiteral("</w:t>");
    }
    return xml + QStringLiteral("</w:r>");
}

// Content types for every part docx() stores. Each Override must name a path passed to setPart,
// and the rels and xml parts fall back to the two Default entries.
const char* const ContentTypes =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
    R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
    R"(<Default Extension="xml" ContentType="application/xml"/>)"
    R"(<Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/>)"
    R"(<Override PartName="/word/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml"/>)"
    R"(<Override PartName="/word/settings.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.settings+xml"/>)"
    R"(<Override PartName="/word/footer1.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.footer+xml"/>)"
    R"(<Override PartName="/docProps/core.xml" ContentType="application/vnd.openxmlformats-package.core-properties+xml"/>)"
    R"(<Override PartName="/docProps/app.xml" ContentType="application/vnd.openxmlformats-officedocument.extended-properties+xml"/>)"
    R"(</Types>)";

// Root relationships from the package to the main document and the two property parts that docx()
// writes.
const char* const PackageRelationships =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/>)"
    R"(<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties" Target="docProps/core.xml"/>)"
    R"(<Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/extended-properties" Target="docProps/app.xml"/>)"
    R"(</Relationships>)";

// Relationships of the main document. rId3 is the id the section properties in docx() use for the
// footer, so the two must change together.
const char* const DocumentRelationships =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>)"
    R"(<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/settings" Target="settings.xml"/>)"
    R"(<Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/footer" Target="footer1.xml"/>)"
    R"(</Relationships>)";

// Defaults of 21 half points (10.5 points), no space after paragraphs and single line spacing, so
// only the spacing paragraph() writes changes the layout. TableNormal gives cells margins of 108
// on the left and right, which BlockGrid adds back into its widths; the Footer style centres
// 9-point text.
const char* const Styles =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<w:styles xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main">)"
    R"(<w:docDefaults><w:rPrDefault><w:rPr>)"
    R"(<w:rFonts w:ascii="Times New Roman" w:eastAsia="宋体" w:hAnsi="Times New Roman" w:cs="Times New Roman"/>)"
    R"(<w:kern w:val="2"/><w:sz w:val="21"/><w:szCs w:val="21"/><w:lang w:val="en-US" w:eastAsia="zh-CN" w:bidi="ar-SA"/>)"
    R"(</w:rPr></w:rPrDefault><w:pPrDefault><w:pPr><w:spacing w:after="0" w:line="240" w:lineRule="auto"/></w:pPr></w:pPrDefault>)"
    R"(</w:docDefaults>)"
    R"(<w:style w:type="paragraph" w:default="1" w:styleId="Normal"><w:name w:val="Normal"/><w:qFormat/>)"
    R"(<w:pPr><w:widowControl w:val="0"/><w:jc w:val="both"/></w:pPr></w:style>)"
    R"(<w:style w:type="character" w:default="1" w:styleId="DefaultParagraphFont"><w:name w:val="Default Paragraph Font"/><w:uiPriority w:val="1"/><w:semiHidden/></w:style>)"
    R"(<w:style w:type="table" w:default="1" w:styleId="TableNormal"><w:name w:val="Normal Table"/><w:semiHidden/>)"
    R"(<w:tblPr><w:tblInd w:w="0" w:type="dxa"/><w:tblCellMar><w:top w:w="0" w:type="dxa"/><w:left w:w="108" w:type="dxa"/>)"
    R"(<w:bottom w:w="0" w:type="dxa"/><w:right w:w="108" w:type="dxa"/></w:tblCellMar></w:tblPr></w:style>)"
    R"(<w:style w:type="paragraph" w:styleId="Footer"><w:name w:val="footer"/><w:basedOn w:val="Normal"/>)"
    R"(<w:pPr><w:jc w:val="center"/></w:pPr><w:rPr><w:sz w:val="18"/><w:szCs w:val="18"/></w:rPr></w:style>)"
    R"(</w:styles>)";

// Fixed settings; the tab stop of 420 equals the first-line indent paragraph() gives Normal text.
const char* const Settings =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<w:settings xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main">)"
    R"(<w:defaultTabStop w:val="420"/><w:characterSpacingControl w:val="compressPunctuation"/>)"
    R"(<w:compat><w:compatSetting w:name="compatibilityMode" w:uri="http://schemas.microsoft.com/office/word" w:val="15"/></w:compat>)"
    R"(</w:settings>)";

// Page numbers at the foot of every page: "第 n 页".
const char* const Footer =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<w:ftr xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main">)"
    R"(<w:p><w:pPr><w:pStyle w:val="Footer"/></w:pPr><w:r><w:t xml:space="preserve">第 </w:t></w:r>)"
    R"(<w:r><w:fldChar w:fldCharType="begin"/></w:r><w:r><w:instrText xml:space="preserve"> PAGE </w:instrText></w:r>)"
    R"(<w:r><w:fldChar w:fldCharType="separate"/></w:r><w:r><w:t>1</w:t></w:r><w:r><w:fldChar w:fldCharType="end"/></w:r>)"
    R"(<w:r><w:t xml:space="preserve"> 页</w:t></w:r></w:p></w:ftr>)";

} // namespace

// The five factories start from Cell's defaults. Only V and X set left or top, so L, R and C cells
// are always centred across the cell and never aligned to its top.
Cell L(const QString& text, int span) {
    Cell c;
    c.kind = Cell::Kind::Label;
    c.text = text;
    c.span = span;
    return c;
}

Cell R(const QString& text, int span) {
    // R is L plus restart. cellXml tests restart before the Continue kind, and C cells in the same
    // columns of the following rows extend the merge.
    Cell c = L(text, span);
    c.restart = true;
    return c;
}

// The declared ordinal is checked only in table(), against the running count when this cell is
// written.
Cell V(int ordinal, int span, bool top) {
    Cell c;
    c.kind = Cell::Kind::Value;
    c.ordinal = ordinal;
    c.span = span;
    c.top = top;
    c.left = true;
    return c;
}

Cell X(const QString& text, int span, bool top) {
    Cell c;
    c.kind = Cell::Kind::Text;
    c.text = text;
    c.span = span;
    c.top = top;
    c.left = true;
    return c;
}

// A continuation has no text, so cellXml writes an empty paragraph, which still counts one ordinal
// in table().
Cell C(int span) {
    Cell c;
    c.kind = Cell::Kind::Continue;
    c.span = span;
    return c;
}

// Integer division: 24 columns give 400 each and fill TextWidth exactly, while 7 give 1371 each
// and leave 3 uncovered.
QList<int> FormWriter::evenGrid(int columns) {
    return QList<int>(columns, TextWidth / columns);
}

// Each call writes exactly one body paragraph and advances ordinal_ by one, even for empty text.
void FormWriter::paragraph(const QString& text, Para style, bool newPage) {
    ++ordinal_;
    QString pPr = QStringLiteral("<w:pPr>");
    // pageBreakBefore moves this paragraph to a new page without adding a paragraph of its own, so
    // it does not change the count.
    if (newPage)
        pPr += QStringLiteral("<w:pageBreakBefore/>");
    // Styles that set nothing keep 21 half points, normal weight and the plain font. Note drops to
    // 18; Title is 44 half points (22 points), bold and centred, with 240 before and after.
    int size = 21;
    bool bold = false;
    bool heiti = false;
    switch (style) {
    case Para::Title:
        pPr +=
            QStringLiteral("<w:spacing w:before=\"240\" w:after=\"240\"/><w:jc w:val=\"center\"/>");
        size = 44;
        bold = heiti = true;
        break;
    case Para::Subtitle:
        pPr += QStringLiteral("<w:spacing w:after=\"120\"/><w:jc w:val=\"center\"/>");
        size = 30;
        heiti = true;
        break;
    case Para::Heading:
        pPr += QStringLiteral("<w:spacing w:before=\"120\" w:after=\"120\"/>");
        size = 28;
        bold = heiti = true;
        break;
    case Para::Normal:
        // An auto line value of 360 gives one-and-a-half line spacing; the 420 first-line indent
        // matches the default tab stop in Settings.
        pPr += QStringLiteral("<w:spacing w:line=\"360\" w:lineRule=\"auto\"/><w:ind "
                              "w:firstLine=\"420\"/>");
        break;
    case Para::Note:
        size = 18;
        break;
    case Para::Cover:
        pPr +=
            QStringLiteral("<w:spacing w:before=\"200\" w:after=\"200\"/><w:ind w:left=\"1680\"/>");
        size = 32;
        break;
    case Para::Right:
        pPr += QStringLiteral("<w:jc w:val=\"right\"/>");
        break;
    }
    const QString rPr = RunProperties(size, bold, heiti);
    // The same rPr appears inside pPr for the paragraph mark, so an empty padding paragraph keeps
    // the height of its style's text.
    body_ += QStringLiteral("<w:p>") + pPr + rPr + QStringLiteral("</w:pPr>") + Runs(text, rPr) +
             QStringLiteral("</w:p>");
}

// Past the target it records an error but returns normally and writes nothing. Otherwise it writes
// empty Normal paragraphs, e.g. at 38, padTo(39) writes one.
void FormWriter::padTo(int ordinal) {
    if (ordinal_ > ordinal)
        errors_.append(QStringLiteral("body already at %1, beyond %2").arg(ordinal_).arg(ordinal));
    while (ordinal_ < ordinal)
        paragraph(QString());
}

// width is the sum of the grid columns the cell spans, worked out by table(). The cell always
// holds exactly one paragraph, which is what lets table() count one ordinal per cell.
QString FormWriter::cellXml(const Cell& cell, int width, bool ruled) const {
    QString xml = QStringLiteral("<w:tc><w:tcPr><w:tcW w:w=\"%1\" w:type=\"dxa\"/>").arg(width);
    if (cell.span > 1)
        xml += QStringLiteral("<w:gridSpan w:val=\"%1\"/>").arg(cell.span);
    // Because restart is tested first, a restarting cell never gets the bare continuation mark;
    // any other cell that is not Continue is unmerged.
    if (cell.restart)
        xml += QStringLiteral("<w:vMerge w:val=\"restart\"/>");
    else if (cell.kind == Cell::Kind::Continue)
        xml += QStringLiteral("<w:vMerge/>");
    // An unruled table's own borders are nil, so this bottom border is the only line drawn: a rule
    // under each value to write on.
    if (!ruled && cell.kind == Cell::Kind::Value)
        xml += QStringLiteral("<w:tcBorders><w:bottom w:val=\"single\" w:sz=\"4\" w:space=\"0\" "
                              "w:color=\"000000\"/></w:tcBorders>");
    // A cell aligns to the top when asked. Otherwise its text is centred vertically in ruled
    // tables and sits at the bottom in unruled ones, so a value rests on its rule.
    xml += QStringLiteral("<w:vAlign w:val=\"%1\"/></w:tcPr>")
               .arg(cell.top ? QStringLiteral("top")
                    : ruled  ? QStringLiteral("center")
                             : QStringLiteral("bottom"));
    const QString rPr = RunProperties(cell.size, cell.bold);
    xml += QStringLiteral("<w:p><w:pPr><w:jc w:val=\"%1\"/>")
               .arg(cell.left ? QStringLiteral("left") : QStringLiteral("center")) +
           rPr + QStringLiteral("</w:pPr>") + Runs(cell.text, rPr) +
           QStringLiteral("</w:p></w:tc>");
    return xml;
}

// Rows are written in order. Each cell adds one to ordinal_ and each row end adds one more;
// mismatches go to errors_ and the XML is written anyway.
void FormWriter::table(const QList<int>& grid, const QList<Row>& rows, bool ruled) {
    // The table width is the grid's sum, and the fixed layout below holds the columns at these
    // widths instead of fitting them to their content.
    int total = 0;
    for (const int w : grid)
        total += w;
    body_ += QStringLiteral("<w:tbl><w:tblPr><w:tblW w:w=\"%1\" w:type=\"dxa\"/>"
                            "<w:jc w:val=\"center\"/><w:tblBorders>")
                 .arg(total);
    // All six border kinds are written either way: single lines when ruled and nil when not, so an
    // unruled table draws none of them.
    for (const char* side : {"top", "left", "bottom", "right", "insideH", "insideV"})
        body_ += ruled ? QStringLiteral("<w:%1 w:val=\"single\" w:sz=\"4\" w:space=\"0\" "
                                        "w:color=\"000000\"/>")
                             .arg(QLatin1String(side))
                       : QStringLiteral("<w:%1 w:val=\"nil\"/>").arg(QLatin1String(side));
    body_ += QStringLiteral("</w:tblBorders><w:tblLayout w:type=\"fixed\"/></w:tblPr><w:tblGrid>");
    for (const int w : grid)
        body_ += QStringLiteral("<w:gridCol w:w=\"%1\"/>").arg(w);
    body_ += QStringLiteral("</w:tblGrid>");

    for (const Row& row : rows) {
        // cantSplit keeps each row whole on one page; repeat marks the row as a header row to be
        // repeated on following pages.
        body_ += QStringLiteral("<w:tr><w:trPr><w:cantSplit/>");
        if (row.repeat)
            body_ += QStringLiteral("<w:tblHeader/>");
        body_ += QStringLiteral("<w:trHeight w:val=\"%1\" w:hRule=\"%2\"/></w:trPr>")
                     .arg(row.height)
                     .arg(row.exact ? QStringLiteral("exact") : QStringLiteral("atLeast"));
        // column is the next grid column. A span running past the grid is clamped when widths are
        // summed but still counted, so the check after the loop reports it.
        int column = 0;
        for (const Cell& cell : row.cells) {
            // Label, text and continuation cells count as well, so every cell shifts the ordinals
            // of the value cells after it.
            ++ordinal_;
            if (cell.kind == Cell::Kind::Value && cell.ordinal != ordinal_)
                errors_.append(QStringLiteral("value cell for %1 stands at %2")
                                   .arg(cell.ordinal)
                                   .arg(ordinal_));
            // e.g. in the 24-column grid of 400, a span of 3 starting at column 0 gets a width of
            // 1200.
            int width = 0;
            for (int i = column; i < column + cell.span && i < grid.size(); ++i)
                width += grid.at(i);
            column += cell.span;
            body_ += cellXml(cell, width, ruled);
        }
        // The message names ordinal_ + 1 because the row's end mark is counted just below.
        if (column != grid.size())
            errors_.append(QStringLiteral("row ending at %1 covers %2 of %3 columns")
                               .arg(ordinal_ + 1)
                               .arg(column)
                               .arg(grid.size()));
        ++ordinal_; // the row's end mark
        body_ += QStringLiteral("</w:tr>");
    }
    body_ += QStringLiteral("</w:tbl>");
}

// The final paragraph holding the section properties is added here and not counted in ordinal_, so
// it never moves any value ordinal.
QByteArray FormWriter::docx(const QString& title) const {
    // The last paragraph carries the page set-up: A4 portrait, the text width of the tables.
    const int side = (11906 - TextWidth) / 2;
    // The footer reference must use the id that DocumentRelationships gives footer1.xml, rId3.
    const QString section =
        QStringLiteral("<w:sectPr><w:footerReference w:type=\"default\" r:id=\"rId3\"/>"
                       "<w:pgSz w:w=\"11906\" w:h=\"16838\"/>"
                       "<w:pgMar w:top=\"1247\" w:right=\"%1\" w:bottom=\"1247\" w:left=\"%1\" "
                       "w:header=\"851\" w:footer=\"709\" w:gutter=\"0\"/>"
                       "<w:cols w:space=\"425\"/>"
                       "</w:sectPr>")
            .arg(side);
    const QString document =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
                       "<w:document "
                       "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
                       "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                       "relationships\" "
                       "xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/"
                       "wordprocessingDrawing\"><w:body>") +
        body_ + QStringLiteral("<w:p><w:pPr>") + section +
        QStringLiteral("</w:pPr></w:p></w:body></w:document>");
    // Only the title varies among the core properties, and it is escaped because it becomes
    // element text.
    const QString core =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
                       "<cp:coreProperties "
                       "xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/"
                       "core-properties\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\" "
                       "xmlns:dcterms=\"http://purl.org/dc/terms/\" "
                       "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">"
                       "<dc:title>%1</dc:title><dc:language>zh-CN</dc:language>"
                       "<dcterms:created xsi:type=\"dcterms:W3CDTF\">2024-01-01T00:00:00Z"
                       "</dcterms:created></cp:coreProperties>")
            .arg(Escaped(title));
    const QString app =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
                       "<Properties xmlns=\"http://schemas.openxmlformats.org/officeDocument/"
                       "2006/extended-properties\"><Application>maketemplates</Application>"
                       "</Properties>");

    // Each path here must match an Override in ContentTypes or a target in one of the two
    // relationship parts. The fixed parts are passed as they stand, and the built ones as UTF-8.
    DocxPackage package;
    package.setPart(QStringLiteral("[Content_Types].xml"), ContentTypes);
    package.setPart(QStringLiteral("_rels/.rels"), PackageRelationships);
    package.setPart(QStringLiteral("word/document.xml"), document.toUtf8());
    package.setPart(QStringLiteral("word/_rels/document.xml.rels"), DocumentRelationships);
    package.setPart(QStringLiteral("word/styles.xml"), Styles);
    package.setPart(QStringLiteral("word/settings.xml"), Settings);
    package.setPart(QStringLiteral("word/footer1.xml"), Footer);
    package.setPart(QStringLiteral("docProps/core.xml"), core.toUtf8());
    package.setPart(QStringLiteral("docProps/app.xml"), app.toUtf8());
    return package.toBytes();
}
