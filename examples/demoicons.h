#ifndef DEMOICONS_H
#define DEMOICONS_H

#include <QIcon>
#include <QList>

class QAction;

// Icons of the demo's own actions: the desktop's icon theme where it has the
// name, and icons drawn here where it has none, so that no tool button is
// blank. The rich text actions bring their own (the library draws them).
namespace DemoIcons
{
// Picks an installed icon theme when the platform names none that has the
// editor's icons (a bare X server or a minimal desktop).
void useInstalledIconTheme();

// The theme's icon for name, or one drawn from glyph when the theme lacks it.
QIcon themed(const QString &name, const QString &glyph);

// An icon drawn from a short text (a letter or a symbol).
QIcon drawn(const QString &glyph);

// Gives each action without an icon one drawn from its text.
void fillMissingIcons(const QList<QAction *> &actions);
}

#endif
