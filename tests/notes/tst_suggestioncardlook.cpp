/*
 * Checks what a suggestion card shows and how the user's choices change the draft behind it.
 * SuggestionCardLook::make() turns a suggestion, its draft and a network into a look; choose() and
 * toggle() take an item from that look and return a changed draft. A look does not follow the
 * draft, so the tests call make() again to see the effect of a choice. No store is involved: the
 * network is built in memory with ids set by hand.
 */
#include "notes/suggestioncardlook.h"
#include "support/testmain.h"

#include <QTest>

namespace tst_suggestioncardlook {

namespace {

Contact person(qint64 id, const QString &first, const QString &last, const QString &role = {},
    const QString &company = {})
{
    Contact c;
    c.id = id;
    c.firstName = first;
    c.lastName = last;
    c.role = role;
    c.company = company;
    return c;
}

// Two people share a first name that differs only in case, and Lee has no namesake. Only Sam Ode
// has a role and a company, so the others show titles without a work line. The tests refer to
// these people by id: 1, 2 and 3.
Network network()
{
    Network n;
    n.contacts = { person(1, QStringLiteral("Sam"), QStringLiteral("Ode"), QStringLiteral("Designer"),
                       QStringLiteral("Acme")),
        person(2, QStringLiteral("sam"), QStringLiteral("Rye")),
        person(3, QStringLiteral("Lee"), QStringLiteral("Fox")) };
    return n;
}

// Has no contact id, which makes it a suggestion about someone new. The excerpt equals the note,
// so a test that wants the excerpt shown must change the draft's note first.
Suggestion aboutNew()
{
    Suggestion s;
    s.id = 10;
    s.firstName = QStringLiteral("Sam");
    s.lastName = QStringLiteral("Vale");
    s.kind = Interaction::Kind::meeting;
    s.note = QStringLiteral("Sam builds boats");
    s.excerpt = s.note;
    return s;
}

} // namespace

class TestSuggestionCardLook : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Someone new shows the badge, "How you met" and every namesake; choosing one points the card
    // at them, shows their work line and offers the way back to someone new.
    void someoneNewAndTheNamesakes()
    {
        const Suggestion s = aboutNew();
        ReviewDraft draft = ReviewDraft(s);
        SuggestionCardLook look = SuggestionCardLook::make(s, draft, network(), false);
        QVERIFY(look.isNew);
        QCOMPARE(look.person.fullName(), QStringLiteral("Sam Vale"));
        QCOMPARE(look.label, QStringLiteral("How you met"));
        QCOMPARE(look.menuTitle, QStringLiteral("Not Sam?"));
        QCOMPARE(look.checkHelp, QStringLiteral("Leave Sam out"));
        // Two namesakes and the entry for leaving the person out. Someone new is not offered, as
        // the card already shows that.
        QCOMPARE(look.menu.size(), 3);
        QCOMPARE(look.menu.at(0).title, QStringLiteral("Sam Ode — Designer · Acme"));
        // Namesakes are matched without regard to case, but the name is shown as it is stored.
        QCOMPARE(look.menu.at(1).title, QStringLiteral("sam Rye"));
        QCOMPARE(look.menu.at(2).kind, SuggestionCardLook::MenuItem::Kind::leaveOut);
        // The note says what the excerpt says: no excerpt.
        QVERIFY(look.excerpt.isEmpty());

        draft = SuggestionCardLook::choose(draft, look.menu.at(0));
        // The suggestion is unchanged and still has no contact id; the person now comes from the
        // draft alone.
        look = SuggestionCardLook::make(s, draft, network(), false);
        QVERIFY(!look.isNew);
        QCOMPARE(look.workLine, QStringLiteral("Designer · Acme"));
        QVERIFY(look.label.startsWith(QStringLiteral("Met up · ")));
        // The shown person is never among the namesakes.
        QCOMPARE(look.menu.size(), 3);
        // Sam Ode is on the card now, so sam Rye moves up to the first place and the way back to
        // someone new follows.
        QCOMPARE(look.menu.at(0).id, 2);
        QCOMPARE(look.menu.at(1).kind, SuggestionCardLook::MenuItem::Kind::someoneNew);
        QCOMPARE(look.menu.at(1).title, QStringLiteral("Someone New: Sam Vale"));
        draft = SuggestionCardLook::choose(draft, look.menu.at(1));
        // Someone new is stored as no person at all, the same state the draft started from.
        QVERIFY(!draft.person.has_value());
    }

