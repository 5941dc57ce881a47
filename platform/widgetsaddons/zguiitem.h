/*
 * Holds a button's texts and icon name as a value whose setters detach shared data first, so other
 * copies keep theirs; assign() copies the result into a button once.
 */
#ifndef ZGUIITEM_H
#define ZGUIITEM_H

#include <VantroWidgetsAddons/vantrowidgetsaddons_export.h>

#include <QIcon>
#include <QSharedDataPointer>
#include <QString>

class QPushButton;
class ZGuiItemPrivate;

class VANTROWIDGETSADDONS_EXPORT ZGuiItem
{
public:
    ZGuiItem();
    explicit ZGuiItem(const QString &text, const QString &iconName = QString(),
                      const QString &toolTip = QString(), const QString &whatsThis = QString());
    ZGuiItem(const ZGuiItem &other);
    ZGuiItem &operator=(const ZGuiItem &other);
    ~ZGuiItem();

    QString text() const;
    void setText(const QString &text);
    /* "R&&D &Notes" gives "R&D Notes"; a lone trailing ampersand is dropped. */
    QString plainText() const;
    QString iconName() const;
    void setIconName(const QString &iconName);
    QIcon icon() const;
    bool hasIcon() const;
    QString toolTip() const;
    void setToolTip(const QString &toolTip);
    QString whatsThis() const;
    void setWhatsThis(const QString &whatsThis);

    /* Does nothing for a null button. */
    static void assign(QPushButton *button, const ZGuiItem &item);

private:
    /* Copying and destruction need the complete ZGuiItemPrivate, so those members are defined in
       the .cpp. */
    QSharedDataPointer<ZGuiItemPrivate> d;
};

#endif
