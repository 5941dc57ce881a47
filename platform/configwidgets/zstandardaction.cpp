#include "zstandardaction.h"

#include "zstandardshortcut.h"

#include <VantroI18n/zlocalizedstring.h>

#include <QApplication>
#include <QHash>
#include <QIcon>
#include <QPointer>
#include <QStyle>
#include <QThread>

namespace {

struct ActionEntry {
    ZStandardAction::StandardAction id;
    const char *objectName;
    ZStandardShortcut::StandardShortcut shortcut;
    const char *iconName;
    // Themes differ in what they ship; the second name is the usual relative.
    const char *fallbackIconName;
    QStyle::StandardPixmap styleIcon;
};

constexpr ActionEntry actionEntries[] = {
    {ZStandardAction::Clear, "edit_clear", ZStandardShortcut::AccelNone, "edit-clear",
     "edit-clear-all", QStyle::SP_LineEditClearButton},
    {ZStandardAction::Find, "edit_find", ZStandardShortcut::Find, "edit-find", "system-search",
     QStyle::SP_FileDialogContentsView},
    {ZStandardAction::FindNext, "edit_find_next", ZStandardShortcut::FindNext, "go-down-search",
     "go-down", QStyle::SP_ArrowDown},
    {ZStandardAction::FindPrev, "edit_find_prev", ZStandardShortcut::FindPrev, "go-up-search",
     "go-up", QStyle::SP_ArrowUp},
    {ZStandardAction::Replace, "edit_replace", ZStandardShortcut::Replace, "edit-find-replace",
     "edit-find", QStyle::SP_FileDialogDetailedView},
};

const ActionEntry *entryFor(ZStandardAction::StandardAction id)
{
    for (const ActionEntry &entry : actionEntries) {
        if (entry.id == id)
            return &entry;
    }
    return nullptr;
}

QString textFor(ZStandardAction::StandardAction id)
{
    switch (id) {
    case ZStandardAction::Clear:
        return zi18nc("@action:inmenu", "C&lear").toString();
    case ZStandardAction::Find:
        return zi18nc("@action:inmenu", "&Find...").toString();
    case ZStandardAction::FindNext:
        return zi18nc("@action:inmenu", "Find &Next").toString();
    case ZStandardAction::FindPrev:
        return zi18nc("@action:inmenu", "Find Pre&vious").toString();
    case ZStandardAction::Replace:
        // Qt's edit menus, which this entry joins, give Alt+R to Redo.
        return zi18nc("@action:inmenu", "R&eplace...").toString();
    case ZStandardAction::ActionNone:
        break;
    }
    return QString();
}

QString toolTipFor(ZStandardAction::StandardAction id)
{
    switch (id) {
    case ZStandardAction::Clear:
        return zi18nc("@info:tooltip", "Clear the whole text").toString();
    case ZStandardAction::Find:
        return zi18nc("@info:tooltip", "Search for text").toString();
    case ZStandardAction::FindNext:
        return zi18nc("@info:tooltip", "Find the next occurrence").toString();
    case ZStandardAction::FindPrev:
        return zi18nc("@info:tooltip", "Find the previous occurrence").toString();
    case ZStandardAction::Replace:
        return zi18nc("@info:tooltip", "Replace text").toString();
    case ZStandardAction::ActionNone:
        break;
    }
    return QString();
}

// What the style's icons depend on: the style itself (a replaced style is
// gone, so its guard reads null), the layout direction, and the icon theme
// it may take them from.
struct StyleIconContext {
    QPointer<QStyle> style;
    Qt::LayoutDirection direction = Qt::LeftToRight;
    QString themeName;
    QString fallbackThemeName;
    QStringList themeSearchPaths;
    QStringList fallbackSearchPaths;

    static StyleIconContext current()
    {
        return {QApplication::style(),          QGuiApplication::layoutDirection(), QIcon::themeName(),
                QIcon::fallbackThemeName(),     QIcon::themeSearchPaths(),          QIcon::fallbackSearchPaths()};
    }

    bool operator==(const StyleIconContext &other) const
    {
        return style && style == other.style && direction == other.direction && themeName == other.themeName
            && fallbackThemeName == other.fallbackThemeName && themeSearchPaths == other.themeSearchPaths
            && fallbackSearchPaths == other.fallbackSearchPaths;
    }
};

// The style decodes its images for every icon it makes, which costs more
// than building a whole menu: each is made once per context and shared. The
// cache goes with the application, before its pixmaps would outlive it.
class StyleIconCache : public QObject
{
public:
    using QObject::QObject;

