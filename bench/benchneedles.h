#ifndef BENCHNEEDLES_H
#define BENCHNEEDLES_H

// The large document the find benchmarks search, the same in every run.

#include <QLatin1Char>
#include <QString>

namespace BenchNeedles
{
// 5 MB in about 111,000 lines, "needle" on every other one: 55,800 matches.
inline const QString &documentText()
{
    static const QString text = [] {
        QString all;
        all.reserve(5 * 1024 * 1024 + 1024);
        for (int i = 0; all.size() < 5 * 1024 * 1024; ++i) {
            all += QStringLiteral("line %1 lorem ipsum dolor sit amet, ").arg(i, 6, 10, QLatin1Char('0'));
            all += (i % 2 == 0) ? QStringLiteral("needle") : QStringLiteral("thread");
            all += QLatin1Char('\n');
        }
        return all;
    }();
    return text;
}
} // namespace BenchNeedles

#endif
