#include "store/callname.h"

#include <QCoreApplication>

namespace {

// The texts a person reads, translated under this name.
struct CallNameTexts
{
    Q_DECLARE_TR_FUNCTIONS(CallNameTexts)
};

} // namespace

QString callName(const Contact &contact)
{
    const QString first = contact.firstName.trimmed();
    if (!first.isEmpty())
        return first;
    const QString last = contact.lastName.trimmed();
    return last.isEmpty() ? CallNameTexts::tr("(no name)") : last;
}
