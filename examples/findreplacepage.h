#ifndef FINDREPLACEPAGE_H
#define FINDREPLACEPAGE_H

#include <QWidget>

#include <memory>

class QTextEdit;
class FindReplacePagePrivate;

// Drives the find and replace engines over a text edit the way an
// application does: the dialogs collect the pattern, the engines search
// the plain text and the page applies what they announce.
class FindReplacePage : public QWidget
{
    Q_OBJECT

public:
    explicit FindReplacePage(QWidget *parent = nullptr);
    ~FindReplacePage() override;

    QTextEdit *editor() const;

public Q_SLOTS:
    void showFindDialog();
    void showReplaceDialog();
    void findNext();

protected:
    const std::unique_ptr<FindReplacePagePrivate> d;

private:
    Q_DECLARE_PRIVATE_D(d, FindReplacePage)
};

#endif
