#include "zfind.h"
#include "zfind_p.h"

#include "zfindnextdialog_p.h"

#include <zlocalizedstring.h>
#include <zmessagebox.h>
#include <zstandardguiitem.h>

#include <QPushButton>
#include <QRegExp>
#include <QRegularExpression>
#include <QRegularExpressionMatch>

#include <algorithm>

namespace
{
bool isWordCharacter(uint character)
{
    return QChar::isLetter(character) || QChar::isDigit(character) || character == '_';
}

// The character that ends just before position: a whole surrogate pair
// where there is one, so that letters outside the BMP count as letters.
uint characterBefore(const QString &text, int position)
{
    const QChar last = text.at(position - 1);
    if (last.isLowSurrogate() && position > 1 && text.at(position - 2).isHighSurrogate())
        return QChar::surrogateToUcs4(text.at(position - 2), last);
    return last.unicode();
}

// The character that begins at position, a whole surrogate pair where there is one.
uint characterAt(const QString &text, int position)
{
    const QChar first = text.at(position);
    if (first.isHighSurrogate() && position + 1 < text.size()
        && text.at(position + 1).isLowSurrogate())
        return QChar::surrogateToUcs4(first, text.at(position + 1));
    return first.unicode();
}

bool isWholeWords(const QString &text, int start, int length)
{
    if (start > 0 && isWordCharacter(characterBefore(text, start)))
        return false;
    const int end = start + length;
    return end >= text.length() || !isWordCharacter(characterAt(text, end));
}

bool matchOk(const QString &text, int index, int matchedLength, long options)
{
    return !(options & ZFind::WholeWordsOnly) || isWholeWords(text, index, matchedLength);
}

Qt::CaseSensitivity caseSensitivity(long options)
{
    return (options & ZFind::CaseSensitive) ? Qt::CaseSensitive : Qt::CaseInsensitive;
}

// Where a search may begin, by one rule for every flavour: forwards a match
// begins at index or later, backwards at index or earlier, and always inside
// the text. (Qt's own functions would count a negative index from the end.)
// -1 when no position qualifies.
int searchStart(int index, int textLength, long options)
{
    if (options & ZFind::FindBackwards)
        return index < 0 ? -1 : std::min(index, textLength);
    return index > textLength ? -1 : std::max(index, 0);
}

// An expression matches whole characters, so a forward start between the two
// halves of a surrogate pair means the character after it; Qt's matching
// would find nothing from there at all.
int expressionStart(const QString &text, int index, long options)
{
    if (!(options & ZFind::FindBackwards) && index > 0 && index < text.size()
        && text.at(index).isLowSurrogate() && text.at(index - 1).isHighSurrogate())
        return index + 1;
    return index;
}

int findPlainForwards(const QString &text, const QString &pattern, int index, long options)
{
    const Qt::CaseSensitivity cs = caseSensitivity(options);
    while (index <= text.length()) {
        const int found = text.indexOf(pattern, index, cs);
        if (found == -1)
            return -1;
        if (matchOk(text, found, pattern.length(), options))
            return found;
        index = found + 1;
    }
    return -1;
}

int findPlainBackwards(const QString &text, const QString &pattern, int index, long options)
{
    const Qt::CaseSensitivity cs = caseSensitivity(options);
    index = std::min(index, std::max(0, text.length() - pattern.length()));
    while (index >= 0) {
        const int found = text.lastIndexOf(pattern, index, cs);
        if (found == -1)
            return -1;
        if (matchOk(text, found, pattern.length(), options))
            return found;
        index = found - 1;
    }
    return -1;
}

int findPlain(const QString &text, const QString &pattern, int index, long options,
              int *matchedLength)
{
    index = searchStart(index, text.size(), options);
    int found = -1;
    if (index >= 0) {
        found = (options & ZFind::FindBackwards)
            ? findPlainBackwards(text, pattern, index, options)
            : findPlainForwards(text, pattern, index, options);
    }
    *matchedLength = found < 0 ? 0 : pattern.length();
    return found;
}

QRegularExpression expressionFor(const QString &pattern, long options)
{
    QRegularExpression::PatternOptions patternOptions =
        QRegularExpression::UseUnicodePropertiesOption;
    QString source = pattern;
    if (ZFindPrivate::isAnchored(pattern))
        patternOptions |= QRegularExpression::MultilineOption;
    else if (options & ZFind::WholeWordsOnly)
        source = QLatin1String("\\b") + pattern + QLatin1String("\\b");
    if (!(options & ZFind::CaseSensitive))
        patternOptions |= QRegularExpression::CaseInsensitiveOption;
    return QRegularExpression(source, patternOptions);
}

// Qt's own, checked matching: exact on any text, including invalid UTF-16.
int findCheckedRegularExpression(const QString &text, const QRegularExpression &expression,
                                 int index, long options, QRegularExpressionMatch &match)
{
    // An invalid expression matches nothing; asking Qt would also print a warning.
    if (!expression.isValid())
        return -1;
    if (options & ZFind::FindBackwards)
        text.lastIndexOf(expression, index, &match);
    else
        match = expression.match(text, index);
    return match.capturedStart();
}

bool isSurrogate(ushort unit)
{
    return ushort(unit - 0xD800) < 0x800;
}

bool isLoneSurrogateFree(const QChar *units, int size, int begin, int end)
{
    const ushort *code = reinterpret_cast<const ushort *>(units);
    // Most text has no surrogate at all: skip such stretches with a loop the
    // compiler can vectorise, and look at pairs only where one shows up.
    constexpr int stretch = 64;
    for (int i = begin; i < end;) {
        const int stretchEnd = std::min(end, i + stretch);
        bool anySurrogate = false;
        for (int j = i; j < stretchEnd; ++j)
            anySurrogate |= isSurrogate(code[j]);
        if (!anySurrogate) {
            i = stretchEnd;
            continue;
        }
        while (i < stretchEnd) {
            const QChar c = units[i];
            if (c.isHighSurrogate()) {
                if (i + 1 >= size || !units[i + 1].isLowSurrogate())
                    return false;
                i += 2;
            } else if (c.isLowSurrogate()) {
                return false;
            } else {
                ++i;
            }
        }
    }
    return true;
}

int regExpFindBasic(const QString &s, QRegExp &expression, int i, long options,
                    int *matchedLength)
{
    const bool backwards = options & ZFind::FindBackwards;
    while (backwards ? i >= 0 : i <= s.length()) {
        // The expression keeps the length of the match it just found: measuring
        // it again on a copy of the rest of s would make a search over many
        // rejected candidates quadratic.
        const int found = backwards ? expression.lastIndexIn(s, i) : expression.indexIn(s, i);
        if (found == -1)
            break;
        *matchedLength = expression.matchedLength();
        if (matchOk(s, found, *matchedLength, options))
            return found;
        i = backwards ? found - 1 : found + 1;
    }
    *matchedLength = 0;
    return -1;
}

// A line of a text: from its first character to the line feed that ends it,
// or to the text's end for the last line.
struct LineSpan {
    int start;
    int end;
};

LineSpan lineAround(const QString &text, int position)
{
    const int start = position == 0 ? 0 : text.lastIndexOf(QLatin1Char('\n'), position - 1) + 1;
    const int end = text.indexOf(QLatin1Char('\n'), position);
    return {start, end == -1 ? int(text.size()) : end};
}

int regExpFindInLine(const QString &text, LineSpan line, QRegExp &expression, int start,
                     long options, int *matchedLength)
{
    const int hit = regExpFindBasic(text.mid(line.start, line.end - line.start), expression, start,
                                    options, matchedLength);
    return hit == -1 ? -1 : hit + line.start;
}

// Anchored legacy expressions are run on each line alone, so "^" and "$"
// match at line starts and ends. Only the lines the search passes over are
// looked at: splitting the whole text on every call would make a find loop
// over a long text quadratic.
int regExpFindLineByLine(const QString &text, QRegExp &expression, int index, long options,
                         int *matchedLength)
{
    LineSpan line = lineAround(text, index);
    int start = index - line.start;
    if (options & ZFind::FindBackwards) {
        for (;;) {
            const int hit = regExpFindInLine(text, line, expression, start, options, matchedLength);
            if (hit != -1)
                return hit;
            if (line.start == 0)
                break;
            line = lineAround(text, line.start - 1);
            start = line.end - line.start;
        }
    } else {
        // From the line feed that ends a line (or from the text's end) the
        // line's own end is searched first: an empty match there, such as
        // "$" or an empty line's "^$", must not be skipped.
        for (;;) {
            const int hit = regExpFindInLine(text, line, expression, start, options, matchedLength);
            if (hit != -1)
                return hit;
            if (line.end == text.size())
                break;
            line = lineAround(text, line.end + 1);
            start = 0;
        }
    }
    *matchedLength = 0;
    return -1;
}
}

