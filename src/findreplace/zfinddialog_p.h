//
//  W A R N I N G
//  -------------
//
// This file is not part of the Quelora API. It exists for the convenience
// of the find and replace dialogs. It may change from version to version
// without notice, or even be removed.
//

#ifndef ZFINDDIALOG_P_H
#define ZFINDDIALOG_P_H

#include "zfind.h"
#include "zfinddialog.h"

#include <QList>
#include <QRegularExpression>
#include <QStringList>

class QCheckBox;
class QDialogButtonBox;
class QGridLayout;
class QGroupBox;
class QMenu;
class QPushButton;
class QVBoxLayout;
class ZHistoryComboBox;

class ZFindDialogPrivate
{
    Q_DECLARE_PUBLIC(ZFindDialog)

public:
    ZFindDialogPrivate()
        : initialShowDone(false)
    {
    }
    virtual ~ZFindDialogPrivate();

    void init(bool forReplace, const QStringList &initialFindStrings, bool hasSelection);
    // One builder per group of the dialog, top to bottom.
    void buildFindGroup(QVBoxLayout *topLayout);
    void buildReplaceGroup(QVBoxLayout *topLayout);
    void buildOptionsGroup(QVBoxLayout *topLayout, bool hasSelection);
    void buildButtonBox(QVBoxLayout *topLayout, bool forReplace);
    void connectControls();
    void setTabOrder();
    void addWhatsThisTexts();

    // Validates the input and, when it passes, records it and reports OK.
    // Returns whether the input was accepted; the replace dialog extends it.
    virtual bool slotOk();
    void slotReject();
    void slotSelectedTextToggled(bool selected);
    void textSearchChanged(const QString &text);
    // Puts text, selected, into the find field.
    void showPatternSelected(const QString &text);

    // The pattern as the find engine compiles it for a regular-expression search.
    QRegularExpression patternExpression() const;

    void showPatterns();
    void showPlaceholders();
    void slotPlaceholdersAboutToShow();

    void emitOptionsChanged(QCheckBox *box);
    void releaseTogglingBoxes();

    ZFindDialog *q_ptr = nullptr;
    bool initialShowDone : 1;
    long enabled = ZFind::WholeWordsOnly | ZFind::FromCursor | ZFind::SelectedText
        | ZFind::CaseSensitive | ZFind::FindBackwards | ZFind::RegularExpression;
    QStringList findStrings;
    QString pattern;
    QWidget *findExtension = nullptr;
    QDialogButtonBox *buttonBox = nullptr;
    QGroupBox *findGrp = nullptr;
    ZHistoryComboBox *find = nullptr;
    QCheckBox *regExp = nullptr;
    QPushButton *regExpItem = nullptr;
    QGridLayout *findLayout = nullptr;
    QCheckBox *wholeWordsOnly = nullptr;
    QCheckBox *fromCursor = nullptr;
    QCheckBox *selectedText = nullptr;
    QCheckBox *caseSensitive = nullptr;
    QCheckBox *findBackwards = nullptr;
    QMenu *patterns = nullptr;
    QGroupBox *replaceGrp = nullptr;
    ZHistoryComboBox *replace = nullptr;
    QCheckBox *backRef = nullptr;
    QPushButton *backRefItem = nullptr;
    QGridLayout *replaceLayout = nullptr;
    QCheckBox *promptOnReplace = nullptr;
    QMenu *placeholders = nullptr;
    // The check boxes whose toggled() is being reported, innermost last.
    QList<QCheckBox *> togglingBoxes;

private:
    void setOptionSupported(QCheckBox *box, long flag, bool supported);
    void enableFromCursorIfAllowed();
};

#endif
