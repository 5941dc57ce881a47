/*
 * Builds the demo's main window, with one tab per page, the File and Edit menus and a status bar
 * that shows the library version. The constructor must create the pages before the menus, because
 * the find actions connect to the find page. After that, each tab change enables or disables those
 * actions. The tab titles double as the keys by which showPage() finds a page.
 */
#include "demowindow.h"

#include "findreplacepage.h"
#include "richtextpage.h"
#include "spellcheckpage.h"
#include "widgetspage.h"
#include "texteditpage.h"

#include <quelora_version.h>
#include <VantroWidgetsAddons/zguiitem.h>
#include <VantroWidgetsAddons/zmessagebox.h>
#include <VantroWidgetsAddons/zstandardguiitem.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

// The pointers here own nothing: the tab widget is a child of the window, and the pages become
// children of the tab widget's own widgets when they are added.
class DemoWindowPrivate
{
public:
    explicit DemoWindowPrivate(DemoWindow *q);
    virtual ~DemoWindowPrivate() = default;

    void createPages();
    void createMenus();
    QWidget *createMessageBoxPage();
    void enableFindActionsFor(int pageIndex);

    DemoWindow *const q_ptr;
    QTabWidget *tabs = nullptr;
    // Null until createPages() has run. Kept apart from the other pages because the menus connect
    // to it and enableFindActionsFor() compares against it.
    FindReplacePage *findReplacePage = nullptr;
    // Find, Find Next and Replace act on the find page's editor only.
    QList<QAction *> findActions;

private:
    Q_DECLARE_PUBLIC(DemoWindow)
};

// Runs while the window is still initialising its d pointer, so it only creates the tab widget and
// leaves pages and menus to the window's constructor body.
DemoWindowPrivate::DemoWindowPrivate(DemoWindow *q)
    : q_ptr(q)
    , tabs(new QTabWidget(q))
{
}

void DemoWindowPrivate::createPages()
{
    findReplacePage = new FindReplacePage;
    tabs->addTab(findReplacePage, QStringLiteral("Find and replace"));
    tabs->addTab(new SpellCheckPage, QStringLiteral("Spell checking"));
    tabs->addTab(new RichTextPage, QStringLiteral("Rich text"));
    tabs->addTab(new TextEditPage, QStringLiteral("Text edit"));
    tabs->addTab(createMessageBoxPage(), QStringLiteral("Message boxes"));
    tabs->addTab(new WidgetsPage, QStringLiteral("Designer form"));
    // Connected after the tabs are added, so the change of current tab caused by the first
    // addTab() is not seen here; createMenus() sets the first state itself.
    QObject::connect(tabs, &QTabWidget::currentChanged, q_ptr,
                     [this](int index) { enableFindActionsFor(index); });
}

void DemoWindowPrivate::createMenus()
{
    Q_Q(DemoWindow);
    QMenu *fileMenu = q->menuBar()->addMenu(QStringLiteral("&File"));
    QAction *quit = fileMenu->addAction(QStringLiteral("&Quit"));
    quit->setShortcut(QKeySequence::Quit);
    QObject::connect(quit, &QAction::triggered, qApp, &QApplication::quit);

    QMenu *editMenu = q->menuBar()->addMenu(QStringLiteral("&Edit"));
    QAction *find = editMenu->addAction(QStringLiteral("&Find..."));
    find->setShortcut(QKeySequence::Find);
    // The find page is the receiver, so it has to exist by now; connecting to a null receiver
    // fails and the action would do nothing.
    QObject::connect(find, &QAction::triggered, findReplacePage, &FindReplacePage::showFindDialog);
    findActions.append(find);
    QAction *findNext = editMenu->addAction(QStringLiteral("Find &Next"));
    findNext->setShortcut(QKeySequence::FindNext);
    QObject::connect(findNext, &QAction::triggered, findReplacePage, &FindReplacePage::findNext);
    findActions.append(findNext);
    QAction *replace = editMenu->addAction(QStringLiteral("&Replace..."), findReplacePage,
                                           &FindReplacePage::showReplaceDialog);
    // Many platforms define no replace key; Ctrl+R is the usual one there.
    QList<QKeySequence> replaceKeys = QKeySequence::keyBindings(QKeySequence::Replace);
    const QKeySequence ctrlR(Qt::CTRL | Qt::Key_R);
    // The check avoids listing the key twice. Prepending makes Ctrl+R the primary shortcut, the
    // one the menu shows, and keeps the platform's keys as alternatives: a platform with Ctrl+H
    // ends up with Ctrl+R, Ctrl+H.
    if (!replaceKeys.contains(ctrlR))
        replaceKeys.prepend(ctrlR);
    replace->setShortcuts(replaceKeys);
    findActions.append(replace);
    // No currentChanged signal comes for the tab that is already open, so the state is set once by
    // hand, after all three actions are in the list.
    enableFindActionsFor(tabs->currentIndex());
}