// ZFindMatcher

ZFindMatcher::ZFindMatcher() = default;
ZFindMatcher::~ZFindMatcher() = default;

int ZFindMatcher::find(const QString &text, const QString &pattern, int index, long options,
                       int *matchedLength, QRegularExpressionMatch *rmatch)
{
    int ignoredLength = 0;
    if (!matchedLength)
        matchedLength = &ignoredLength;
    if (!(options & ZFind::RegularExpression))
        return findPlain(text, pattern, index, options, matchedLength);

    useExpression(pattern, options);
    adoptText(text);
    index = expressionStart(text, searchStart(index, text.size(), options), options);
    QRegularExpressionMatch match;
    int found = -1;
    if (index < 0 || !m_expression.isValid())
        found = -1;
    else if (!textIsValidUtf16(text))
        found = findCheckedRegularExpression(text, m_expression, index, options, match);
    else if (options & ZFind::FindBackwards)
        return findBackwards(text, index, matchedLength, rmatch);
    else
        found = findForwards(text, index, match);
    *matchedLength = found < 0 ? 0 : match.capturedLength();
    if (rmatch)
        *rmatch = match;
    return found;
}

void ZFindMatcher::textChanged(int position, int removedLength, int insertedLength)
{
    dropMatchesOfText();
    if (m_textSize < 0)
        return;
    const int size = m_expectedSize >= 0 ? m_expectedSize : m_textSize;
    if (position < 0 || removedLength < 0 || insertedLength < 0
        || removedLength > size - position) {
        forgetText();
        return;
    }
    m_expectedSize = size - removedLength + insertedLength;
    if (m_utf16 != Utf16State::Valid) {
        m_utf16 = Utf16State::Unknown;
        return;
    }

    // A unit's validity depends on its neighbours only: check the new units
    // and the one on each side.
    int begin = std::max(0, position - 1);
    int end = position + insertedLength + 1;
    if (m_recheckBegin >= 0) {
        const auto mapped = [=](int offset, bool isEnd) {
            if (offset < position)
                return offset;
            if (offset >= position + removedLength)
                return offset - removedLength + insertedLength;
            return isEnd ? position + insertedLength : position;
        };
        begin = std::min(begin, mapped(m_recheckBegin, false));
        end = std::max(end, mapped(m_recheckEnd, true));
    }
    m_recheckBegin = begin;
    m_recheckEnd = end;
}

