//
//  W A R N I N G
//  -------------
//
// This file is not part of the Quelora API. It exists for the convenience
// of the plural-handling spin box. It may change from version to version
// without notice, or even be removed.
//

#ifndef ZPLURALHANDLINGSPINBOX_P_H
#define ZPLURALHANDLINGSPINBOX_P_H

#include <VantroI18n/zlocalizedstring.h>

#include <QString>

class ZPluralHandlingSpinBox;

class ZPluralHandlingSpinBoxPrivate
{
    Q_DECLARE_PUBLIC(ZPluralHandlingSpinBox)

public:
    explicit ZPluralHandlingSpinBoxPrivate(ZPluralHandlingSpinBox *qq);
    virtual ~ZPluralHandlingSpinBoxPrivate();

    void updateSuffix(int value);
    void showSuffix(const QString &text);

    ZPluralHandlingSpinBox *const q_ptr;
    // As the caller passed it, without its argument, so it serves every value.
    ZLocalizedString pluralSuffix;
    // The text last shown for pluralSuffix; a different suffix on the spin
    // box means a caller set a plain one through QSpinBox, which then wins.
    QString shownSuffix;
};

#endif
