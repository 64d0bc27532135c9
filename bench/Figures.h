#pragma once

#include <QList>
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
    const double median =
        runs.size() % 2 ? runs.at(middle) : (runs.at(middle - 1) + runs.at(middle)) / 2;
    return {runs.first(), median};
}
