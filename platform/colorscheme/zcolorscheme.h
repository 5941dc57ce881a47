#ifndef ZCOLORSCHEME_H
#define ZCOLORSCHEME_H

#include <VantroColorScheme/vantrocolorscheme_export.h>

#include <QBrush>
#include <QPalette>
#include <QString>

#include <memory>

class ZColorSchemePrivate;

// The desktop's colours by meaning rather than by palette slot. Colours come
// from the application palette unless a colour-scheme file overrides them.
class VANTROCOLORSCHEME_EXPORT ZColorScheme
{
public:
    enum ColorSet {
        View,
        Window,
        Button,
        Selection,
        Tooltip
    };

    enum BackgroundRole {
        NormalBackground,
        AlternateBackground
    };

    enum ForegroundRole {
        NormalText,
        InactiveText,
        ActiveText,
        LinkText,
        VisitedText,
        NegativeText,
        NeutralText,
        PositiveText
    };

    // An empty schemeFile means the user's file, defaultSchemeFile(), when
    // it exists; otherwise only the application palette is used.
    explicit ZColorScheme(QPalette::ColorGroup group = QPalette::Normal, ColorSet set = View,
                          const QString &schemeFile = QString());
    ~ZColorScheme();

    QBrush foreground(ForegroundRole role = NormalText) const;
    QBrush background(BackgroundRole role = NormalBackground) const;

    static QString defaultSchemeFile();

protected:
    const std::unique_ptr<ZColorSchemePrivate> d;

private:
    Q_DISABLE_COPY(ZColorScheme)
    Q_DECLARE_PRIVATE_D(d, ZColorScheme)
};

#endif
