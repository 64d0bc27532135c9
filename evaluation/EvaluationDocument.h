#pragma once

#include <QString>
#include <QStringList>

class Tfrm_ps;
class WordDocument;

// Writes the window's current values (saved or not) into the evaluation form opened from
// zyps.docx, from the highest paragraph down so that line breaks written into a paragraph
// never move one still to be written. Raises WordError when a value cannot be written.
// Returns one line for each table of the form that could not take all its printable rows,
// saying how many were left out; empty when everything fit.
QStringList FillEvaluationDocument(const Tfrm_ps& window, WordDocument& document);

// "2006 年 05 月 01 日" from "2006-05-01"; missing characters give empty pieces.
QString DateWords(const QString& text);
