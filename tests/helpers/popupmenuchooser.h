#ifndef QUELORA_TEST_POPUPMENUCHOOSER_H
#define QUELORA_TEST_POPUPMENUCHOOSER_H

#include <QObject>
#include <QPoint>
#include <QStringList>
#include <QTimer>

#include <functional>

class QAction;
class QMenu;

namespace QueloraTest
{

// Waits (from inside the menu's own event loop) for the next pop-up menu
// that is on screen, records it and clicks the entry whose text, as given or
// as the user reads it (see readableEntryText()), is entry; with an empty
// entry, or one the menu does not have, it dismisses the menu with Escape.
// Keep the chooser alive until the menu has been answered.
class PopupMenuChooser : public QObject
{
public:
    explicit PopupMenuChooser(const QString &entry, QObject *parent = nullptr);

    // Called with the menu before the entry is chosen.
    void onShown(std::function<void(QMenu *)> inspect) { m_inspect = std::move(inspect); }
    // Hands the menu to answer, which answers it itself (for instance
    // through a submenu); the chooser then neither chooses nor closes it.
    void handOver(std::function<void(QMenu *)> answer) { m_answer = std::move(answer); }

    bool shown() const { return m_shown; }
    QStringList entries() const { return m_entries; } // the entries' texts as set
    QPoint position() const { return m_position; }

private:
    void poll();

    QString m_entry;
    QTimer m_timer;
    std::function<void(QMenu *)> m_inspect;
    std::function<void(QMenu *)> m_answer;
    bool m_shown = false;
    QStringList m_entries;
    QPoint m_position;
};

// Clicks entry in menu as the user would.
void clickEntry(QMenu *menu, QAction *entry);

} // namespace QueloraTest

#endif
