// Seeded random input for the rich text widget, a few hundred steps per
// seed: typed words, editing keys and shortcuts, clicks into the text (some
// with Shift) and clicks on the tool buttons of every action, boxes and
// dialogs dismissed as a user dismisses them. The same seed gives the same
// steps. Under the sanitizers a crash or leak fails it; the undo stack is
// the oracle: undoing everything brings back the first text, redoing
// everything the last one. scripts/monkey does the same to the whole demo
// through the X server, for minutes.

#include "orthontestsupport.h"

#include <zrichtextwidget.h>

#include <modalanswerer.h>
#include <testlanguage.h>
#include <windowfocus.h>

#include <iterator>

#include <QAbstractButton>
#include <QApplication>
#include <QPointer>
#include <QRandomGenerator>
#include <QTest>
#include <QTextDocument>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using QueloraTest::ModalAnswerer;

namespace
{
const char *const words[] = {"the ", "speling ", "Quelora ", "über ", "naïve ", "x", "\t", "- ", "1. ",
                             "* ", "(", ")", "\u4e2d\u6587 ", "\U0001F600", " ", "a", "&amp; ", "<b>"};

struct Key {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
};

const Key keys[] = {{Qt::Key_Return, Qt::NoModifier},      {Qt::Key_Backspace, Qt::NoModifier},
                    {Qt::Key_Delete, Qt::NoModifier},      {Qt::Key_Left, Qt::NoModifier},
                    {Qt::Key_Right, Qt::NoModifier},       {Qt::Key_Up, Qt::NoModifier},
                    {Qt::Key_Down, Qt::NoModifier},        {Qt::Key_Home, Qt::NoModifier},
                    {Qt::Key_End, Qt::NoModifier},         {Qt::Key_Left, Qt::ShiftModifier},
                    {Qt::Key_Right, Qt::ShiftModifier},    {Qt::Key_Up, Qt::ShiftModifier},
                    {Qt::Key_End, Qt::ShiftModifier},      {Qt::Key_Home, Qt::ControlModifier},
                    {Qt::Key_End, Qt::ControlModifier},    {Qt::Key_Tab, Qt::NoModifier},
                    {Qt::Key_Backtab, Qt::ShiftModifier},  {Qt::Key_A, Qt::ControlModifier},
                    {Qt::Key_X, Qt::ControlModifier},      {Qt::Key_C, Qt::ControlModifier},
                    {Qt::Key_V, Qt::ControlModifier},      {Qt::Key_Z, Qt::ControlModifier},
                    {Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier},
                    {Qt::Key_B, Qt::ControlModifier},      {Qt::Key_I, Qt::ControlModifier},
                    {Qt::Key_U, Qt::ControlModifier},      {Qt::Key_Backspace, Qt::ControlModifier},
                    {Qt::Key_Delete, Qt::ControlModifier}, {Qt::Key_Space, Qt::NoModifier}};

// Tool buttons that a click reaches: shown and enabled now.
QList<QToolButton *> clickableButtons(const QToolBar *bar)
{
    QList<QToolButton *> buttons;
    const auto all = bar->findChildren<QToolButton *>();
    for (QToolButton *button : all) {
        if (button->isVisible() && button->isEnabled() && button->defaultAction())
            buttons.append(button);
    }
    return buttons;
}
}

class tst_MonkeyInput : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void seededSteps_data();
    void seededSteps();

private:
    OrthonTest::SpellEnvironment m_env;
};

void tst_MonkeyInput::initTestCase()
{
    QVERIFY(m_env.setUp());
    QueloraTest::useBuildTreeCatalogues();
}

void tst_MonkeyInput::seededSteps_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<int>("steps");
    for (quint32 seed : {1u, 2u, 3u, 4u})
        QTest::addRow("seed %u", seed) << seed << 300;
}

void tst_MonkeyInput::seededSteps()
{
    QFETCH(quint32, seed);
    QFETCH(int, steps);

    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *bar = new QToolBar(&window);
    auto *edit = new ZRichTextWidget(&window);
    layout->addWidget(bar);
    layout->addWidget(edit);
    edit->setRichTextSupport(ZRichTextWidget::FullSupport);
    bar->addActions(edit->createActions());
    edit->setHtml(QStringLiteral("<h1>A title</h1><p>Some <b>bold</b> speling.</p>"
                                 "<ul><li>one</li><li>two</li></ul><p>The end.</p>"));
    edit->document()->clearUndoRedoStacks();
    window.resize(900, 500);
    QVERIFY(QueloraTest::showAndFocus(&window, edit));
    const QString first = edit->toPlainText();

    // Every box or dialog a step brings up is dismissed with Escape.
    ModalAnswerer answerer;
    for (int i = 0; i < steps; ++i)
        answerer.pressEscape();

    QRandomGenerator random(seed);
    for (int step = 0; step < steps; ++step) {
        const int kind = random.bounded(100);
        if (kind < 30) {
            OrthonTest::typeText(edit, QString::fromUtf8(words[random.bounded(int(std::size(words)))]));
        } else if (kind < 75) {
            const Key &key = keys[random.bounded(int(std::size(keys)))];
            QTest::keyClick(edit, key.key, key.modifiers);
        } else if (kind < 88) {
            QWidget *viewport = edit->viewport();
            const QPoint point(random.bounded(viewport->width()), random.bounded(viewport->height()));
            const Qt::KeyboardModifiers modifiers = random.bounded(4) == 0 ? Qt::ShiftModifier : Qt::NoModifier;
            QTest::mouseClick(viewport, Qt::LeftButton, modifiers, point);
        } else {
            const QList<QToolButton *> buttons = clickableButtons(bar);
            if (!buttons.isEmpty())
                QTest::mouseClick(buttons.at(random.bounded(buttons.size())), Qt::LeftButton);
        }
        // Pop-ups a button opened (a menu of a tool button) go as a user
        // closes them.
        if (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
        QVERIFY2(edit->textCursor().position() < edit->document()->characterCount(), qPrintable(QString::number(step)));
    }
    QVERIFY(answerer.unexpected().isEmpty());

    // The undo stack holds every edit: all undone gives the first text, as
    // many redone the last.
    const QString last = edit->toPlainText();
    int undone = 0;
    while (edit->document()->isUndoAvailable() && undone < 10 * steps) {
        QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
        ++undone;
    }
    QCOMPARE(edit->toPlainText(), first);
    for (int i = 0; i < undone; ++i)
        QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(edit->toPlainText(), last);
}

QTEST_MAIN(tst_MonkeyInput)
#include "tst_monkeyinput.moc"
