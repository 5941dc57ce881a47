//
//  W A R N I N G
//  -------------
//
// This file is not part of the Vantro widget add-ons API. It exists for the
// convenience of the font actions. It may change from version to version
// without notice, or even be removed.
//

#ifndef ZFONTACTIONS_P_H
#define ZFONTACTIONS_P_H

#include "zselectaction_p.h"

class ZFontAction;
class ZFontSizeAction;

class ZFontActionPrivate : public ZSelectActionPrivate
{
public:
    explicit ZFontActionPrivate(ZFontAction *qq);

    int indexOfFamily(const QString &family) const;
};

class ZFontSizeActionPrivate : public ZSelectActionPrivate
{
public:
    explicit ZFontSizeActionPrivate(ZFontSizeAction *qq);

    void prepareComboBox(QComboBox *comboBox) override;
    static bool isUsableSize(int size);
};

#endif
