/*
 * Answers modal windows while the code that opened them is still blocked in its nested event loop.
 * Answers are queued beforehand, and a repeating timer looks for the active modal window and gives
 * it the oldest one. The window's visible content is recorded first, so it can be checked after
 * the window is gone. A modal that finds the queue empty is recorded separately and fails the
 * test.
 */
#include "modalanswerer.h"

#include "menutext.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QWidget>
#include <QWindow>

namespace QueloraTest
{

ModalAnswerer::ModalAnswerer(QObject *parent)
    : QObject(parent)
{
    m_timer.setInterval(20);
    connect(&m_timer, &QTimer::timeout, this, &ModalAnswerer::poll);
    m_timer.start();
}

ModalAnswerer::~ModalAnswerer() = default;

void ModalAnswerer::clickButton(const QString &buttonText)
{
    // The button is looked up when the answer runs, so the window need not exist yet when this is
    // queued.
    m_queue.append([buttonText](QWidget *window) {
        QAbstractButton *button = findButton(window, buttonText);
        if (!button) {
            qWarning("ModalAnswerer: no button \"%s\"; pressing Escape", qPrintable(buttonText));
            QTest::keyClick(window, Qt::Key_Escape);
            return;
        }
        QTest::mouseClick(button, Qt::LeftButton);
    });
}

void ModalAnswerer::pressEscape()
{
    m_queue.append([](QWidget *window) { QTest::keyClick(window, Qt::Key_Escape); });
}

void ModalAnswerer::closeWindow()
{
    m_queue.append([](QWidget *window) { window->close(); });
}

// The action has to get the window closed itself: poll() skips a handled window for as long as it
// stays visible, so no later answer reaches it.
void ModalAnswerer::interact(std::function<void(QWidget *)> action)
{
    m_queue.append(std::move(action));
}

ModalSnapshot ModalAnswerer::last() const
{
    // Unexpected modals are not included here.
    return m_answered.isEmpty() ? ModalSnapshot() : m_answered.constLast();
}

QString ModalAnswerer::plainButtonText(const QAbstractButton *button)
{
    return withoutAcceleratorMarkers(button->text());
}

QAbstractButton *ModalAnswerer::findButton(QWidget *window, const QString &buttonText)
{
    const auto buttons = window->findChildren<QAbstractButton *>();
    for (QAbstractButton *button : buttons) {
        // The first visible match wins; a button labelled "&Save" is found as "Save".
        if (button->isVisible() && plainButtonText(button) == buttonText)
            return button;
    }
    return nullptr;
}

ModalSnapshot ModalAnswerer::snapshot(QWidget *window)
{
    ModalSnapshot shot;
    shot.className = QString::fromLatin1(window->metaObject()->className());
    shot.objectName = window->objectName();
    shot.title = window->windowTitle();
    if (auto *box = qobject_cast<QMessageBox *>(window)) {
        shot.text = box->text();
        shot.textFormat = box->textFormat();
    } else {
        QStringList texts;
        const auto labels = window->findChildren<QLabel *>();
        for (QLabel *label : labels) {
            if (label->isVisible() && !label->text().isEmpty())
                texts.append(label->text());
        }
        shot.text = texts.join(QLatin1Char('\n'));
    }
    // A message box's buttons are all answers; a dialog's are those of its button box.
    const bool isMessageBox = qobject_cast<QMessageBox *>(window);
    const auto buttons = window->findChildren<QAbstractButton *>();
    for (QAbstractButton *button : buttons) {
        if (button->isVisible()
            && (isMessageBox || qobject_cast<QDialogButtonBox *>(button->parentWidget())))
            shot.buttons.append(plainButtonText(button));
    }
    // Buttons without text, such as icon-only ones, would otherwise show up as empty entries.
    shot.buttons.removeAll(QString());
    return shot;
}

void ModalAnswerer::poll()
{
    // Forgetting a hidden window lets the same dialog object be answered again when it is shown
    // anew.
    if (m_lastHandled && !m_lastHandled->isVisible())
        m_lastHandled = nullptr;
    QWidget *window = QApplication::activeModalWidget();
    if (!window || !window->isVisible())
        return;
    // A box that was just answered stays the active modal widget until it is hidden.
    if (window == m_lastHandled)
        return;
    // A window not yet exposed is left for a later tick.
    if (!window->windowHandle() || !window->windowHandle()->isExposed())
        return;
    // Marked before acting, so the next ticks do not spend another queued answer on this window.
    m_lastHandled = window;
    const ModalSnapshot shot = snapshot(window);
    if (m_queue.isEmpty()) {
        m_unexpected.append(shot);
        // Fails the running test function by itself; Escape then lets it go on.
        const QString message =
            QStringLiteral("ModalAnswerer: unexpected modal \"%1\": %2").arg(shot.title, shot.text);
        QTest::qFail(qPrintable(message), __FILE__, __LINE__);
        QTest::keyClick(window, Qt::Key_Escape);
        return;
    }
    m_answered.append(shot);
    // Taken off the queue before it runs: with "Delete" and "OK" queued, a box opened by clicking
    // "Delete" gets "OK". The window is the timer's context, so the action is dropped if the
    // window is destroyed first.
    const auto action = m_queue.takeFirst();
    // Acting from a fresh event keeps this poll from running while the
    // action executes, so a box the action itself opens is answered too.
    QTimer::singleShot(0, window, [action, window] { action(window); });
}

} // namespace QueloraTest
