#ifndef QUELORA_TEST_ACTIONWINDOW_H
#define QUELORA_TEST_ACTIONWINDOW_H

#include "windowfocus.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

// A shown, active main window with one menu ("Format") and one tool bar into
// which a test plugs its actions, and the clicks a user makes on them.
class ActionWindow
{
public:
    ActionWindow()
    {
        menu = window.menuBar()->addMenu(QStringLiteral("Format"));
        toolBar = window.addToolBar(QStringLiteral("Tools"));
        window.resize(900, 500);
    }

    void plug(QAction *action)
    {
        menu->addAction(action);
        toolBar->addAction(action);
    }

    bool show() { return QueloraTest::showAndActivate(&window); }

    // Opens the menu by a click on its title in the menu bar.
    bool openMenu()
    {
        QMenuBar *bar = window.menuBar();
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier,
                          bar->actionGeometry(menu->menuAction()).center());
        return QTest::qWaitForWindowExposed(menu) && menu->isVisible();
    }

    // Clicks entry in the open menu, or in the submenu of the open menu's
    // entry holder, which it first opens by hovering and clicking it.
    bool clickInSubmenu(QAction *holder, QAction *entry)
    {
        const QPoint holderCenter = menu->actionGeometry(holder).center();
        QTest::mouseMove(menu, holderCenter);
        QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, holderCenter);
        QMenu *submenu = holder->menu();
        if (!submenu || !QTest::qWaitFor([submenu] { return submenu->isVisible(); })
            || !QTest::qWaitForWindowExposed(submenu))
            return false;
        const QRect geometry = submenu->actionGeometry(entry);
        if (!submenu->rect().contains(geometry.center()))
            return false;
        QTest::mouseMove(submenu, geometry.center());
        QTest::mouseClick(submenu, Qt::LeftButton, Qt::NoModifier, geometry.center());
        return true;
    }

    bool clickMenuEntry(QAction *entry)
    {
        const QPoint center = menu->actionGeometry(entry).center();
        QTest::mouseMove(menu, center);
        QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, center);
        return true;
    }

    QComboBox *comboFor(QAction *action) const
    {
        return qobject_cast<QComboBox *>(toolBar->widgetForAction(action));
    }

    QToolButton *buttonFor(QAction *action) const
    {
        return qobject_cast<QToolButton *>(toolBar->widgetForAction(action));
    }

    // Opens the combo box's list with a click and clicks the row.
    static bool pickInCombo(QComboBox *combo, int row)
    {
        if (combo->isEditable())
            QTest::mouseClick(combo, Qt::LeftButton, Qt::NoModifier,
                              QPoint(combo->width() - 6, combo->height() / 2));
        else
            QTest::mouseClick(combo, Qt::LeftButton);
        QAbstractItemView *view = combo->view();
        if (!QTest::qWaitForWindowExposed(view->window()))
            return false;
        const QModelIndex index = combo->model()->index(row, 0);
        view->scrollTo(index);
        const QRect rect = view->visualRect(index);
        // The row may be wider than the freshly shown list.
        const QPoint target(view->viewport()->width() / 2, rect.center().y());
        if (!view->viewport()->rect().contains(target))
            return false;
        QTest::mouseMove(view->viewport(), target);
        // The list ignores a release that follows its opening click within
        // the double-click interval (it takes it for the end of that click).
        QTest::qWait(QApplication::doubleClickInterval() + 100);
        QTest::mouseMove(view->viewport(), target);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, target);
        return !view->isVisible() || QTest::qWaitFor([view] { return !view->isVisible(); });
    }

    QMainWindow window;
    QMenu *menu = nullptr;
    QToolBar *toolBar = nullptr;
};

#endif