    static QIcon icon(QStyle::StandardPixmap pixmap)
    {
        QCoreApplication *application = QCoreApplication::instance();
        if (QThread::currentThread() != application->thread())
            return QApplication::style()->standardIcon(pixmap);
        static QPointer<StyleIconCache> cache;
        if (!cache)
            cache = new StyleIconCache(application);
        return cache->cachedIcon(pixmap);
    }

private:
    QIcon cachedIcon(QStyle::StandardPixmap pixmap)
    {
        StyleIconContext context = StyleIconContext::current();
        if (!(context == m_context)) {
            m_icons.clear();
            m_context = std::move(context);
        }
        auto cached = m_icons.find(pixmap);
        if (cached == m_icons.end())
            cached = m_icons.insert(pixmap, QApplication::style()->standardIcon(pixmap));
        return cached.value();
    }

    StyleIconContext m_context;
    QHash<int, QIcon> m_icons;
};

QIcon iconFor(const ActionEntry &entry)
{
    QIcon icon = QIcon::fromTheme(QString::fromLatin1(entry.iconName));
    if (icon.isNull())
        icon = QIcon::fromTheme(QString::fromLatin1(entry.fallbackIconName));
    if (icon.isNull() && qobject_cast<QApplication *>(QCoreApplication::instance()))
        icon = StyleIconCache::icon(entry.styleIcon);
    return icon;
}

void followStandardShortcut(QAction *action, ZStandardShortcut::StandardShortcut shortcut)
{
    if (shortcut == ZStandardShortcut::AccelNone)
        return;
    action->setShortcuts(ZStandardShortcut::shortcut(shortcut));
    if (ZStandardShortcutWatcher *watcher = ZStandardShortcutWatcher::instance()) {
        QObject::connect(watcher, &ZStandardShortcutWatcher::shortcutsChanged, action,
                         [action, shortcut] { action->setShortcuts(ZStandardShortcut::shortcut(shortcut)); });
    }
}

} // namespace

/*!
    \namespace ZStandardAction
    \brief Ready-made actions for common commands.

    Each action has a translated text and tool tip, a themed icon (with
    fallbacks for desktops without the theme), an object name such as
    "edit_find", and the standard shortcuts of ZStandardShortcut, which it
    follows when the user's shortcut configuration changes.
*/

/*!
    \enum ZStandardAction::StandardAction
    The commands with a ready-made action.
    \value ActionNone no command; create() returns null.
    \value Clear clear the field ("edit_clear", no shortcut).
    \value Find find ("edit_find").
    \value FindNext find the next match ("edit_find_next").
    \value FindPrev find the previous match ("edit_find_prev").
    \value Replace find and replace ("edit_replace").
*/

/*!
    \fn template<typename Receiver, typename Slot> QAction *ZStandardAction::create(StandardAction id, const Receiver *receiver, Slot slot, QObject *parent)
    \overload
    Creates the action of the command \a id as a child of \a parent and
    connects its triggered() signal to \a slot of \a receiver. Returns null
    for an unknown id.
*/

namespace ZStandardAction
{

/*!
    Creates the action of the command \a id as a child of \a parent, which
    owns it (the caller may also delete it). Returns null for ActionNone or
    an unknown id.
*/
QAction *create(StandardAction id, QObject *parent)
{
    const ActionEntry *entry = entryFor(id);
    if (!entry)
        return nullptr;
    auto *action = new QAction(parent);
    action->setObjectName(QString::fromLatin1(entry->objectName));
    action->setText(textFor(id));
    action->setToolTip(toolTipFor(id));
    action->setIcon(iconFor(*entry));
    followStandardShortcut(action, entry->shortcut);
    return action;
}

/*!
    Returns the object name that actions of the command \a id carry
    ("edit_find", ...); empty for an unknown id.
*/
QString name(StandardAction id)
{
    const ActionEntry *entry = entryFor(id);
    return entry ? QString::fromLatin1(entry->objectName) : QString();
}

/*!
    Creates the standard action for clearing a field as a child of \a parent;
    the same as create(Clear, parent).
*/
QAction *clear(QObject *parent) { return create(Clear, parent); }

/*!
    Creates the standard action for finding as a child of \a parent;
    the same as create(Find, parent).
*/
QAction *find(QObject *parent) { return create(Find, parent); }

/*!
    Creates the standard action for finding the next match as a child of \a parent;
    the same as create(FindNext, parent).
*/
QAction *findNext(QObject *parent) { return create(FindNext, parent); }

/*!
    Creates the standard action for finding the previous match as a child of \a parent;
    the same as create(FindPrev, parent).
*/
QAction *findPrev(QObject *parent) { return create(FindPrev, parent); }

/*!
    Creates the standard action for finding and replacing as a child of \a parent;
    the same as create(Replace, parent).
*/
QAction *replace(QObject *parent) { return create(Replace, parent); }


} // namespace ZStandardAction
