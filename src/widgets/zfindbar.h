/*
 * Declares the find and replace bar attached to a text edit of either Qt kind, with its state kept
 * behind a private object. Slots drive the search, and matchCountChanged() reports the result.
 */
#ifndef ZFINDBAR_H
#define ZFINDBAR_H

#include <quelora_export.h>

#include <QWidget>

#include <memory>

class QPlainTextEdit;
class QTextEdit;
class ZFindBarPrivate;

class QUELORA_EXPORT ZFindBar : public QWidget
{
    Q_OBJECT

public:
    explicit ZFindBar(QWidget *parent = nullptr);
    ~ZFindBar() override;

    void setTextEdit(QTextEdit *edit);
    void setTextEdit(QPlainTextEdit *edit);
    QWidget *textEdit() const;

public Q_SLOTS:
    void showFind();
    void showReplace();
    void findNext();
    void findPrevious();

Q_SIGNALS:
    void matchCountChanged(int current, int total);

protected:
    ZFindBar(ZFindBarPrivate &dd, QWidget *parent);

    bool eventFilter(QObject *watched, QEvent *event) override;
    void hideEvent(QHideEvent *event) override;

    /* The type is only declared here, so the destructor has to be defined where ZFindBarPrivate is
       complete. */
    const std::unique_ptr<ZFindBarPrivate> d;

private:
    Q_DECLARE_PRIVATE_D(d, ZFindBar)
};

#endif
