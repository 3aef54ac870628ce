#include "store/foldedtext.h"

QString foldedText(const QString &text)
{
    // Lower-cased before folding: the dotted capital I lowers to "i" and a dot, as it always has.
    return text.normalized(QString::NormalizationForm_C).toLower().toCaseFolded();
}
