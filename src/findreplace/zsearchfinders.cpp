/*
 * Finds plain text and regular expressions with the results Qt's own calls give, while doing the
 * costly work once per pattern. A plain search passes over the places where the pattern's first
 * and last units cannot both stand and compares the whole pattern only at the rest; a pattern that
 * cannot be filtered this way goes to QString::indexOf. An expression is compiled by
 * setExpression() together with buffers that later match() calls reuse and overwrite. Where that
 * preparation does not succeed, match() runs the QRegularExpression itself.
 */
#include "zsearchfinders_p.h"

#include "zqtcompat_p.h"

#include <QRegularExpressionMatch>
#include <QStringView>

// Must stand before the include: it makes the generic pcre2_ names mean the 16-bit functions,
// which take QString's units without conversion.
#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include <algorithm>

namespace
{
// Qt's own limits for the stack of compiled expressions: a search that
// needs more fails there, and must fail here too.
constexpr size_t jitStackStart = 32 * 1024;
constexpr size_t jitStackMaximum = 512 * 1024;

// Places are tested this many at a time, by a loop the compiler vectorises.
constexpr int filterBlock = 32;
}

ZPlainFinder::ZPlainFinder() = default;

ZPlainFinder::ZPlainFinder(const QString &pattern, Qt::CaseSensitivity cs)
    : m_pattern(pattern)
    , m_cs(cs)
{
    if (pattern.isEmpty())
        return;
    const QVector<ushort> first = equalUnits(pattern.at(0).unicode(), cs);
    const QVector<ushort> last = equalUnits(pattern.at(pattern.size() - 1).unicode(), cs);
    // Leaving here keeps m_filtered false, so indexIn() hands the search to QString::indexOf
    // instead of missing units that have no slot.
    if (first.isEmpty() || last.isEmpty() || first.size() > mostEqualUnits || last.size() > mostEqualUnits)
        return;
    // Unused mostEqualUnits repeat a unit, so that every slot can be compared.
    for (int i = 0; i < mostEqualUnits; ++i) {
        // For a case-insensitive "a" the list is A, a and the four slots become A, a, a, a; the
        // repeats only test the same unit again.
        m_first[size_t(i)] = first.at(std::min(i, int(first.size()) - 1));
        m_last[size_t(i)] = last.at(std::min(i, int(last.size()) - 1));
    }
    m_filtered = true;
}

QVector<ushort> ZPlainFinder::equalUnits(ushort unit, Qt::CaseSensitivity cs)
{
    if (cs == Qt::CaseSensitive)
        return {unit};
    if (QChar::isSurrogate(unit))
        return {};
    QVector<ushort> units;
    const ushort folded = QChar(unit).toCaseFolded().unicode();
    // The counter is wider than ushort because a ushort would wrap from 0xffff to 0 and the loop
    // would never end.
    for (uint other = 0; other <= 0xffff; ++other) {
        if (!QChar::isSurrogate(other) && QChar(ushort(other)).toCaseFolded().unicode() == folded)
            units.append(ushort(other));
    }
    return units;
}

// Reads m_pattern.size() units from position without a bounds check; indexIn() asks only for
// places up to lastStart.
bool ZPlainFinder::matchesAt(const QChar *text, int position) const
{
    const QStringView candidate(text + position, m_pattern.size());
    if (m_cs == Qt::CaseSensitive)
        return candidate == QStringView(m_pattern);
    return candidate.compare(QStringView(m_pattern), Qt::CaseInsensitive) == 0;
}

