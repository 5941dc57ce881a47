/*
 * Builds a page around one rich text editor and hands its actions to a menu and a tool bar. The
 * status bar label follows the editor's mode: showMode() asks the editor itself, so it serves both
 * the change signal and the first fill in the constructor.
 */
#include "richtextpage.h"

#include <zrichtextwidget.h>

#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>

namespace
{
const char *const sampleHtml =
    "<h2>The rich text widget</h2>"
    "<p>Put the cursor into <b>bold</b>, <i>italic</i>, <u>underlined</u> or "
    "<span style=\"color:#b03020\">coloured</span> text and watch the tool bar follow it.</p>"
    "<ul><li>Lists are indented with Tab</li><li>and dedented with Shift+Tab.</li></ul>"
    "<p>Check <b>Format Painter</b> on some formatted text, then select other text with the "
    "mouse: it takes the format when you release the button.</p>"
    "<p>Links such as <a href=\"https://example.org/\">this one</a> are edited with the Link action.</p>";
}

RichTextPage::RichTextPage(QWidget *parent)
    : QMainWindow(parent)
    , m_editor(new ZRichTextWidget(this))
    , m_mode(new QLabel(this))
{
    // A page inside the demo's tab widget, not a window of its own.
    setWindowFlags(Qt::Widget);
    m_editor->setObjectName(QStringLiteral("richTextEditor"));
    m_editor->setTextOrHtml(QString::fromUtf8(sampleHtml));
    setCentralWidget(m_editor);

    // Called once and the list shared, so menu and tool bar show the same QAction objects and a
    // check mark set on one appears in both.
    const QList<QAction *> actions = m_editor->createActions();
    QMenu *format = menuBar()->addMenu(QStringLiteral("F&ormat"));
    QToolBar *toolBar = addToolBar(QStringLiteral("Formatting"));
    toolBar->setObjectName(QStringLiteral("richTextToolBar"));
    for (QAction *action : actions) {
        format->addAction(action);
        toolBar->addAction(action);
    }
    m_editor->setActionsEnabled(true);
    // The sample was loaded before these actions existed, so their states are brought in line with
    // the cursor here.
    m_editor->updateActionStates();

    statusBar()->addWidget(m_mode);
    connect(m_editor, &ZRichTextEdit::textModeChanged, this, &RichTextPage::showMode);
    // The sample was also loaded before the connection, so the label needs this first call.
    showMode();
}

void RichTextPage::showMode()
{
    m_mode->setText(m_editor->textMode() == ZRichTextEdit::Rich ? QStringLiteral("Rich text")
                                                                : QStringLiteral("Plain text"));
}
