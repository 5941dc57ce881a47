#ifndef ZFONTSIZEACTION_H
#define ZFONTSIZEACTION_H

#include <VantroWidgetsAddons/zselectaction.h>

class ZFontSizeActionPrivate;

// A select action offering the usual point sizes; the tool bar's combo box
// also takes a typed size. fontSizeChanged() reports the size the user chose.
class VANTROWIDGETSADDONS_EXPORT ZFontSizeAction : public ZSelectAction
{
    Q_OBJECT
    Q_PROPERTY(int fontSize READ fontSize WRITE setFontSize)

public:
    explicit ZFontSizeAction(QObject *parent);
    ZFontSizeAction(const QString &text, QObject *parent);
    ZFontSizeAction(const QIcon &icon, const QString &text, QObject *parent);
    ~ZFontSizeAction() override;

    // Sizes outside 1 to maximumFontSize() are ignored; a size that is not
    // among the items is added to them in order.
    void setFontSize(int size);
    // 0 while no size is current.
    int fontSize() const;
    static int maximumFontSize();

Q_SIGNALS:
    void fontSizeChanged(int size);

protected:
    void itemChosen(int index) override;
    void textEntered(const QString &text) override;

private:
    Q_DECLARE_PRIVATE_D(d, ZFontSizeAction)
};

#endif
