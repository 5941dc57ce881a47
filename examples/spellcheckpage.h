#ifndef SPELLCHECKPAGE_H
#define SPELLCHECKPAGE_H

#include <QWidget>

class QComboBox;
class QTextEdit;

namespace Orthon
{
class Highlighter;
}

// A text edit with misspellings marked as you type, spelling suggestions
// in its context menu and the interactive spell-check dialog.
class SpellCheckPage : public QWidget
{
    Q_OBJECT

public:
    explicit SpellCheckPage(QWidget *parent = nullptr);

private:
    void fillLanguages();
    void useLanguage(int index);
    void checkSpelling();
    void replaceWord(const QString &oldWord, int start, const QString &newWord);
    void selectWord(const QString &word, int start);

    QTextEdit *m_editor = nullptr;
    QComboBox *m_languages = nullptr;
    Orthon::Highlighter *m_highlighter = nullptr;
};

#endif
