#include "demowindow.h"

#include "findreplacepage.h"
#include "richtextpage.h"
#include "spellcheckpage.h"

#include <quelora_version.h>
#include <zguiitem.h>
#include <zmessagebox.h>
#include <zstandardguiitem.h>

#include <QApplication>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

DemoWindow::DemoWindow(QWidget *parent)
    : QMainWindow(parent)
    , m_tabs(new QTabWidget(this))
{
    setWindowTitle(QStringLiteral("Quelora Demo"));
    setCentralWidget(m_tabs);
    auto *findReplace = new FindReplacePage;
    addPage(findReplace, QStringLiteral("Find and replace"));
    addPage(new SpellCheckPage, QStringLiteral("Spell checking"));
    addPage(new RichTextPage, QStringLiteral("Rich text"));
    addPage(createMessageBoxPage(), QStringLiteral("Message boxes"));

    QMenu *fileMenu = menuBar()->addMenu(QStringLiteral("&File"));
    fileMenu->addAction(QStringLiteral("&Quit"), qApp, &QApplication::quit, QKeySequence::Quit);
    QMenu *editMenu = menuBar()->addMenu(QStringLiteral("&Edit"));
    editMenu->addAction(QStringLiteral("&Find..."), findReplace, &FindReplacePage::showFindDialog,
                        QKeySequence::Find);
    editMenu->addAction(QStringLiteral("Find &Next"), findReplace, &FindReplacePage::findNext,
                        QKeySequence::FindNext);
    editMenu->addAction(QStringLiteral("&Replace..."), findReplace,
                        &FindReplacePage::showReplaceDialog, QKeySequence::Replace);
    statusBar()->showMessage(QStringLiteral("Quelora %1").arg(QString::fromLatin1(queloraVersionString())));
    resize(800, 600);
}

void DemoWindow::showPage(const QString &titleStart)
{
    for (int i = 0; i < m_tabs->count(); ++i) {
        if (m_tabs->tabText(i).startsWith(titleStart, Qt::CaseInsensitive)) {
            m_tabs->setCurrentIndex(i);
            return;
        }
    }
}

void DemoWindow::addPage(QWidget *page, const QString &title)
{
    m_tabs->addTab(page, title);
}

QWidget *DemoWindow::createMessageBoxPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel(QStringLiteral(
        "Modal boxes block until answered and return what the user chose.")));

    auto *info = new QPushButton(QStringLiteral("Show an information box"));
    connect(info, &QPushButton::clicked, this, [this] {
        ZMessageBox::information(this, QStringLiteral("<qt>3 matches found.</qt>"));
    });
    layout->addWidget(info);

    auto *question = new QPushButton(QStringLiteral("Ask a question"));
    auto *answer = new QLabel;
    answer->setObjectName(QStringLiteral("answerLabel"));
    connect(question, &QPushButton::clicked, this, [this, answer] {
        const auto code = ZMessageBox::questionTwoActions(
            this, QStringLiteral("<qt>End of document reached.<br><br>Continue from the beginning?</qt>"),
            QString(), ZStandardGuiItem::cont(), ZStandardGuiItem::stop());
        answer->setText(code == ZMessageBox::PrimaryAction ? QStringLiteral("You chose to continue.")
                                                           : QStringLiteral("You chose to stop."));
    });
    layout->addWidget(question);
    layout->addWidget(answer);
    layout->addStretch();
    return page;
}