void DemoWindowPrivate::enableFindActionsFor(int pageIndex)
{
    // Compares the widget and not a fixed index, so the tabs can be reordered freely. An index of
    // -1, when there is no tab, gives a null widget and disables the actions. A disabled action's
    // shortcut does not fire either.
    const bool onFindPage = tabs->widget(pageIndex) == findReplacePage;
    for (QAction *action : qAsConst(findActions))
        action->setEnabled(onFindPage);
}

// Returns a page without a parent; addTab() in createPages() takes it over.
QWidget *DemoWindowPrivate::createMessageBoxPage()
{
    Q_Q(DemoWindow);
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel(QStringLiteral(
        "Modal boxes block until answered and return what the user chose.")));

    auto *info = new QPushButton(QStringLiteral("Show an information box"));
    QObject::connect(info, &QPushButton::clicked, q, [q] {
        ZMessageBox::information(q, QStringLiteral("<qt>3 matches found.</qt>"));
    });
    layout->addWidget(info);

    auto *question = new QPushButton(QStringLiteral("Ask a question"));
    auto *answer = new QLabel;
    answer->setObjectName(QStringLiteral("answerLabel"));
    // The lambda holds the label by pointer; the label joins the same page through the layout
    // below, and stays empty until the first answer.
    QObject::connect(question, &QPushButton::clicked, q, [q, answer] {
        const auto code = ZMessageBox::questionTwoActions(
            q, QStringLiteral("<qt>End of document reached.<br><br>Continue from the beginning?</qt>"),
            QString(), ZStandardGuiItem::cont(), ZStandardGuiItem::stop());
        // Only the primary action, the continue button, counts as continuing; every other code is
        // reported as stopping.
        answer->setText(code == ZMessageBox::PrimaryAction ? QStringLiteral("You chose to continue.")
                                                           : QStringLiteral("You chose to stop."));
    });
    layout->addWidget(question);
    layout->addWidget(answer);
    layout->addStretch();
    return page;
}

DemoWindow::DemoWindow(QWidget *parent)
    : QMainWindow(parent)
    , d(new DemoWindowPrivate(this))
{
    setWindowTitle(QStringLiteral("Quelora Demo"));
    setCentralWidget(d->tabs);
    d->createPages();
    d->createMenus();
    statusBar()->showMessage(QStringLiteral("Quelora %1").arg(QString::fromLatin1(queloraVersionString())));
    resize(800, 600);
}

DemoWindow::~DemoWindow() = default;

/*!
    Opens the first page whose title starts with \a titleStart (ignoring
    case). Returns false, and leaves the current page, when none does.
*/
bool DemoWindow::showPage(const QString &titleStart)
{
    // The first match in tab order wins: "mess" opens "Message boxes" at index 4. An empty
    // titleStart matches every title and so opens the first page.
    for (int i = 0; i < d->tabs->count(); ++i) {
        if (d->tabs->tabText(i).startsWith(titleStart, Qt::CaseInsensitive)) {
            d->tabs->setCurrentIndex(i);
            return true;
        }
    }
    return false;
}

QStringList DemoWindow::pageTitles() const
{
    QStringList titles;
    for (int i = 0; i < d->tabs->count(); ++i)
        titles.append(d->tabs->tabText(i));
    return titles;
}