void ZFindMatcher::forgetText()
{
    dropMatchesOfText();
    m_textData = nullptr;
    m_textSize = -1;
    m_expectedSize = -1;
    m_utf16 = Utf16State::Unknown;
    m_recheckBegin = m_recheckEnd = -1;
}

void ZFindMatcher::useExpression(const QString &pattern, long options)
{
    const long shapingOptions = options & (ZFind::WholeWordsOnly | ZFind::CaseSensitive);
    if (m_hasExpression && shapingOptions == m_expressionOptions && pattern == m_expressionPattern)
        return;
    m_expression = expressionFor(pattern, options);
    if (m_expression.isValid())
        m_expression.optimize();
    m_expressionPattern = pattern;
    m_expressionOptions = shapingOptions;
    m_hasExpression = true;
    dropMatchesOfText();
}

void ZFindMatcher::adoptText(const QString &text)
{
    if (m_expectedSize >= 0) {
        // An announced edit: keep what is known if the text looks like its result.
        if (text.size() != m_expectedSize)
            forgetText();
        m_expectedSize = -1;
    } else if (text.constData() != m_textData || text.size() != m_textSize) {
        forgetText();
    }
    m_textData = text.constData();
    m_textSize = text.size();
}

bool ZFindMatcher::textIsValidUtf16(const QString &text)
{
    const int size = text.size();
    const QChar *units = text.constData();
    if (m_utf16 == Utf16State::Valid && m_recheckBegin >= 0) {
        int begin = std::min(m_recheckBegin, size);
        const int end = std::min(std::max(m_recheckEnd, begin), size);
        if (begin > 0 && begin < size && units[begin].isLowSurrogate()
            && units[begin - 1].isHighSurrogate())
            --begin;
        if (!isLoneSurrogateFree(units, size, begin, end))
            m_utf16 = Utf16State::Invalid;
    }
    // A lone high surrogate at the end would make the expression read past the
    // text; an unannounced change of content could leave one there.
    if (m_utf16 == Utf16State::Valid && size > 0 && units[size - 1].isHighSurrogate())
        m_utf16 = Utf16State::Unknown;
    if (m_utf16 == Utf16State::Unknown)
        m_utf16 = isLoneSurrogateFree(units, size, 0, size) ? Utf16State::Valid
                                                            : Utf16State::Invalid;
    m_recheckBegin = m_recheckEnd = -1;
    return m_utf16 == Utf16State::Valid;
}