    // A known person whose first name nobody else has: only "Leave Them Out"; leaving out folds
    // the card and changes its help.
    void knownPersonAlone()
    {
        Suggestion s = aboutNew();
        // The suggestion still carries the name Sam Vale, yet the card shows Lee Fox: with a
        // contact id, the person is taken from the network and the suggested name is not used.
        s.contactId = 3;
        ReviewDraft draft = ReviewDraft(s);
        SuggestionCardLook look = SuggestionCardLook::make(s, draft, network(), true);
        QCOMPARE(look.person.fullName(), QStringLiteral("Lee Fox"));
        // No way back to someone new is offered here, because the link to Lee comes from the
        // suggestion itself and not from a choice the user made.
        QCOMPARE(look.menu.size(), 1);
        draft = SuggestionCardLook::choose(draft, look.menu.first());
        look = SuggestionCardLook::make(s, draft, network(), true);
        QVERIFY(!look.included);
        QCOMPARE(look.checkHelp, QStringLiteral("Include Lee"));
    }

    void toggles_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("company");
        QTest::addColumn<QStringList>("tags");
        QTest::addColumn<QStringList>("labels");
        QTest::newRow("none") << QString() << QString() << QStringList() << QStringList();
        // The same role as now still shows the arrow.
        QTest::newRow("same role") << QStringLiteral("Designer") << QString() << QStringList()
                                   << QStringList { QStringLiteral("Role: Designer → Designer") };
        // The order is fixed: role, company, then one toggle for each tag in the order suggested.
        // Empty fields give no toggle, as the first row shows.
        QTest::newRow("all") << QStringLiteral("Lead") << QStringLiteral("Orbit")
                             << QStringList { QStringLiteral("boats"), QStringLiteral("sailing") }
                             << QStringList { QStringLiteral("Role: Designer → Lead"),
                                    QStringLiteral("Company: Acme → Orbit"), QStringLiteral("Tag: boats"),
                                    QStringLiteral("Tag: sailing") };
    }

    void toggles()
    {
        QFETCH(QString, role);
        QFETCH(QString, company);
        QFETCH(QStringList, tags);
        QFETCH(QStringList, labels);
        Suggestion s = aboutNew();
        // Points at Sam Ode, whose Designer and Acme are the values to the left of the arrows.
        s.contactId = 1;
        s.role = role;
        s.company = company;
        s.addTags = tags;
        const SuggestionCardLook look = SuggestionCardLook::make(s, ReviewDraft(s), network(), false);
        QStringList shown;
        for (const SuggestionCardLook::Toggle &toggle : look.toggles) {
            shown.append(toggle.label);
            // A fresh draft accepts every suggested change, so each toggle starts ticked.
            QVERIFY(toggle.checked);
        }
        QCOMPARE(shown, labels);
    }

    void untickingATagDropsIt()
    {
        Suggestion s = aboutNew();
        s.addTags = { QStringLiteral("boats"), QStringLiteral("sailing") };
        const ReviewDraft draft = ReviewDraft(s);
        const SuggestionCardLook look = SuggestionCardLook::make(s, draft, network(), false);
        // With no role or company suggested, the first toggle is the tag boats. The draft passed
        // in is const; the change is in the returned one.
        const ReviewDraft changed = SuggestionCardLook::toggle(draft, look.toggles.at(0), false);
        QCOMPARE(changed.tags, QSet<QString> { QStringLiteral("sailing") });
    }

    // The excerpt shows while the note differs from it, worded for the app or the user.
    void excerpt()
    {
        Suggestion s = aboutNew();
        ReviewDraft draft = ReviewDraft(s);
        draft.note = QStringLiteral("Boats");
        // The last argument picks the wording: false gives "your notes", true gives "the notes".
        // The quoted text is the suggestion's excerpt, not the draft's shortened note.
        QCOMPARE(SuggestionCardLook::make(s, draft, network(), false).excerpt,
            QStringLiteral("From your notes: “Sam builds boats”"));
        QCOMPARE(SuggestionCardLook::make(s, draft, network(), true).excerpt,
            QStringLiteral("From the notes: “Sam builds boats”"));
    }
};

VELKA_TEST_GUILESS_MAIN(TestSuggestionCardLook)
} // namespace tst_suggestioncardlook
#include "tst_suggestioncardlook.moc"
