#include "ztexteditfindsession_p.h"

#include <QTextDocument>

#include <algorithm>

ZTextEditFindSession::ZTextEditFindSession(QTextDocument *document, const QString &pattern, long options,
                                           int scopeStart, int scopeEnd, QObject *parent)
    : QObject(parent)
    , m_context(document)
{
    if (scopeEnd >= 0)
        m_context.setScope(scopeStart, scopeEnd);
    m_context.setSettings(ZSearchSettings(pattern, ZSearchSettings::fromEngineOptions(options)));
    // After the context's own connection: it has taken the change in when
    // this one asks it.
    connect(document, &QTextDocument::contentsChange, this,
            [this](int from, int removed, int added) { documentChanged(from, removed, added); });
    connect(&m_context, &ZSearchContext::matchCountChanged, this, &ZTextEditFindSession::countChanged);
    connect(&m_context, &ZSearchContext::matchesChanged, this, &ZTextEditFindSession::matchesChanged);
}

ZTextEditFindSession::~ZTextEditFindSession() = default;

QTextDocument *ZTextEditFindSession::document() const
{
    return m_context.document();
}

int ZTextEditFindSession::scopeStart() const
{
    return m_context.scopeStart();
}

int ZTextEditFindSession::scopeEnd() const
{
    return m_context.scopeEnd();
}

// The context keeps this text up to date through every edit; sharing it
// costs the engine no copy of the document.
QString ZTextEditFindSession::scopeText() const
{
    return m_context.text();
}

void ZTextEditFindSession::showMatch(int start, int length)
{
    QTextDocument *document = m_context.document();
    if (!document)
        return;
    m_shownStartCursor = QTextCursor(document);
    m_shownStartCursor.setPosition(start);
    m_shownEndCursor = QTextCursor(document);
    m_shownEndCursor.setPosition(start + length);
    m_shownEndCursor.setKeepPositionOnInsert(true);
    m_shownStart = start;
    m_shownLength = length;
    m_shown = true;
    m_broken = false;
    Q_EMIT countChanged();
}

int ZTextEditFindSession::shownStart() const
{
    return m_shown ? m_shownStart : -1;
}

int ZTextEditFindSession::matchCount() const
{
    return m_context.matchCount();
}

int ZTextEditFindSession::shownOrdinal() const
{
    if (!showsMatch())
        return 0;
    const int ordinal = m_context.ordinalOf(m_shownStart);
    if (ordinal > 0 || !m_context.isCountComplete())
        return ordinal;
    // An expression searched from the cursor can begin inside a match that
    // the count, going from the start, took whole ("aa" in the middle of
    // "aaaa" for a+): the match shown is a part of that one.
    const ZSearchContext::Match around = m_context.previousMatch(m_shownStart + 1);
    return around.isValid() && around.start + around.length > m_shownStart ? m_context.ordinalOf(around.start) : 0;
}

int ZTextEditFindSession::continuePosition(bool backwards) const
{
    const int length = scopeEnd() - scopeStart();
    const int at = std::clamp(m_shownStart - scopeStart(), 0, length);
    if (!m_shown)
        return backwards ? length : 0;
    if (m_broken)
        return at;
    return backwards ? at - 1 : std::min(at + 1, length + 1);
}

void ZTextEditFindSession::notePainted(int from, int to, const QVector<ZSearchContext::Match> &matches)
{
    m_paintedFrom = from;
    m_paintedTo = to;
    m_painted = matches;
}

/*
    The document changed [from, from + removed) into [from, from + added).
    An edit that reaches into the match shown breaks it; one that only
    touches its ends moves it (before it) or leaves it (after it).
*/
void ZTextEditFindSession::documentChanged(int from, int removed, int added)
{
    m_engineTextOutdated = true;
    if (m_shown) {
        const int end = m_shownStart + m_shownLength;
        // Changes of format only (the spell checker's marks) report the
        // same length removed and added, and leave the text as it was.
        const bool touches = from < end && from + removed > m_shownStart;
        const bool inside = removed == 0 && added > 0 && from > m_shownStart && from < end;
        if ((touches
             && (removed != added || m_shownEndCursor.position() - m_shownStartCursor.position() != m_shownLength))
            || inside)
            m_broken = true;
        m_shownStart = m_shownStartCursor.position();
        if (!m_broken)
            m_shownLength = m_shownEndCursor.position() - m_shownStart;
    }
    Q_EMIT countChanged();
}
