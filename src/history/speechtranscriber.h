#pragma once

// Writing a recording down on this computer, with PocketSphinx and its US English model. Nothing
// leaves the machine; a transcription takes a few seconds and runs off the GUI thread.

#include <QString>
#include <QStringList>

#include <stdexcept>

// Why a recording could not be written down, as a sentence for the user.
class TranscriptionError : public std::runtime_error
{
public:
    explicit TranscriptionError(const QString &description);
    QString description() const { return m_description; }

private:
    QString m_description;
};

namespace SpeechTranscriber {

// The folder of the installed models (pocketsphinx-en-us puts "en-us" there).
QString modelFolder();
// Whether the acoustic model, the language model and the dictionary are all there.
bool isAvailable(const QString &folder = modelFolder());
// The words of a 16 kHz mono 16-bit PCM WAV file, lower case, separated by spaces; empty when no
// words were made out. Throws TranscriptionError. Safe to call from any thread.
QString transcribe(const QString &wavPath, const QStringList &hints, const QString &folder = modelFolder());

} // namespace SpeechTranscriber