int ZPlainFinder::indexIn(const QChar *text, int size, int from) const
{
    const int length = int(m_pattern.size());
    from = std::max(from, 0);
    // An empty pattern is found at from itself, the end of the text included, and nowhere beyond
    // it.
    if (length == 0)
        return from <= size ? from : -1;
    // The sum is taken in 64 bits so that a large from cannot overflow. Past this test lastStart
    // is at least from.
    if (qint64(from) + length > size)
        return -1;
    if (!m_filtered)
        return int(QString::fromRawData(text, size).indexOf(m_pattern, from, m_cs));

    const ushort *units = reinterpret_cast<const ushort *>(text);
    const int lastOffset = length - 1;
    const int lastStart = size - length;
    const ushort f0 = m_first[0], f1 = m_first[1], f2 = m_first[2], f3 = m_first[3];
    const ushort l0 = m_last[0], l1 = m_last[1], l2 = m_last[2], l3 = m_last[3];
    // The single | and & evaluate every comparison, which spares a branch for each. Both reads
    // stay inside the text while i is at most lastStart.
    const auto mayStart = [&](int i) {
        const ushort x = units[i];
        const ushort y = units[i + lastOffset];
        return ((x == f0) | (x == f1) | (x == f2) | (x == f3)) & ((y == l0) | (y == l1) | (y == l2) | (y == l3));
    };
    int i = from;
    while (i <= lastStart) {
        // With 100 units, a pattern of 5 and from 10, lastStart is 95 and the blocks are [10, 42),
        // [42, 74) and [74, 96); the last has only 22 places and skips the block test.
        const int blockEnd = std::min(lastStart + 1, i + filterBlock);
        if (blockEnd - i == filterBlock) {
            const ushort *a = units + i;
            const ushort *b = a + lastOffset;
            unsigned any = 0;
            for (int j = 0; j < filterBlock; ++j) {
                const ushort x = a[j];
                const ushort y = b[j];
                any |= unsigned(((x == f0) | (x == f1) | (x == f2) | (x == f3))
                                & ((y == l0) | (y == l1) | (y == l2) | (y == l3)));
            }
            if (!any) {
                i = blockEnd;
                continue;
            }
        }
        // The block test tells only that some place qualifies, so the places are tried again in
        // order, and the first true match is the lowest one.
        for (; i < blockEnd; ++i) {
            if (mayStart(i) && matchesAt(text, i))
                return i;
        }
    }
    return -1;
}

// Owns the library objects of one expression. The free functions accept null, so a partly built
// object can be dropped at any early return of setExpression().
struct ZCompiledExpression::Compiled {
    pcre2_code *code = nullptr;
    pcre2_match_data *data = nullptr;
    pcre2_match_context *context = nullptr;
    pcre2_jit_stack *stack = nullptr;
    int lookBehind = 0;

    ~Compiled()
    {
        pcre2_jit_stack_free(stack);
        pcre2_match_context_free(context);
        pcre2_match_data_free(data);
        pcre2_code_free(code);
    }
};

ZCompiledExpression::ZCompiledExpression() = default;

// Defined here, where Compiled is complete, because the unique_ptr cannot delete a type that is
// only declared.
ZCompiledExpression::~ZCompiledExpression() = default;

