#ifndef QUELORA_TEST_MODALANSWERER_H
#define QUELORA_TEST_MODALANSWERER_H

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <functional>

class QAbstractButton;
class QWidget;

namespace QueloraTest
{

// What a modal box or dialog showed at the moment it was answered.
struct ModalSnapshot {
    QString className;
    QString objectName;
    QString title;
    QString text;          // QMessageBox::text(), or the texts of its labels
    Qt::TextFormat textFormat = Qt::AutoText;
    QStringList buttons;   // button texts without accelerator markers
};

// Answers modal widgets as a user would: it waits (from inside their own
// event loop) until one is active and on screen, records what it shows and
// clicks a button, presses Escape or closes the window. Answers are used in
// the order they were queued. A modal widget that appears with no answer
// queued is recorded as unexpected, fails the running test function and is
// dismissed with Escape, so that a faulty test fails instead of hanging. An action may itself open another
// modal box; the next queued answer then answers it.
class ModalAnswerer : public QObject
{
public:
    explicit ModalAnswerer(QObject *parent = nullptr);
    ~ModalAnswerer() override;

    void clickButton(const QString &buttonText);
    void pressEscape();
    void closeWindow();
    void interact(std::function<void(QWidget *)> action);

    QList<ModalSnapshot> answered() const { return m_answered; }
    ModalSnapshot last() const;
    QList<ModalSnapshot> unexpected() const { return m_unexpected; }

    static QString plainButtonText(const QAbstractButton *button);
    static QAbstractButton *findButton(QWidget *window, const QString &buttonText);
    static ModalSnapshot snapshot(QWidget *window);

private:
    void poll();

    QTimer m_timer;
    QList<std::function<void(QWidget *)>> m_queue;
    QList<ModalSnapshot> m_answered;
    QList<ModalSnapshot> m_unexpected;
    QPointer<QWidget> m_lastHandled;
};

} // namespace QueloraTest

#endif
