#ifndef ZFINDDIALOG_H
#define ZFINDDIALOG_H

#include <quelora_export.h>

#include <QDialog>
#include <QStringList>

#include <memory>

class ZFindDialogPrivate;

/*
    The private-data idiom of every class in this tree, shown here once:
    - the data lives in XPrivate (a *_p.h header, never installed), reached
      through the protected member `const std::unique_ptr<XPrivate> d;`
      with Q_DECLARE_PRIVATE_D(d, X) in the private section;
    - functions say Q_D(X) (or Q_D(const X)) to get the private class of
      their own class (lambdas that capture this use the member d), and the
      private class keeps a back pointer (q_ptr, for Q_Q) to the public one;
    - XPrivate has a virtual destructor; a derived class's private class
      derives from it (ZReplaceDialogPrivate from ZFindDialogPrivate) and is
      handed to the base through the protected X(XPrivate &dd, ...)
      constructor, which takes ownership;
    - two classes that need each other's data go through a small function
      of the other's private class, never through friendship.
*/
class QUELORA_EXPORT ZFindDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ZFindDialog(QWidget *parent = nullptr, long options = 0,
                         const QStringList &findStrings = QStringList(),
                         bool hasSelection = false, bool replaceDialog = false);
    ~ZFindDialog() override;

    void setFindHistory(const QStringList &strings);
    QStringList findHistory() const;

    void setHasSelection(bool hasSelection);
    void setHasCursor(bool hasCursor);

    void setSupportsBackwardsFind(bool supports);
    void setSupportsCaseSensitiveFind(bool supports);
    void setSupportsWholeWordsFind(bool supports);
    void setSupportsRegularExpressionFind(bool supports);

    void setOptions(long options);
    long options() const;

    QString pattern() const;
    void setPattern(const QString &pattern);

    QWidget *findExtension() const;

Q_SIGNALS:
    void optionsChanged();
    void okClicked();
    void cancelClicked();

protected:
    ZFindDialog(ZFindDialogPrivate &dd, QWidget *parent, long options,
                const QStringList &findStrings, bool hasSelection, bool replaceDialog);

    void showEvent(QShowEvent *e) override;

    const std::unique_ptr<ZFindDialogPrivate> d;

private:
    Q_DECLARE_PRIVATE_D(d, ZFindDialog)
};

#endif
