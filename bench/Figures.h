/*
 * Sorts a copy of a benchmark's run values to give their minimum and median, and formats both with
 * one decimal.
 */
#pragma once

#include <QList>
#include <QString>
#include <algorithm>

// Minimum and median of a benchmark's runs.
struct Figures {
    double minimum = 0.0;
    double median = 0.0;
};

inline Figures FiguresOf(QList<double> runs) {
    if (runs.isEmpty())
        return {};
    std::sort(runs.begin(), runs.end());
    const qsizetype middle = runs.size() / 2;
    // With an even count, the two middle values are averaged: 1,2,3,5 gives 2.5. With an odd
    // count, the middle value is taken: 1,4,9 gives 4.
    const double median =
        runs.size() % 2 ? runs.at(middle) : (runs.at(middle - 1) + runs.at(middle)) / 2;
    return {runs.first(), median};
}

// "min M median D", one decimal.
inline QString FiguresText(const QList<double>& runs) {
    const Figures f = FiguresOf(runs);
    return QStringLiteral("min %1 median %2").arg(f.minimum, 0, 'f', 1).arg(f.median, 0, 'f', 1);
}
