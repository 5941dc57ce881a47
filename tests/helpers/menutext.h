#ifndef QUELORA_TEST_MENUTEXT_H
#define QUELORA_TEST_MENUTEXT_H

#include <QAction>
#include <QMenu>
#include <QString>

namespace QueloraTest
{

// A text as the user reads it: the '&' accelerator markers gone, and "&&"
// (a literal ampersand) shown as "&".
inline QString withoutAcceleratorMarkers(const QString &text)
{
    QString plain;
    plain.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('&') && ++i >= text.size())
            break;
        plain.append(text.at(i));
    }
    return plain;
}

// A menu entry's text as the user reads it: no markers, no shortcut.
inline QString readableEntryText(const QAction *action)
{
    return withoutAcceleratorMarkers(action->text().section(QLatin1Char('\t'), 0, 0));
}

// The entry of menu whose readable text is text, or null.
inline QAction *entryNamed(const QMenu *menu, const QString &text)
{
    const auto actions = menu->actions();
    for (QAction *action : actions) {
        if (readableEntryText(action) == text)
            return action;
    }
    return nullptr;
}

} // namespace QueloraTest

#endif
