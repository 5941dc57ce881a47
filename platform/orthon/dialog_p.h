/*
    This file is not part of the Orthon API. It exists for the implementation
    of the library's classes and may change from version to version without
    notice, or even be removed.
*/

#ifndef ORTHON_DIALOG_P_H
#define ORTHON_DIALOG_P_H

#include "dialog.h"

#include <QHash>
#include <QPointer>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace Orthon
{

class DialogPrivate
{
    Q_DECLARE_PUBLIC(Dialog)

public:
    explicit DialogPrivate(Dialog *qq);
    virtual ~DialogPrivate() = default;

    void buildUi();
    void fillLanguages();
    // Forgets the current word first; without a valid dictionary it only reports that and leaves
    // the checker idle.
    void startChecking(int from);
    void showMisspelling(const QString &word, int start);
    void setWordButtonsEnabled(bool enabled);
    void replaceCurrent(const QString &newWord);
    void continueAfterCurrent();
    void slotReplace();
    void slotReplaceAll();
    void slotIgnore();
    void slotIgnoreAll();
    void slotAddToDictionary();
    void slotAutoCorrect();
    void slotLanguageChosen(int index);
    void finish(const QString &status);
    void slotFinished();
    void slotCheckerDone();
    void reportStatus(const QString &status);
    // Stays within the word's line: for a 5-character word at 100 in a line spanning 0 to 300, it
    // shows 60 to 145 with an ellipsis at both ends.
    QString contextMarkup(int start, int length) const;

    Dialog *const q_ptr;
    QPointer<BackgroundChecker> checker;
    QString buffer;
    QString currentWord;
    // -1 while no word is pending, which makes replaceCurrent() return early.
    int currentStart = -1;
    // Looked up by exact spelling before a word is displayed, so later occurrences are replaced
    // without asking; survives a language change, emptied by setBuffer().
    QHash<QString, QString> replaceAllWords;
    // Set before the closing signals go out, so a late checker result or a receiver calling
    // reject() cannot end the check twice.
    bool ended = false;

    QLabel *unknownWordLabel = nullptr;
    QLabel *contextLabel = nullptr;
    QLineEdit *replacementEdit = nullptr;
    QListWidget *suggestionList = nullptr;
    QComboBox *languageCombo = nullptr;
    QLabel *statusLabel = nullptr;
    QPushButton *replaceButton = nullptr;
    QPushButton *replaceAllButton = nullptr;
    QPushButton *ignoreButton = nullptr;
    QPushButton *ignoreAllButton = nullptr;
    QPushButton *addToDictionaryButton = nullptr;
    QPushButton *autoCorrectButton = nullptr;
    QPushButton *finishedButton = nullptr;
    QPushButton *cancelButton = nullptr;
};

} // namespace Orthon

#endif
