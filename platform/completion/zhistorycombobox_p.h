//
//  W A R N I N G
//  -------------
//
// This file is not part of the Vantro completion API. It exists for the
// convenience of the history combo box. It may change from version to
// version without notice, or even be removed.
//

#ifndef ZHISTORYCOMBOBOX_P_H
#define ZHISTORYCOMBOBOX_P_H

#include <QString>
#include <QStringList>

#include <functional>

class QCompleter;
class QStringListModel;
class ZHistoryComboBox;

class ZHistoryComboBoxPrivate
{
    Q_DECLARE_PUBLIC(ZHistoryComboBox)

public:
    explicit ZHistoryComboBoxPrivate(ZHistoryComboBox *qq);
    virtual ~ZHistoryComboBoxPrivate();

    QStringList usableEntries(const QStringList &items) const;
    void changeEntriesKeepingEditText(const std::function<void()> &change);
    bool walkHistory(int step);
    void takeShownTextOnReturn();

    ZHistoryComboBox *const q_ptr;
    // Completion has its own list so that a caller may keep completing from
    // entries that are no longer offered in the drop-down list.
    QStringListModel *completionModel = nullptr;
    QCompleter *completer = nullptr;
    // History entry shown by Up and Down; -1 while the user's own text is shown.
    int walkIndex = -1;
    // The text the user had typed before walking into the history.
    QString typedText;
};

#endif
