/*
 * Turns a list of new ideas into one line of text about the first of them, or into nothing when
 * there are none.
 */
#include "history/newideanotice.h"

#include "people/personpage.h"

#include <QCoreApplication>

namespace {

// The texts a person reads, translated under this name.
struct NewIdeaNoticeTexts
{
    Q_DECLARE_TR_FUNCTIONS(NewIdeaNoticeTexts)
};

} // namespace

std::optional<NewIdeaNotice> NewIdeaNotice::of(const QList<Store::IdeaLine> &fresh, bool canOpenBoard)
{
    if (fresh.isEmpty())
        return std::nullopt;
    NewIdeaNotice notice;
    // The count leaves out the idea already named: three ideas give 2, one gives 0.
    notice.text = PersonPage::newIdeaText(fresh.first().line, int(fresh.size()) - 1);
    if (canOpenBoard)
        notice.target = Store::keepWarmItem(fresh.first().key);
    return notice;
}

QString NewIdeaNotice::showTitle()
{
    return NewIdeaNoticeTexts::tr("Show in Keep Warm");
}
