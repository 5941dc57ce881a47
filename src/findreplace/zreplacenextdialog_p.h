//
//  W A R N I N G
//  -------------
//
// This file is not part of the Quelora API. It exists for the convenience
// of the replace engine. It may change from version to version without
// notice, or even be removed.
//

#ifndef ZREPLACENEXTDIALOG_P_H
#define ZREPLACENEXTDIALOG_P_H

#include <QDialog>

class QLabel;
class QPushButton;

// The modeless "Replace" prompt shown before each replacement. Its buttons
// only report clicks; the replace engine decides what they do.
class ZReplaceNextDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ZReplaceNextDialog(QWidget *parent);

    void setLabel(const QString &pattern, const QString &replacement);

    QPushButton *replaceAllButton() const { return m_allButton; }
    QPushButton *skipButton() const { return m_skipButton; }
    QPushButton *replaceButton() const { return m_replaceButton; }

private:
    QLabel *m_mainLabel = nullptr;
    QPushButton *m_allButton = nullptr;
    QPushButton *m_skipButton = nullptr;
    QPushButton *m_replaceButton = nullptr;
};

#endif
