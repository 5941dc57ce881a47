/*
 * Answers one pop-up menu from a timer that keeps ticking inside the menu's own event loop. The
 * first tick that finds an exposed menu stops the timer, records the menu, then hands it over,
 * dismisses it or clicks the entry.
 */
#include "popupmenuchooser.h"

#include "menutext.h"

#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QWindow>

namespace QueloraTest
{

PopupMenuChooser::PopupMenuChooser(const QString &entry, QObject *parent)
    : QObject(parent)
    , m_entry(entry)
{
    m_timer.setInterval(20);
    connect(&m_timer, &QTimer::timeout, this, &PopupMenuChooser::poll);
    m_timer.start();
}

void PopupMenuChooser::poll()
{
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    if (!menu || !menu->isVisible() || !menu->windowHandle() || !menu->windowHandle()->isExposed())
        return;
    // Stopped before the menu is touched, since an answer can run a nested event loop where
    // another tick would record entries twice.
    m_timer.stop();
    m_shown = true;
    m_position = menu->pos();
    QAction *wanted = nullptr;
    const auto actions = menu->actions();
    for (QAction *action : actions) {
        m_entries.append(action->text());
        // The first match wins among duplicates; the empty check keeps an empty entry from
        // matching a separator's empty text.
        if (!wanted && !m_entry.isEmpty()
            && (action->text() == m_entry || readableEntryText(action) == m_entry))
            wanted = action;
    }
    if (m_inspect)
        m_inspect(menu);
    if (m_answer) {
        m_answer(menu);
        return;
    }
    if (!wanted) {
        QTest::keyClick(menu, Qt::Key_Escape);
        return;
    }
    clickEntry(menu, wanted);
    // A click that went astray must fail the test, not hang it.
    QPointer<QMenu> guard(menu);
    // Destroying the chooser within the two seconds cancels this check.
    QTimer::singleShot(2000, this, [guard] {
        if (guard && guard->isVisible()) {
            qWarning("PopupMenuChooser: the chosen entry did not close the menu");
            guard->close();
        }
    });
}

void clickEntry(QMenu *menu, QAction *entry)
{
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(entry).center());
}

} // namespace QueloraTest