int ZFindMatcher::findForwards(const QString &text, int index, QRegularExpressionMatch &match) const
{
    // The start is inside the text and on a character boundary, and the text
    // is valid UTF-16: Qt's per-call check would find nothing to reject.
    match = m_expression.match(text, index, QRegularExpression::NormalMatch,
                               QRegularExpression::DontCheckSubjectStringMatchOption);
    return match.capturedStart();
}

int ZFindMatcher::findBackwards(const QString &text, int index, int *matchedLength,
                                QRegularExpressionMatch *rmatch)
{
    *matchedLength = 0;
    if (rmatch)
        *rmatch = QRegularExpressionMatch();
    // The last of the successive matches from the start that begins before endPos.
    const int endPos = index + 1;

    // Match objects are kept only once a caller asks for them: a search
    // that only wants positions does not pay for thousands of them.
    if (rmatch && !m_globalKeepsMatches) {
        dropMatchesOfText();
        m_globalKeepsMatches = true;
    }
    if (!m_globalStarted) {
        m_globalIterator =
            m_expression.globalMatch(text, 0, QRegularExpression::NormalMatch,
                                     QRegularExpression::DontCheckSubjectStringMatchOption);
        m_globalStarted = true;
    }
    while (!m_globalExhausted && (m_globalStarts.isEmpty() || m_globalStarts.constLast() < endPos)) {
        if (!m_globalIterator.hasNext()) {
            m_globalExhausted = true;
            break;
        }
        const QRegularExpressionMatch next = m_globalIterator.next();
        m_globalStarts.append(next.capturedStart());
        m_globalLengths.append(next.capturedLength());
        if (m_globalKeepsMatches)
            m_globalMatches.append(next);
    }

    // A backward search loop asks for the match before the last one found.
    const auto startsBefore = [this, endPos](int i) {
        return i >= 0 && i < m_globalStarts.size() && m_globalStarts.at(i) < endPos;
    };
    int last = -1;
    if (startsBefore(m_lastFound - 1) && !startsBefore(m_lastFound))
        last = m_lastFound - 1;
    else if (startsBefore(m_lastFound) && !startsBefore(m_lastFound + 1))
        last = m_lastFound;
    else
        last = int(std::partition_point(m_globalStarts.cbegin(), m_globalStarts.cend(),
                                        [endPos](int start) { return start < endPos; })
                   - m_globalStarts.cbegin())
            - 1;
    if (last < 0)
        return -1;
    m_lastFound = last;
    *matchedLength = m_globalLengths.at(last);
    if (rmatch)
        *rmatch = m_globalMatches.at(last);
    return m_globalStarts.at(last);
}

