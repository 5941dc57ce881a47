//
//  W A R N I N G
//  -------------
//
// This file is not part of the Quelora API. It exists for the convenience
// of the rich text widget. It may change from version to version without
// notice, or even be removed.
//

#ifndef ZRICHTEXTACTIONICONS_P_H
#define ZRICHTEXTACTIONICONS_P_H

#include <QIcon>

class QString;

// The rich text actions take their icons from the desktop's icon theme. A
// desktop without one (or a theme that lacks a name) would leave the actions
// without icons, and a tool bar would show their texts instead, spilling into
// its extension menu. These are the library's own icons for that case: simple
// symbols painted at whatever size they are shown, in the colours of the
// application's palette, so they follow a dark palette and a disabled state.
namespace ZRichTextActionIcons
{
// Whether a themed icon can be shown: the theme has the name in some size.
bool isUsable(const QIcon &icon);

// The library's icon for the action with that object name; a null icon for a
// name that is not one of the rich text actions.
QIcon drawn(const QString &objectName);
}

#endif
