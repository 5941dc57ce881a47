#ifndef ZFONTACTION_H
#define ZFONTACTION_H

#include <VantroWidgetsAddons/zselectaction.h>

class ZFontActionPrivate;

// A select action listing the installed font families; the chosen family
// arrives through textTriggered().
class VANTROWIDGETSADDONS_EXPORT ZFontAction : public ZSelectAction
{
    Q_OBJECT
    Q_PROPERTY(QString font READ font WRITE setFont)

public:
    explicit ZFontAction(QObject *parent);
    ZFontAction(const QString &text, QObject *parent);
    ZFontAction(const QIcon &icon, const QString &text, QObject *parent);
    ~ZFontAction() override;

    // Marks family as current; a family that is not installed marks none.
    void setFont(const QString &family);
    QString font() const;

protected:
    void textEntered(const QString &text) override;

private:
    Q_DECLARE_PRIVATE_D(d, ZFontAction)
};

#endif
