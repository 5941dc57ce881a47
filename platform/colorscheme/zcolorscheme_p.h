//
//  W A R N I N G
//  -------------
//
// This file is not part of the Vantro colour scheme API. It exists for the
// convenience of the colour scheme. It may change from version to version
// without notice, or even be removed.
//

#ifndef ZCOLORSCHEME_P_H
#define ZCOLORSCHEME_P_H

#include "zcolorscheme.h"

#include <QColor>

#include <array>

class QSettings;

class ZColorSchemePrivate
{
public:
    ZColorSchemePrivate(ZColorScheme *qq, QPalette::ColorGroup group, ZColorScheme::ColorSet set);
    virtual ~ZColorSchemePrivate();

    void deriveFromPalette(const QPalette &palette);
    void applySchemeFile(const QString &path);
    void applyGroup(QSettings &settings, const QString &group);

    ZColorScheme *const q_ptr;
    const QPalette::ColorGroup colorGroup;
    const ZColorScheme::ColorSet colorSet;
    std::array<QColor, ZColorScheme::PositiveText + 1> foregrounds;
    std::array<QColor, ZColorScheme::AlternateBackground + 1> backgrounds;

private:
    Q_DECLARE_PUBLIC(ZColorScheme)
};

#endif
