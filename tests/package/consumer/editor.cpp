/*
 * Runs start to finish without showing a window or entering an event loop. The find and replace
 * engines each work on a plain-text copy of the edit's content, and their signals hand indexes to
 * lambdas that select or rewrite the same range in the document. The find pass comes first and
 * collects its offsets in a list. Replacing then starts from a fresh copy of the text, and a
 * single output line reports both passes and the spelling state.
 */
#include <Orthon/speller.h>
#include <Quelora/zfind.h>
#include <Quelora/zreplace.h>
#include <Quelora/ztextedit.h>

#include <QApplication>
#include <QTextCursor>
#include <QTextStream>

// A window's text edit with find and replace through the installed engines
// and spell checking through its installed highlighter. Prints the matches
// found, the text after replacing, whether the edit checks spelling and
// whether the installed speller marks a misspelling.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QTextStream out(stdout);
    ZTextEdit edit(QStringLiteral("Find the speling mistake, then find it again."));
    edit.enableFindReplace(true);
    edit.setSpellCheckingLanguage(QStringLiteral("en_US"));
    edit.setCheckSpellingEnabled(true);
    edit.createHighlighter();

    QList<int> found;
    ZFind find(QStringLiteral("find"), 0, &edit);
    // Runs inside find(), as sender and receiver share a thread, so the list is complete once the
    // loop ends. The text holds "Find" at 0 and "find" at 31.
    QObject::connect(&find, &ZFind::textFound, &edit, [&edit, &found](const QString &, int index, int length) {
        QTextCursor cursor(edit.document());
        cursor.setPosition(index);
        cursor.setPosition(index + length, QTextCursor::KeepAnchor);
        edit.setTextCursor(cursor);
        found.append(index);
    });
    find.setData(edit.toPlainText());
    while (find.find() == ZFind::Match) {
    }
    find.closeFindNextDialog();

    ZReplace replace(QStringLiteral("find"), QStringLiteral("spot"), 0, &edit);
    QTextCursor cursor(edit.document());
    QObject::connect(&replace, &ZReplace::textReplaced, &edit,
                     [&cursor](const QString &text, int index, int replacedLength, int matchedLength) {
                         // The document still has the old text here, so the selection spans the
                         // matched length, while the new words are cut from the signal's text by
                         // the replaced length. The two lengths differ when the replacement is
                         // longer or shorter than the match.
                         cursor.setPosition(index);
                         cursor.setPosition(index + matchedLength, QTextCursor::KeepAnchor);
                         cursor.insertText(text.mid(index, replacedLength));
                     });
    replace.setData(edit.toPlainText());
    replace.replace();

    const Orthon::Speller speller(QStringLiteral("en_US"));
    // constLast() must not be called on an empty list, so -1 stands for no match.
    out << found.size() << ' ' << (found.isEmpty() ? -1 : found.constLast()) << " | " << edit.toPlainText() << " | "
        << edit.checkSpellingEnabled() << ' ' << (edit.highlighter() != nullptr) << ' '
        << speller.isMisspelled(QStringLiteral("speling")) << speller.isMisspelled(QStringLiteral("spelling"))
        << '\n';
    return 0;
}
