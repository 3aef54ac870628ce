#include "share/sharecontext.h"

#include "share/sharelog.h"
#include "store/failuresentence.h"

void ShareContext::reportFailure(const std::exception_ptr &error, const char *what) const
{
    const QString sentence = failureSentence(error);
    qCWarning(lcShare) << what << sentence;
    if (failed)
        failed(sentence);
}
