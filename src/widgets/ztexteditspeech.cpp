#include "ztextedit.h"
#include "ztextedit_p.h"

#include <VantroI18n/zlocalizedstring.h>

#include <QTextToSpeech>
#include <QVector>

namespace
{
// A text edit's speech engine goes with it, and stops first. Qt 6.4's
// back-end synthesizes in a thread of its own, into an audio output that an
// engine deleted or stopped in the middle of a sentence takes along while
// the thread still uses it, which crashes: there the engine is muted and
// kept until the application ends instead (in a list that is never freed,
// so that leak checkers see it as kept, not lost). An engine that never
// loaded has no such thread and goes at once.
void releaseSpeechEngine(QTextToSpeech *engine)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    if (engine->state() == QTextToSpeech::Error
        && engine->errorReason() == QTextToSpeech::ErrorReason::Initialization) {
        delete engine;
        return;
    }
    static auto *const released = new QVector<QTextToSpeech *>;
    engine->setVolume(0);
    engine->setParent(nullptr);
    released->append(engine);
#else
    engine->stop();
    delete engine;
#endif
}
}

void ZTextEditPrivate::releaseTextToSpeech()
{
    releaseSpeechEngine(textToSpeech);
    textToSpeech = nullptr;
}

/*!
    Reads the selection aloud, or the whole text when nothing is selected.
*/
void ZTextEdit::slotSpeakText()
{
    Q_D(ZTextEdit);
    const QTextCursor cursor = textCursor();
    const QString text = cursor.hasSelection() ? cursor.selectedText() : toPlainText();
    if (!d->textToSpeech)
        d->createTextToSpeech();
    d->speechErrorReported = false;
    d->speechHeard = false;
    d->textToSpeech->say(text);
    // An engine that could not be loaded refuses every request without a
    // signal; tell the user each time they ask.
    if (d->speechEngineUnusable())
        d->reportSpeechError();
}

/*!
    \fn void ZTextEdit::speechErrorOccurred(const QString &message)

    Emitted when the speech engine cannot speak the text slotSpeakText()
    handed it: when no engine is installed or the engine could not be loaded,
    and when the engine reports a failure while it speaks (with Qt 6, for
    instance, when there is no audio device). \a message is a translated
    sentence for the user; it names the engine and gives the engine's own
    reason where the engine has one. One request is reported once.
*/

void ZTextEditPrivate::createTextToSpeech()
{
    Q_Q(ZTextEdit);
    textToSpeech = new QTextToSpeech(q);
#if QT_VERSION >= QT_VERSION_CHECK(6, 4, 0)
    // Qt 6.4's flite back-end ends a request it has played in full with a
    // playback error ("Audio streaming error") as its audio sink runs dry;
    // a playback error after the speech was heard is not the user's concern.
    QObject::connect(textToSpeech, &QTextToSpeech::stateChanged, q, [this](QTextToSpeech::State state) {
        if (state == QTextToSpeech::Speaking)
            speechHeard = true;
    });
    QObject::connect(textToSpeech, &QTextToSpeech::errorOccurred, q, [this](QTextToSpeech::ErrorReason reason) {
        if (reason == QTextToSpeech::ErrorReason::Playback && speechHeard)
            return;
        reportSpeechError();
    });
#else
    QObject::connect(textToSpeech, &QTextToSpeech::stateChanged, q, [this](QTextToSpeech::State state) {
        if (state == QTextToSpeech::BackendError)
            reportSpeechError();
    });
#endif
}

// A failed playback leaves the engine in its error state until the next
// request, which may well succeed; only an engine that never loaded is
// known to refuse.
bool ZTextEditPrivate::speechEngineUnusable() const
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 4, 0)
    return textToSpeech->state() == QTextToSpeech::Error
        && textToSpeech->errorReason() == QTextToSpeech::ErrorReason::Initialization;
#else
    return textToSpeech->state() == QTextToSpeech::BackendError;
#endif
}

// Qt 5's engines give no reason; Qt 6's give one in their own words.
void ZTextEditPrivate::reportSpeechError()
{
    Q_Q(ZTextEdit);
    if (speechErrorReported)
        return;
    speechErrorReported = true;
    QString message;
    if (QTextToSpeech::availableEngines().isEmpty()) {
        message = zi18n("The text cannot be spoken: no speech engine is installed.").toString();
    } else {
#if QT_VERSION >= QT_VERSION_CHECK(6, 4, 0)
        const QString reason = textToSpeech->errorString();
        if (!reason.isEmpty())
            message = zi18nc("@info %1: the speech engine's name, %2: the engine's reason (untranslated)",
                             "The speech engine \"%1\" cannot speak the text: %2")
                          .subs(textToSpeech->engine())
                          .subs(reason)
                          .toString();
#endif
        if (message.isEmpty())
            message = zi18n("The speech engine cannot speak the text.").toString();
    }
    Q_EMIT q->speechErrorOccurred(message);
}
