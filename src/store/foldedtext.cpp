#include "store/foldedtext.h"

QString foldedText(const QString &text)
{
    // Plain ASCII is already composed and folds to its lower case; most notes are, and the engine
    // folds every text it reads.
    const char16_t *chars = reinterpret_cast<const char16_t *>(text.constData());
    const qsizetype size = text.size();
    bool ascii = true;
    bool upper = false;
    for (qsizetype i = 0; i < size; ++i) {
        if (chars[i] >= 0x80) {
            ascii = false;
            break;
        }
        upper = upper || (chars[i] >= u'A' && chars[i] <= u'Z');
    }
    if (ascii) {
        if (!upper)
            return text;
        QString lowered(size, Qt::Uninitialized);
        char16_t *out = reinterpret_cast<char16_t *>(lowered.data());
        for (qsizetype i = 0; i < size; ++i)
            out[i] = chars[i] >= u'A' && chars[i] <= u'Z' ? char16_t(chars[i] + 32) : chars[i];
        return lowered;
    }
    // Lower-cased before folding: the dotted capital I lowers to "i" and a dot, as it always has.
    return text.normalized(QString::NormalizationForm_C).toLower().toCaseFolded();
}
