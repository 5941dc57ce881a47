/*
 * Declares functions that each return a newly built ZGuiItem by value, so a caller can alter its
 * own copy without affecting later calls.
 */
#ifndef ZSTANDARDGUIITEM_H
#define ZSTANDARDGUIITEM_H

#include <VantroWidgetsAddons/vantrowidgetsaddons_export.h>

#include <VantroWidgetsAddons/zguiitem.h>

// Ready-made, translated button descriptions.
namespace ZStandardGuiItem
{
VANTROWIDGETSADDONS_EXPORT ZGuiItem ok();
VANTROWIDGETSADDONS_EXPORT ZGuiItem cancel();
VANTROWIDGETSADDONS_EXPORT ZGuiItem close();
VANTROWIDGETSADDONS_EXPORT ZGuiItem cont();
VANTROWIDGETSADDONS_EXPORT ZGuiItem stop();
VANTROWIDGETSADDONS_EXPORT ZGuiItem find();
}

#endif
