#pragma once

#include <QList>
#include <QString>
#include <QStringList>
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

// "min X median Y" of a benchmark's runs, with one decimal.
inline QString FiguresText(const QList<double>& runs) {
    const Figures f = FiguresOf(runs);
    return QStringLiteral("min %1 median %2").arg(f.minimum, 0, 'f', 1).arg(f.median, 0, 'f', 1);
}

// What a benchmark is started with: "[RUNS] [SIZE...]", 5 runs and the default sizes when
// they are not given. A size that is no positive number is given as 0.
struct BenchArguments {
    int runs = 5;
    QList<int> sizes;
};

inline BenchArguments ParseBenchArguments(QStringList arguments, const QList<int>& defaultSizes) {
    BenchArguments parsed;
    if (!arguments.isEmpty())
        parsed.runs = std::max(1, arguments.takeFirst().toInt());
    for (const QString& argument : std::as_const(arguments))
        parsed.sizes.append(std::max(0, argument.toInt()));
    if (parsed.sizes.isEmpty())
        parsed.sizes = defaultSizes;
    return parsed;
}
