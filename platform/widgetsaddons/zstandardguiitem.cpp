#include "zstandardguiitem.h"

#include <VantroI18n/zlocalizedstring.h>

/*!
    \namespace ZStandardGuiItem
    \brief Ready-made, translated button items (ZGuiItem) with their icons.
*/
namespace ZStandardGuiItem
{

/*!
    Returns the translated button item "OK", for accepting a dialog.
*/
ZGuiItem ok()
{
    return ZGuiItem(zi18nc("@action:button", "&OK").toString(), QStringLiteral("dialog-ok"));
}

/*!
    Returns the translated button item "Cancel", for leaving a dialog without a change.
*/
ZGuiItem cancel()
{
    return ZGuiItem(zi18nc("@action:button", "&Cancel").toString(), QStringLiteral("dialog-cancel"));
}

/*!
    Returns the translated button item "Close", for closing a window.
*/
ZGuiItem close()
{
    return ZGuiItem(zi18nc("@action:button", "&Close").toString(), QStringLiteral("window-close"),
                    zi18nc("@info:tooltip", "Close the current window or document").toString());
}

/*!
    Returns the translated button item "Continue", for going on (as at the end of a search).
*/
ZGuiItem cont()
{
    return ZGuiItem(zi18nc("@action:button", "C&ontinue").toString(), QStringLiteral("arrow-right"),
                    zi18nc("@info:tooltip", "Continue operation").toString());
}

/*!
    Returns the translated button item "Stop", for ending what runs.
*/
ZGuiItem stop()
{
    return ZGuiItem(zi18nc("@action:button", "&Stop").toString(), QStringLiteral("process-stop"),
                    zi18nc("@info:tooltip", "Stop the operation").toString());
}

/*!
    Returns the translated button item "Find", for starting a search.
*/
ZGuiItem find()
{
    return ZGuiItem(zi18nc("@action:button", "&Find").toString(), QStringLiteral("edit-find"),
                    zi18nc("@info:tooltip", "Find the next occurrence").toString());
}

} // namespace ZStandardGuiItem
