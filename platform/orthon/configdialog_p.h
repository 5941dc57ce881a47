/*
    This file is not part of the Orthon API. It exists for the implementation
    of the library's classes and may change from version to version without
    notice, or even be removed.
*/

#ifndef ORTHON_CONFIGDIALOG_P_H
#define ORTHON_CONFIGDIALOG_P_H

#include "configdialog.h"
#include "speller.h"
#include "spellengine_p.h"

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace Orthon
{

class ConfigDialogPrivate
{
    Q_DECLARE_PUBLIC(ConfigDialog)

public:
    explicit ConfigDialogPrivate(ConfigDialog *qq);
    virtual ~ConfigDialogPrivate() = default;

    void buildUi();
    void addWord();
    void removeSelectedWords();
    void updateButtons();
    QStringList listedWords() const;

    ConfigDialog *const q_ptr;
    Speller speller;
    QStringList initialWords;
    QComboBox *languageCombo = nullptr;
    QListWidget *wordList = nullptr;
    QLineEdit *newWordEdit = nullptr;
    QPushButton *addButton = nullptr;
    QPushButton *removeButton = nullptr;
};

} // namespace Orthon

#endif
