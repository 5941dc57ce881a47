#ifndef QUELORA_TEST_CLEARBUTTONS_H
#define QUELORA_TEST_CLEARBUTTONS_H

#include <QCoreApplication>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

namespace QueloraTest
{

// A line edit's clear button fades in and out with an animation that has no
// parent: a field destroyed mid-fade leaves it behind until the process
// ends, which the leak checker reports. Waits until every clear button
// inside window shows its final opacity and the finished animations are
// gone.
inline bool settleClearButtons(QWidget *window)
{
    const auto fields = window->findChildren<QLineEdit *>();
    for (QLineEdit *field : fields) {
        if (!field->isClearButtonEnabled())
            continue;
        // Shown for a field with text, hidden for an empty one.
        const qreal target = field->text().isEmpty() ? 0.0 : 1.0;
        const auto buttons = field->findChildren<QToolButton *>();
        for (QToolButton *button : buttons) {
            const bool settled = QTest::qWaitFor(
                [button, target] { return button->property("opacity").toReal() == target; });
            if (!settled)
                return false;
        }
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return true;
}

} // namespace QueloraTest

#endif
