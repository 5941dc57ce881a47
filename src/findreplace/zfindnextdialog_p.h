//
//  W A R N I N G
//  -------------
//
// This file is not part of the Quelora API. It exists for the convenience
// of the find engine. It may change from version to version without notice,
// or even be removed.
//

#ifndef ZFINDNEXTDIALOG_P_H
#define ZFINDNEXTDIALOG_P_H

#include <QDialog>

class QPushButton;

// The small modeless prompt shown between matches: its Find button asks for
// the next occurrence, its Close button ends the prompting.
class ZFindNextDialog : public QDialog
{
    Q_OBJECT

public:
    ZFindNextDialog(const QString &pattern, QWidget *parent);

    QPushButton *findButton() const;

private:
    QPushButton *m_findButton = nullptr;
};

#endif
