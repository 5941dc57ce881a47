//
//  W A R N I N G
//  -------------
//
// This file is not part of the Vantro widget add-ons API. It exists for the
// convenience of the select actions. It may change from version to version
// without notice, or even be removed.
//

#ifndef ZSELECTACTION_P_H
#define ZSELECTACTION_P_H

#include <QList>
#include <QPointer>
#include <QStringList>

class QAction;
class QActionGroup;
class QComboBox;
class QMenu;
class QWidget;
class ZSelectAction;

class ZSelectActionPrivate
{
public:
    explicit ZSelectActionPrivate(ZSelectAction *qq);
    virtual ~ZSelectActionPrivate();

    void init();
    void rebuildEntries();
    void fillComboBox(QComboBox *comboBox) const;
    void showCurrentItem();
    QList<QComboBox *> liveComboBoxes();
    void entryTriggered(QAction *entry);
    void comboBoxActivated(QComboBox *comboBox, int index);
    void comboBoxReturnPressed(QComboBox *comboBox);
    // Extra set-up of a tool bar combo box (validators and the like).
    virtual void prepareComboBox(QComboBox *comboBox);

    ZSelectAction *const q_ptr;
    QStringList items;
    int currentItem = -1;
    bool editable = false;
    // The submenu has no parent widget; the action owns it.
    QMenu *menu = nullptr;
    QActionGroup *entries = nullptr;
    // Combo boxes live in tool bars, which delete them as they please.
    QList<QPointer<QComboBox>> comboBoxes;
    // Shown by editable combo boxes while no item is current.
    QString uncommittedText;

private:
    Q_DECLARE_PUBLIC(ZSelectAction)
};

#endif
