#ifndef FINDREPLACEPAGE_H
#define FINDREPLACEPAGE_H

#include <QPointer>
#include <QWidget>

class QTextEdit;
class ZFind;
class ZFindDialog;
class ZReplace;
class ZReplaceDialog;

// Drives the find and replace engines over a text edit the way an
// application does: the dialogs collect the pattern, the engines search
// the plain text and the page applies what they announce.
class FindReplacePage : public QWidget
{
    Q_OBJECT

public:
    explicit FindReplacePage(QWidget *parent = nullptr);

    QTextEdit *editor() const { return m_editor; }

public Q_SLOTS:
    void showFindDialog();
    void showReplaceDialog();
    void findNext();

private:
    void startFind();
    void startReplace();
    void replaceNext();
    int startPosition(long options) const;
    void selectMatch(int index, int length);
    void applyReplacement(const QString &text, int index, int replacedLength, int matchedLength);

    QTextEdit *m_editor = nullptr;
    ZFindDialog *m_findDialog = nullptr;
    ZReplaceDialog *m_replaceDialog = nullptr;
    QPointer<ZFind> m_find;
    QPointer<ZReplace> m_replace;
};

#endif