void ZFindMatcher::dropMatchesOfText()
{
    m_globalMatches.clear();
    m_globalMatches.squeeze();
    m_globalStarts.clear();
    m_globalStarts.squeeze();
    m_globalLengths.clear();
    m_globalLengths.squeeze();
    m_globalKeepsMatches = false;
    m_lastFound = -1;
    m_globalIterator = QRegularExpressionMatchIterator();
    m_globalStarted = false;
    m_globalExhausted = false;
}

// ZFindPrivate

ZFindPrivate::~ZFindPrivate()
{
    if (dialog)
        dialog->deleteLater();
}

void ZFindPrivate::init(const QString &newPattern)
{
    Q_Q(ZFind);
    matches = 0;
    pattern = newPattern;
    dialog = nullptr;
    dialogClosed = false;
    lastResult = ZFind::NoMatch;
    index = -1;
    q->setOptions(options);
}

void ZFindPrivate::setText(const QString &newText)
{
    text = newText;
    matcher.forgetText();
}

void ZFindPrivate::startNewIncrementalSearch()
{
    // A record made before any block was given (the text came while the
    // engine was not incremental) points at no block: it is no record.
    if (emptyMatch && isKnownBlock(emptyMatch->dataId)) {
        setText(data.at(emptyMatch->dataId).text);
        index = emptyMatch->index;
        currentId = emptyMatch->dataId;
    } else {
        // Start in the first block itself: a match there must not be missed.
        setText(data.isEmpty() ? QString() : data.at(0).text);
        index = (options & ZFind::FindBackwards) ? text.length() : 0;
        currentId = 0;
    }
    matchedLength = 0;
    incrementalPath.clear();
    emptyMatch.reset();
    matchedPattern = pattern;
    pattern = QLatin1String("");
}

void ZFindPrivate::slotDialogClosed()
{
    Q_Q(ZFind);
    // Set first: a receiver may search again (the prompt must stay away) or
    // delete the engine.
    dialogClosed = true;
    Q_EMIT q->dialogClosed();
}

void ZFindPrivate::emitMatch()
{
    Q_Q(ZFind);
    if (customIds) {
        Q_EMIT q->highlight(currentId, index, matchedLength);
        Q_EMIT q->textFoundAtId(currentId, index, matchedLength);
    } else {
        Q_EMIT q->highlight(text, index, matchedLength);
        Q_EMIT q->textFound(text, index, matchedLength);
    }
}

bool ZFindPrivate::isKnownBlock(int id) const
{
    return id >= 0 && id < data.size();
}

ZFindPrivate::Match ZFindPrivate::recordOf(const QString &prefix) const
{
    if (prefix.isEmpty())
        return emptyMatch ? *emptyMatch : Match();
    return incrementalPath.value(prefix);
}

ZFindPrivate::IncrementalStep ZFindPrivate::goBackToShorterPattern()
{
    Match match = recordOf(pattern);
    QString previousPattern = matchedPattern;
    matchedPattern = pattern;
    if (match.isNull() || !isKnownBlock(match.dataId)) {
        startNewIncrementalSearch();
        return IncrementalStep::Search;
    }

    // A record in a block that changed since it was searched cannot be
    // trusted: fall back to the longest prefix recorded in a clean block.
    bool clean = true;
    while (data.at(match.dataId).dirty && !pattern.isEmpty()) {
        pattern.chop(1);
        match = incrementalPath.value(pattern);
        clean = false;
        if (match.isNull() || !isKnownBlock(match.dataId)) {
            pattern = matchedPattern;
            startNewIncrementalSearch();
            return IncrementalStep::Search;
        }
    }

    while (pattern.length() < previousPattern.length()) {
        incrementalPath.remove(previousPattern);
        previousPattern.chop(1);
    }

    setText(data.at(match.dataId).text);
    index = match.index;
    matchedLength = match.matchedLength;
    currentId = match.dataId;

    if (!clean)
        return IncrementalStep::Search;
    emitMatch();
    lastResult = ZFind::Match;
    matchedPattern = pattern;
    return IncrementalStep::Found;
}