void ZCompiledExpression::setExpression(const QRegularExpression &expression)
{
    m_expression = expression;
    // Cleared first and set again only at the end, so m_compiled is either fully prepared for the
    // new expression or null, never left from the previous one.
    m_compiled.reset();
    if (!expression.isValid())
        return;
    // The options as Qt hands them to the expression library.
    const QRegularExpression::PatternOptions patternOptions = expression.patternOptions();
    uint32_t options = PCRE2_UTF;
    if (patternOptions & QRegularExpression::CaseInsensitiveOption)
        options |= PCRE2_CASELESS;
    if (patternOptions & QRegularExpression::DotMatchesEverythingOption)
        options |= PCRE2_DOTALL;
    if (patternOptions & QRegularExpression::MultilineOption)
        options |= PCRE2_MULTILINE;
    if (patternOptions & QRegularExpression::ExtendedPatternSyntaxOption)
        options |= PCRE2_EXTENDED;
    if (patternOptions & QRegularExpression::InvertedGreedinessOption)
        options |= PCRE2_UNGREEDY;
    if (patternOptions & QRegularExpression::DontCaptureOption)
        options |= PCRE2_NO_AUTO_CAPTURE;
    if (patternOptions & QRegularExpression::UseUnicodePropertiesOption)
        options |= PCRE2_UCP;
    const QString pattern = expression.pattern();
    int errorCode = 0;
    PCRE2_SIZE errorOffset = 0;
    auto compiled = std::make_unique<Compiled>();
    compiled->code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.utf16()), PCRE2_SIZE(pattern.size()), options,
                                   &errorCode, &errorOffset, nullptr);
    if (!compiled->code)
        return;
    // Without the just-in-time compiler the interpreter gives the same results.
    pcre2_jit_compile(compiled->code, PCRE2_JIT_COMPLETE | PCRE2_JIT_PARTIAL_HARD);
    compiled->data = pcre2_match_data_create_from_pattern(compiled->code, nullptr);
    compiled->context = pcre2_match_context_create(nullptr);
    compiled->stack = pcre2_jit_stack_create(jitStackStart, jitStackMaximum, nullptr);
    if (!compiled->data || !compiled->context || !compiled->stack)
        return;
    // With no callback given, the library takes the last argument as the stack itself; it must
    // live as long as the context is used for matching.
    pcre2_jit_stack_assign(compiled->context, nullptr, compiled->stack);
    uint32_t lookBehind = 0;
    pcre2_pattern_info(compiled->code, PCRE2_INFO_MAXLOOKBEHIND, &lookBehind);
    compiled->lookBehind = int(lookBehind);
    m_compiled = std::move(compiled);
}

ZCompiledExpression::Result ZCompiledExpression::match(const QString &text, int length, int offset, bool partial) const
{
    Result result;
    // An offset equal to length is let through, since an empty match or an assertion such as $ can
    // hold at the end.
    if (offset < 0 || offset > length)
        return result;
    if (!m_compiled) {
        // Qt's own call, for an expression the library would not compile twice.
        if (!m_expression.isValid())
            return result;
        const QRegularExpressionMatch match =
            m_expression.match(zStringPiece(text, 0, length), offset,
                               partial ? QRegularExpression::PartialPreferFirstMatch : QRegularExpression::NormalMatch,
                               QRegularExpression::DontCheckSubjectStringMatchOption);
        if (match.hasMatch() || match.hasPartialMatch()) {
            result.kind = match.hasMatch() ? Result::Match : Result::Partial;
            result.start = int(match.capturedStart());
            result.end = int(match.capturedEnd());
        }
        return result;
    }
    // Without the check the library relies on well-formed UTF-16, so the caller must ensure it;
    // ZSearchMatches::search() comes here only while m_validUtf16 is set. A hard partial match is
    // reported as soon as an attempt needs units past length, even if a shorter full match was
    // possible.
    const uint32_t options = PCRE2_NO_UTF_CHECK | (partial ? PCRE2_PARTIAL_HARD : 0);
    const int status = pcre2_match(m_compiled->code, reinterpret_cast<PCRE2_SPTR>(text.utf16()), PCRE2_SIZE(length),
                                   PCRE2_SIZE(offset), options, m_compiled->data, m_compiled->context);
    // Errors, such as running out of the compiled code's stack, come out as NoMatch just as a
    // plain failure does.
    if (status < 0 && status != PCRE2_ERROR_PARTIAL)
        return result;
    const PCRE2_SIZE *offsets = pcre2_get_ovector_pointer(m_compiled->data);
    result.kind = status == PCRE2_ERROR_PARTIAL ? Result::Partial : Result::Match;
    result.start = int(offsets[0]);
    result.end = int(offsets[1]);
    // Qt counts the look-behind into a partial match, as the expression
    // library's older version did.
    if (result.kind == Result::Partial)
        result.start -= m_compiled->lookBehind;
    // A partial start can lie before offset or even below zero: an attempt at 0 with a look-behind
    // of 2 gives -2. Callers must therefore go by kind, not by the sign of start.
    return result;
}
