/*
 * Extends QTextEdit with spell checking, find and replace, speech and a context menu, keeping the
 * state behind these in one private object. Key presses go to that object's shortcut handling
 * first and reach QTextEdit only when it declines them. The background spell checker is made
 * lazily, when an editable widget with checking on gains focus or a focused one becomes editable.
 */
#ifndef ZTEXTEDIT_H
#define ZTEXTEDIT_H

#include <quelora_export.h>

#include <QTextEdit>

#include <memory>

class QMenu;
class ZFindBar;
class ZTextEditPrivate;

namespace Orthon
{
class Highlighter;
class SpellCheckDecorator;
}

class QUELORA_EXPORT ZTextEdit : public QTextEdit
{
    Q_OBJECT
    Q_PROPERTY(QString clickMessage READ placeholderText WRITE setPlaceholderText)
    Q_PROPERTY(bool checkSpellingEnabled READ checkSpellingEnabled WRITE setCheckSpellingEnabled)
    Q_PROPERTY(QString spellCheckingLanguage READ spellCheckingLanguage WRITE setSpellCheckingLanguage)

public:
    explicit ZTextEdit(const QString &text, QWidget *parent = nullptr);
    explicit ZTextEdit(QWidget *parent = nullptr);
    ~ZTextEdit() override;

    /* Hides QTextEdit's non-virtual function of the same name, so a call through a QTextEdit
       pointer bypasses it; the look still follows, because event() reacts to the resulting
       ReadOnlyChange. */
    virtual void setReadOnly(bool readOnly);
    virtual void setCheckSpellingEnabled(bool check);
    virtual bool checkSpellingEnabled() const;
    virtual bool shouldBlockBeSpellChecked(const QString &block) const;
    virtual void createHighlighter();
    /* Each call replaces the remembered spelling and tab entries, so choosing those in a menu
       built earlier no longer has an effect. Returns null when QTextEdit supplies no standard
       menu. */
    virtual QMenu *mousePopupMenu();

    void highlightWord(int length, int pos);
    Orthon::Highlighter *highlighter() const;
    void setHighlighter(Orthon::Highlighter *_highLighter);
    const QString &spellCheckingLanguage() const;
    void forceSpellChecking();

    void enableFindReplace(bool enabled);
    void showTabAction(bool show);
    void showAutoCorrectButton(bool show);

    void setHighlightAllMatches(bool highlight);
    bool highlightAllMatches() const;
    int findMatchCount() const;
    int currentFindMatch() const;
    bool canFindNext() const;

    void setFindBar(ZFindBar *bar);
    ZFindBar *findBar() const;

Q_SIGNALS:
    void checkSpellingChanged(bool);
    void spellCheckStatus(const QString &);
    void languageChanged(const QString &language);
    void aboutToShowContextMenu(QMenu *menu);
    void spellCheckerAutoCorrect(const QString &currentWord, const QString &autoCorrectWord);
    void spellCheckingFinished();
    void spellCheckingCanceled();
    void findMatchCountChanged(int current, int total);
    void findNextAvailable(bool available);
    void speechErrorOccurred(const QString &message);

public Q_SLOTS:
    /* Also connected to languageChanged, so emitting that signal calls this slot again; the signal
       may go out only on a real change, or the two would recurse. */
    void setSpellCheckingLanguage(const QString &language);
    void checkSpelling();
    void showSpellConfigDialog(const QString &windowIcon = QString());
    void replace();
    void addTextDecorator(Orthon::SpellCheckDecorator *decorator);
    void clearDecorator();

protected Q_SLOTS:
    void slotDoReplace();
    void slotReplaceNext();
    void slotDoFind();
    void slotFind();
    void slotFindNext();
    void slotFindPrevious();
    void slotReplace();
    void slotSpeakText();

protected:
    ZTextEdit(ZTextEditPrivate &dd, const QString &text, QWidget *parent);
    ZTextEdit(ZTextEditPrivate &dd, QWidget *parent);

    virtual void deleteWordBack();
    virtual void deleteWordForward();

    bool event(QEvent *ev) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

    /* The type is incomplete here, so the destructor has to be defined where ztextedit_p.h is
       included. */
    const std::unique_ptr<ZTextEditPrivate> d;

private:
    Q_DECLARE_PRIVATE_D(d, ZTextEdit)
};

#endif