ZFindPrivate::IncrementalStep ZFindPrivate::adjustIncrementalPattern()
{
    if (pattern.length() < matchedPattern.length())
        return goBackToShorterPattern();

    if (pattern.length() > matchedPattern.length()) {
        if (pattern.startsWith(matchedPattern, Qt::CaseSensitive)) {
            if (index == -1)
                return IncrementalStep::Failed;
            const QString typed = pattern;
            pattern = typed.left(matchedPattern.length() + 1);
            matchedPattern = typed;
        } else {
            startNewIncrementalSearch();
        }
    } else if (pattern != matchedPattern) {
        startNewIncrementalSearch();
    }
    return IncrementalStep::Search;
}

void ZFindPrivate::recordIncrementalMatch()
{
    const Match match{currentId, index, matchedLength};
    if (pattern.isEmpty())
        emptyMatch = std::make_unique<Match>(match);
    else
        incrementalPath.insert(pattern, match);
}

// One position on, in the direction of the search.
void ZFindPrivate::stepOnePosition()
{
    if (options & ZFind::FindBackwards) {
        --index;
    } else {
        ++index;
        stepOutOfSurrogatePair();
    }
}

// An expression started between the two halves of a surrogate pair finds
// nothing at all, which would end a forward search early with matches still
// ahead, so it starts after the whole character instead.
void ZFindPrivate::stepOutOfSurrogatePair()
{
    if ((options & ZFind::RegularExpression) && index > 0 && index < text.size()
        && text.at(index).isLowSurrogate() && text.at(index - 1).isHighSurrogate())
        ++index;
}

ZFind::Result ZFindPrivate::runSearchLoop()
{
    Q_Q(ZFind);
    const bool incremental = options & ZFind::FindIncremental;
    const bool backwards = options & ZFind::FindBackwards;
    for (;;) {
        index = matcher.find(text, pattern, index, options, &matchedLength);
        if (incremental && isKnownBlock(currentId))
            data[currentId].dirty = false;

        if (index == -1 && currentId + 1 < data.size()) {
            ++currentId;
            setText(data.at(currentId).text);
            index = backwards ? text.length() : 0;
            continue;
        }

        if (index == -1) {
            if (incremental) {
                const QString typed = matchedPattern;
                matchedPattern = pattern.left(pattern.length() - 1);
                pattern = typed;
            }
            lastResult = ZFind::NoMatch;
            return ZFind::NoMatch;
        }

        if (!q->validateMatch(text, index, matchedLength)) {
            stepOnePosition();
            if (index == -1) {
                lastResult = ZFind::NoMatch;
                return ZFind::NoMatch;
            }
            continue;
        }

        if (incremental) {
            recordIncrementalMatch();
            if (pattern.length() < matchedPattern.length()) {
                pattern.append(matchedPattern.at(pattern.length()));
                continue;
            }
        }

        ++matches;
        emitMatch();
        if (!dialogClosed)
            q->findNextDialog(true)->show();
        lastResult = ZFind::Match;
        return ZFind::Match;
    }
}

// ZFind

ZFind::ZFind(const QString &pattern, long options, QWidget *parent)
    : ZFind(*new ZFindPrivate, pattern, options, parent)
{
}

ZFind::ZFind(const QString &pattern, long options, QWidget *parent, QWidget *findDialog)
    : ZFind(*new ZFindPrivate, pattern, options, parent, findDialog)
{
}

ZFind::ZFind(ZFindPrivate &dd, const QString &pattern, long options, QWidget *parent)
    : ZFind(dd, pattern, options, parent, nullptr)
{
}

ZFind::ZFind(ZFindPrivate &dd, const QString &pattern, long options, QWidget *parent,
             QWidget *findDialog)
    : QObject(parent), d_ptr(&dd)
{
    Q_D(ZFind);
    d->q_ptr = this;
    d->findDialog = findDialog;
    d->options = options;
    d->init(pattern);
}

