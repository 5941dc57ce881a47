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

class QLabel;
class QPushButton;

// The small modeless prompt shown between matches: its Find button asks for
// the next occurrence, its Close button ends the prompting.
class ZFindNextDialog : public QDialog
{
    Q_OBJECT

public:
    ZFindNextDialog(const QString &pattern, QWidget *parent);

    QPushButton *findButton() const;

    // Shows "Match current of total" under the buttons ("total matches"
    // while current is 0); a negative total hides the line.
    void setMatchCount(int current, int total);
    QString matchCountText() const;

private:
    QPushButton *m_findButton = nullptr;
    QLabel *m_matchCount = nullptr;
};

#endif
