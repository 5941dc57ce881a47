//
//  W A R N I N G
//  -------------
//
// This file is not part of the Quelora API. It exists for the convenience
// of the search context. It may change from version to version without
// notice, or even be removed.
//

#ifndef ZSEARCHFINDERS_P_H
#define ZSEARCHFINDERS_P_H

#include <quelora_export.h>

#include <QRegularExpression>
#include <QString>
#include <QVector>

#include <array>
#include <memory>

/*
    The two searches a scan of a long text runs many thousand times, each
    prepared once per pattern and giving exactly what Qt's own call gives:

    - ZPlainFinder is QString::indexOf(pattern, from, cs). Qt folds every
      unit of the text for a case-insensitive search; the finder first looks
      for places where the pattern's first and last units could stand (the
      few units that fold to the same, found once per pattern), in blocks
      the compiler vectorises, and asks Qt's own comparison only there.
      A case-insensitive pattern whose first or last unit is a surrogate
      is left to QString::indexOf itself: Qt folds a surrogate by what
      stands before it, and how far it looks differs with the length of
      the text (Qt picks another method for long texts), so only a search
      of the same whole text gives the same result.
    - ZCompiledExpression is QRegularExpression::match() without the
      subject check: the same pattern and options compiled by the same
      expression library once, its match data kept, so that a search
      allocates nothing (Qt's allocates a match object, match data and a
      match context per call, several times the work of a short match).
      Qt's stack limit for the compiled code is kept, so that a search too
      deep for Qt is too deep here as well.
*/
class QUELORA_AUTOTEST_EXPORT ZPlainFinder
{
public:
    ZPlainFinder();
    ZPlainFinder(const QString &pattern, Qt::CaseSensitivity cs);

    // QString::indexOf(pattern, from, cs) on the first `size` units of text.
    int indexIn(const QChar *text, int size, int from) const;

    // Whether the fast path serves this pattern (else QString::indexOf does).
    bool isFiltered() const { return m_filtered; }

    // The units that QString's comparison takes as equal to unit (unit
    // included); empty for a surrogate compared case-insensitively.
    static QVector<ushort> equalUnits(ushort unit, Qt::CaseSensitivity cs);

private:
    bool matchesAt(const QChar *text, int position) const;

    // Room for the units that fold together: up to four in Unicode's BMP.
    static constexpr int mostEqualUnits = 4;
    QString m_pattern;
    Qt::CaseSensitivity m_cs = Qt::CaseSensitive;
    bool m_filtered = false;
    std::array<ushort, mostEqualUnits> m_first{};
    std::array<ushort, mostEqualUnits> m_last{};
};

class QUELORA_AUTOTEST_EXPORT ZCompiledExpression
{
public:
    ZCompiledExpression();
    ~ZCompiledExpression();
    ZCompiledExpression(const ZCompiledExpression &) = delete;
    ZCompiledExpression &operator=(const ZCompiledExpression &) = delete;

    void setExpression(const QRegularExpression &expression);

    struct Result {
        enum Kind { NoMatch, Match, Partial } kind = NoMatch;
        // Match: the whole match; Partial: where the attempt began, less
        // the longest look-behind, as Qt gives it.
        int start = -1;
        int end = -1;
    };
    // QRegularExpression::match() on units [0, length) of text from offset,
    // with DontCheckSubjectStringMatchOption, and PartialPreferFirstMatch
    // when partial is set (NormalMatch otherwise).
    Result match(const QString &text, int length, int offset, bool partial) const;

private:
    struct Compiled;
    QRegularExpression m_expression;
    std::unique_ptr<Compiled> m_compiled;
};

#endif
