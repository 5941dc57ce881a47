#ifndef QUELORA_TEST_SPEECHSUPPORT_H
#define QUELORA_TEST_SPEECHSUPPORT_H

// For the tests that speak (they link the speech module themselves).

#include <QProcess>
#include <QSignalSpy>
#include <QString>
#include <QTest>
#include <QTextToSpeech>

namespace QueloraTest
{

// The state of a speech engine whose back-end failed (Qt 6 renamed it).
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
constexpr QTextToSpeech::State speechFailed = QTextToSpeech::Error;
#else
constexpr QTextToSpeech::State speechFailed = QTextToSpeech::BackendError;
#endif

// Why no audio sink is there for speech (run-on-xvfb --audio could not start
// one); empty when there is one.
inline QString noAudioReason()
{
    return qEnvironmentVariable("QUELORA_TEST_NO_AUDIO");
}

// Watches the audio server for playback streams, from its creation on:
// speech that is heard, not only a state the engine reports (Qt 5's engine
// goes through its states without any audio output). It asks the server
// without blocking the event loop, which feeds the audio.
class AudioWatch
{
public:
    AudioWatch()
    {
        m_pactl.start(QStringLiteral("pactl"), {QStringLiteral("subscribe")});
        m_pactl.waitForStarted(5000);
    }
    ~AudioWatch()
    {
        m_pactl.kill();
        m_pactl.waitForFinished(5000);
    }

    // How many playback streams the server has opened.
    int streamsOpened()
    {
        m_events += m_pactl.readAllStandardOutput();
        return m_events.count("'new' on sink-input");
    }

private:
    QProcess m_pactl;
    QByteArray m_events;
};

// Waits until the server has opened one more playback stream than `before`
// and the engine is ready again.
inline bool waitUntilSpoken(AudioWatch &audio, int before, const QTextToSpeech *speech)
{
    const bool done = QTest::qWaitFor([&audio, before, speech] {
        return audio.streamsOpened() > before && speech->state() == QTextToSpeech::Ready;
    }, 20000);
    return done && speech->state() != speechFailed;
}

inline bool spySawSpeaking(const QSignalSpy &states)
{
    for (const QList<QVariant> &state : states) {
        if (state.at(0).value<QTextToSpeech::State>() == QTextToSpeech::Speaking)
            return true;
    }
    return false;
}

}

#endif
