#ifndef QUELORA_TEST_SPEECHSUPPORT_H
#define QUELORA_TEST_SPEECHSUPPORT_H

// For the tests that speak (they link the speech module themselves).

#include <QTextToSpeech>

namespace QueloraTest
{

// The state of a speech engine whose back-end failed (Qt 6 renamed it).
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
constexpr QTextToSpeech::State speechFailed = QTextToSpeech::Error;
#else
constexpr QTextToSpeech::State speechFailed = QTextToSpeech::BackendError;
#endif

}

#endif
