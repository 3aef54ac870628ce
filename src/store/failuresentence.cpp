/*
 * Turns a stored exception into the sentence shown to the user, with a sentence of its own for a
 * full disk.
 */
#include "store/failuresentence.h"

#include "store/db/database.h"

#include <sqlite3.h>

#include <QCoreApplication>

namespace {

// The texts a person reads, translated under this name.
struct FailureSentenceTexts
{
    Q_DECLARE_TR_FUNCTIONS(FailureSentenceTexts)
};

} // namespace

QString noSpaceSentence()
{
    return FailureSentenceTexts::tr("There isn’t enough space on that drive.");
}

bool isDiskFull(const std::exception &error)
{
    const auto *database = dynamic_cast<const db::DatabaseError *>(&error);
    // Extended SQLite result codes keep the primary code in their low byte, so the mask matches
    // every variant of SQLITE_FULL.
    return database && (database->code() & 0xff) == SQLITE_FULL;
}

QString failureSentence(const std::exception_ptr &error)
{
    try {
        // Rethrowing needs a non-null pointer.
        std::rethrow_exception(error);
    } catch (const db::DatabaseError &e) {
        return isDiskFull(e) ? noSpaceSentence() : e.message();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return FailureSentenceTexts::tr("Something went wrong.");
    }
}
