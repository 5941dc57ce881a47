#include "zstandardguiitem.h"

#include <VantroI18n/zlocalizedstring.h>

namespace ZStandardGuiItem
{

ZGuiItem ok()
{
    return ZGuiItem(zi18nc("@action:button", "&OK").toString(), QStringLiteral("dialog-ok"));
}

ZGuiItem cancel()
{
    return ZGuiItem(zi18nc("@action:button", "&Cancel").toString(), QStringLiteral("dialog-cancel"));
}

ZGuiItem close()
{
    return ZGuiItem(zi18nc("@action:button", "&Close").toString(), QStringLiteral("window-close"),
                    zi18nc("@info:tooltip", "Close the current window or document").toString());
}

ZGuiItem cont()
{
    return ZGuiItem(zi18nc("@action:button", "C&ontinue").toString(), QStringLiteral("arrow-right"),
                    zi18nc("@info:tooltip", "Continue operation").toString());
}

ZGuiItem stop()
{
    return ZGuiItem(zi18nc("@action:button", "&Stop").toString(), QStringLiteral("process-stop"),
                    zi18nc("@info:tooltip", "Stop the operation").toString());
}

ZGuiItem find()
{
    return ZGuiItem(zi18nc("@action:button", "&Find").toString(), QStringLiteral("edit-find"),
                    zi18nc("@info:tooltip", "Find the next occurrence").toString());
}

} // namespace ZStandardGuiItem