ZFind::~ZFind() = default;

bool ZFind::needData() const
{
    Q_D(const ZFind);
    if (d->options & FindBackwards)
        return d->index < 0 && d->lastResult == NoMatch;
    return d->index == -1;
}

void ZFind::setData(const QString &data, int startPos)
{
    setData(-1, data, startPos);
}

void ZFind::setData(int id, const QString &data, int startPos)
{
    Q_D(ZFind);
    if (d->options & FindIncremental) {
        if (id == -1)
            id = d->data.isEmpty() ? 0 : d->currentId + 1;
        else
            d->customIds = true;
        // Block ids are indexes into the list: a gap cannot be stored.
        if (id < 0 || id > d->data.size())
            return;
        const ZFindPrivate::Data block{data, id, true};
        if (id == d->data.size())
            d->data.append(block);
        else
            d->data.replace(id, block);
        if (!needData())
            return;
    }

    d->setText(data);
    if (startPos != -1)
        d->index = startPos;
    else
        d->index = (d->options & FindBackwards) ? d->text.length() : 0;
    d->lastResult = NoMatch;
    d->currentId = id;
}

ZFind::Result ZFind::find()
{
    Q_D(ZFind);
    if (d->lastResult == Match && !d->patternChanged) {
        // Only a backward step can leave the text: a match is never at -1.
        d->stepOnePosition();
        if (d->index == -1) {
            d->lastResult = NoMatch;
            return NoMatch;
        }
    }
    d->patternChanged = false;

    if (d->options & FindIncremental) {
        switch (d->adjustIncrementalPattern()) {
        case ZFindPrivate::IncrementalStep::Found:
            return Match;
        case ZFindPrivate::IncrementalStep::Failed:
            return NoMatch;
        case ZFindPrivate::IncrementalStep::Search:
            break;
        }
    }
    return d->runSearchLoop();
}

long ZFind::options() const
{
    Q_D(const ZFind);
    return d->options;
}

void ZFind::setOptions(long options)
{
    Q_D(ZFind);
    d->options = options;
}

QString ZFind::pattern() const
{
    Q_D(const ZFind);
    return d->pattern;
}

void ZFind::setPattern(const QString &pattern)
{
    Q_D(ZFind);
    if (pattern != d->pattern) {
        d->patternChanged = true;
        d->matches = 0;
    }
    d->pattern = pattern;
    setOptions(d->options);
}

int ZFind::numMatches() const
{
    Q_D(const ZFind);
    return int(d->matches);
}

void ZFind::resetCounts()
{
    Q_D(ZFind);
    d->matches = 0;
}

bool ZFind::validateMatch(const QString &text, int index, int matchedLength)
{
    Q_UNUSED(text)
    Q_UNUSED(index)
    Q_UNUSED(matchedLength)
    return true;
}

int ZFind::index() const
{
    Q_D(const ZFind);
    return d->index;
}

QWidget *ZFind::parentWidget() const
{
    return qobject_cast<QWidget *>(parent());
}

QWidget *ZFind::dialogsParent() const
{
    Q_D(const ZFind);
    if (d->findDialog)
        return d->findDialog;
    if (d->dialog)
        return d->dialog;
    return parentWidget();
}

QDialog *ZFind::findNextDialog(bool create)
{
    Q_D(ZFind);
    if (d->dialog || !create)
        return d->dialog;

    auto *prompt = new ZFindNextDialog(d->pattern, parentWidget());
    connect(prompt->findButton(), &QPushButton::clicked, this, &ZFind::findNext);
    connect(prompt, &QDialog::finished, this, [d] { d->slotDialogClosed(); });
    // The parent widget may delete the prompt before the engine.
    connect(prompt, &QObject::destroyed, this, [d, prompt] {
        if (d->dialog == prompt)
            d->dialog = nullptr;
    });
    d->dialog = prompt;
    return prompt;
}

void ZFind::closeFindNextDialog()
{
    Q_D(ZFind);
    if (d->dialog) {
        d->dialog->deleteLater();
        d->dialog = nullptr;
    }
    d->dialogClosed = true;
}

namespace
{
QString matchCountText(unsigned int matches)
{
    return zi18np("1 match found.", "%1 matches found.").subs(int(matches)).toString();
}
}

void ZFind::displayFinalDialog() const
{
    Q_D(const ZFind);
    const QString message = d->matches
        ? matchCountText(d->matches)
        : zi18n("<qt>No matches found for '<b>%1</b>'.</qt>")
              .subs(d->pattern.toHtmlEscaped())
              .toString();
    ZMessageBox::information(dialogsParent(), message, QString(), QString(), ZMessageBox::Notify);
}

bool ZFind::shouldRestart(bool forceAsking, bool showNumMatches) const
{
    Q_D(const ZFind);
    if (!forceAsking && !(d->options & FromCursor)) {
        displayFinalDialog();
        return false;
    }

    const bool backwards = d->options & FindBackwards;
    QString message;
    if (!showNumMatches)
        message = backwards ? zi18n("Beginning of document reached.").toString()
                            : zi18n("End of document reached.").toString();
    else if (d->matches)
        message = matchCountText(d->matches);
    else
        message = zi18n("No matches found for '<b>%1</b>'.")
                      .subs(d->pattern.toHtmlEscaped())
                      .toString();
    message += QLatin1String("<br><br>")
        + (backwards ? zi18n("Continue from the end?").toString()
                     : zi18n("Continue from the beginning?").toString());

    const ZMessageBox::ButtonCode answer = ZMessageBox::questionTwoActions(
        dialogsParent(), QLatin1String("<qt>") + message + QLatin1String("</qt>"), QString(),
        ZStandardGuiItem::cont(), ZStandardGuiItem::stop(), QString(), ZMessageBox::Notify);
    if (answer != ZMessageBox::PrimaryAction)
        return false;
    // Asking again would be pointless: the caller now searches the whole text.
    const_cast<ZFind *>(this)->setOptions(d->options & ~FromCursor);
    return true;
}

/*!
    Returns the position of the next occurrence of \a pattern in \a text
    from \a index (the previous one with FindBackwards), or -1; its length
    goes to \a matchedLength. When \a rmatch is given and the pattern is a
    regular expression, the whole match is copied into it, matched or not.

    Forwards an occurrence begins at \a index or later, backwards at \a index
    or earlier; an index outside the text is taken as the nearer end of the
    text, so a forward search from a negative index starts at 0 and a
    backward search from beyond the end starts at the end, while a forward
    search from beyond the end or a backward one from a negative index finds
    nothing. All three overloads follow this rule.
*/
int ZFind::find(const QString &text, const QString &pattern, int index, long options,
                int *matchedLength, QRegularExpressionMatch *rmatch)
{
    int ignoredLength = 0;
    if (!matchedLength)
        matchedLength = &ignoredLength;
    if (!(options & RegularExpression))
        return findPlain(text, pattern, index, options, matchedLength);

    QRegularExpressionMatch match;
    index = expressionStart(text, searchStart(index, text.size(), options), options);
    int found = -1;
    if (index >= 0)
        found = findCheckedRegularExpression(text, expressionFor(pattern, options), index, options,
                                             match);
    *matchedLength = found < 0 ? 0 : match.capturedLength();
    if (rmatch)
        *rmatch = match;
    return found;
}

int ZFind::find(const QString &text, const QString &pattern, int index, long options,
                int *matchedLength)
{
    return find(text, pattern, index, options, matchedLength, nullptr);
}

int ZFind::find(const QString &text, const QRegExp &pattern, int index, long options,
                int *matchedLength)
{
    int ignoredLength = 0;
    if (!matchedLength)
        matchedLength = &ignoredLength;
    index = searchStart(index, text.size(), options);
    if (index < 0) {
        *matchedLength = 0;
        return -1;
    }
    QRegExp expression = pattern;
    if (ZFindPrivate::isAnchored(expression.pattern()))
        return regExpFindLineByLine(text, expression, index, options, matchedLength);
    return regExpFindBasic(text, expression, index, options, matchedLength);
}
