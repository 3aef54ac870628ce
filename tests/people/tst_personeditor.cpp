// The person form on screen (offscreen platform), fed drafts the way the window feeds it.

#include "people/passingnotice.h"
#include "people/views/circlesfield.h"
#include "people/views/editfield.h"
#include "people/views/findthemonrow.h"
#include "people/views/linkpasterow.h"
#include "people/views/noteeditor.h"
#include "people/views/personeditor.h"
#include "people/views/tagsfield.h"
#include "people/views/textaction.h"
#include "people/views/token.h"
#include "platform/announcer.h"
#include "support/testmain.h"

#include <QComboBox>
#include <QMimeData>
#include <QPromise>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace tst_personeditor {

namespace {

// A person with an id, as one read from the store would have. Each call returns a fresh copy, so a
// test can alter it and still compare with the original.
Contact ada()
{
    Contact contact;
    contact.id = 7;
    contact.firstName = QStringLiteral("Ada");
    contact.lastName = QStringLiteral("Lovelace");
    contact.circles = { QStringLiteral("Chess") };
    return contact;
}

// A card reader whose reads finish when the test says so.
struct HeldReader
{
    // Holds one promise for each read, in the order they were started, and finish() uses that
    // index. A QPromise cannot be copied, so the list keeps shared pointers, and the lambda can
    // hand out the future from the same promise.
    QList<std::shared_ptr<QPromise<CardReader::Card>>> reads;

    CardReading::Reader reader()
    {
        // The photo is ignored, so tests can pass an empty image. The lambda keeps a pointer to
        // this object, so no read may be started once the HeldReader is gone.
        return [this](const CardReading::Photo &) {
            auto promise = std::make_shared<QPromise<CardReader::Card>>();
            promise->start();
            reads.append(promise);
            return promise->future();
        };
    }
    // The index must belong to a read that was already started. The result goes in before
    // finish(), because a finished future takes no further results.
    void finish(int index, const CardReader::Card &card)
    {
        reads[index]->addResult(card);
        reads[index]->finish();
    }
};

// The card carries a role as well as a name, so a test can set it against a role the user typed.
CardReader::Card jo()
{
    CardReader::Card card;
    card.firstName = QStringLiteral("Jo");
    card.lastName = QStringLiteral("Park");
    card.role = QStringLiteral("CTO");
    card.email = QStringLiteral("jo@acme.io");
    return card;
}

} // namespace

class TestPersonEditor : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before each test, so every one starts with a new editor and no draft. The window has to
    // be really shown, because the focus and scrolling checks depend on it.
    void init()
    {
        m_editor = std::make_unique<PersonEditor>();
        m_editor->resize(700, 900);
        m_editor->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_editor.get()));
        // The window takes every edit back, as the workspace does.
        connect(m_editor.get(), &PersonEditor::draftEdited, m_editor.get(),
            [this](const Contact &draft) { m_editor->setDraft(draft, m_editor->isNew()); });
    }

    // Runs after each test and destroys the editor, so its focus, draft and pending work do not
    // reach the next one.
    void cleanup() { m_editor.reset(); }

    void aNewPersonAndAStoredOne()
    {
        m_editor->setDraft(Contact(), true);
        QCOMPARE(m_editor->saveButton()->text(), QStringLiteral("Add Contact"));
        QVERIFY(!m_editor->saveButton()->isEnabled());
        QCOMPARE(m_editor->saveButton()->toolTip(), QStringLiteral("Add a first or last name to save"));
        QVERIFY(m_editor->showsNewPersonHint());
        QVERIFY(m_editor->deleteButton()->isHidden());
        // Focus arrives through the event loop, not within setDraft, so it is polled.
        QTRY_VERIFY(m_editor->field(PersonForm::Field::first)->hasFocus());

        QTest::keyClicks(m_editor->field(PersonForm::Field::first), QStringLiteral("A"));
        // The keystroke has made the full round by now: the editor emits draftEdited, and the
        // handler from init() passes the draft back through setDraft.
        QCOMPARE(m_editor->draft()->firstName, QStringLiteral("A"));
        QVERIFY(m_editor->saveButton()->isEnabled());
        // Only the start is compared, because the shortcut in parentheses is written differently
        // from one platform to another.
        QVERIFY(m_editor->saveButton()->toolTip().startsWith(QStringLiteral("Save (")));

        // An empty optional closes the form, so what follows counts as a new opening and not as a
        // change to the same draft.
        m_editor->setDraft(std::nullopt, true);
        m_editor->setDraft(ada(), false);
        QCOMPARE(m_editor->saveButton()->text(), QStringLiteral("Save"));
        QVERIFY(!m_editor->showsNewPersonHint());
        QVERIFY(!m_editor->deleteButton()->isHidden());
        QCOMPARE(m_editor->field(PersonForm::Field::last)->text(), QStringLiteral("Lovelace"));
    }

    // Someone opened for editing starts at their name, however far down the last person was left.
    void editingOpensAtTheTop()
    {
        // The low window makes the form taller than its view, without which there would be no
        // scroll range to test.
        m_editor->resize(700, 320);
        m_editor->setDraft(ada(), false);
        auto *scroll = m_editor->findChild<QScrollArea *>();
        QVERIFY(scroll);
        QTRY_VERIFY(scroll->verticalScrollBar()->maximum() > 0);
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        Contact grace = ada();
        // The id is what makes this another person. With the same id the draft would count as Ada
        // coming back, and the place would be kept.
        grace.id = *ada().id + 1;
        grace.firstName = QStringLiteral("Grace");
        m_editor->setDraft(grace, false);
        // Read without polling, so the jump to the top has to happen within setDraft itself.
        QCOMPARE(scroll->verticalScrollBar()->value(), 0);

        // A new person after a stored one starts at the top too.
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        m_editor->setDraft(std::nullopt, false);
        m_editor->setDraft(Contact(), true);
        QCOMPARE(scroll->verticalScrollBar()->value(), 0);

        // The same person coming back (each keystroke does) keeps the place.
        m_editor->setDraft(grace, false);
        // Any place other than the top would do. The draft below has the same id and differs only
        // in its notes, as it would after typing.
        scroll->verticalScrollBar()->setValue(40);
        Contact typed = grace;
        typed.notes = QStringLiteral("Met at the library");
        m_editor->setDraft(typed, false);
        QCOMPARE(scroll->verticalScrollBar()->value(), 40);
    }

    void escapeCancelsAndTheSaveKeyNeedsAName()
    {
        QSignalSpy cancelled(m_editor.get(), &PersonEditor::cancelRequested);
        QSignalSpy saved(m_editor.get(), &PersonEditor::saveRequested);
        m_editor->setDraft(Contact(), true);
        EditField *first = m_editor->field(PersonForm::Field::first);
        first->setFocus();
        QTRY_VERIFY(first->hasFocus());
        QTest::keyClick(first, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(saved.count(), 0);
        // Blanks alone are not a name, so the save key must still do nothing. The "G" that follows
        // makes the text "  G", which is enough.
        QTest::keyClicks(first, QStringLiteral("  "));
        QTest::keyClick(first, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(saved.count(), 0);
        QTest::keyClicks(first, QStringLiteral("G"));
        QTest::keyClick(first, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(saved.count(), 1);
        // Cancelling is only asked for here; the form emits the signal and leaves it to the window
        // to act.
        QTest::keyClick(first, Qt::Key_Escape);
        QCOMPARE(cancelled.count(), 1);
    }

    void typingSurvivesTheDraftComingBack()
    {
        m_editor->setDraft(ada(), false);
        EditField *where = m_editor->field(PersonForm::Field::event);
        where->setFocus();
        QTest::keyClicks(where, QStringLiteral("Chess club"));
        where->setCursorPosition(5);
        // No comma or Return follows, so this text is not in the draft. Only the input holds it,
        // and rebuilding the tags from the draft would lose it.
        QTest::keyClicks(m_editor->tagsField()->input(), QStringLiteral("half"));

        // The same draft again, and a new list of circles from a new snapshot.
        m_editor->setDraft(m_editor->draft(), false);
        m_editor->setKnownCircles({ QStringLiteral("Chess"), QStringLiteral("Go") });
        QCOMPARE(where->text(), QStringLiteral("Chess club"));
        // Setting a line edit's text moves its cursor to the end, here 10. A cursor still at 5
        // shows that the field was not written again.
        QCOMPARE(where->cursorPosition(), 5);
        QCOMPARE(m_editor->tagsField()->input()->text(), QStringLiteral("half"));
        QCOMPARE(m_editor->draft()->metEvent, QStringLiteral("Chess club"));
    }

    void targetChoicesKeepAnOddTarget()
    {
        Contact contact = ada();
        // 45 is not among the usual choices. It has to be listed in its sorted place, between 30
        // and 60, or opening the form could not show the target this person has.
        contact.cadenceDays = 45;
        m_editor->setDraft(contact, false);
        QComboBox *target = m_editor->targetPicker();
        QStringList labels;
        for (int i = 0; i < target->count(); ++i)
            labels.append(target->itemText(i));
        QCOMPARE(labels,
            (QStringList { QStringLiteral("No target"), QStringLiteral("Every 30 days"),
                QStringLiteral("Every 45 days"), QStringLiteral("Every 60 days"),
                QStringLiteral("Every 90 days"), QStringLiteral("Every 180 days"),
                QStringLiteral("Every 365 days") }));
        QCOMPARE(target->currentText(), QStringLiteral("Every 45 days"));
        // The first entry is "No target", which the draft stores as 0 days.
        target->setCurrentIndex(0);
        QCOMPARE(m_editor->draft()->cadenceDays, 0);
    }

    void tagsCommitOnAComma()
    {
        m_editor->setDraft(ada(), false);
        QLineEdit *input = m_editor->tagsField()->input();
        // The comma ends the tag and is not part of it. The tag is stored in lower case and the
        // input is emptied for the next one.
        QTest::keyClicks(input, QStringLiteral("Design,"));
        QCOMPARE(m_editor->draft()->tags, QStringList { QStringLiteral("design") });
        QVERIFY(input->text().isEmpty());
        // Trimmed, this is the tag already there. It is dropped without a second entry, and the
        // input is cleared all the same.
        QTest::keyClicks(input, QStringLiteral("  design "));
        QTest::keyClick(input, Qt::Key_Return);
        QCOMPARE(m_editor->draft()->tags, QStringList { QStringLiteral("design") });
        QVERIFY(input->text().isEmpty());

        // Counts the widgets and not the tags, so a chip left over from an earlier draft would be
        // noticed.
        const auto chips = m_editor->tagsField()->findChildren<Token *>();
        QCOMPARE(chips.size(), 1);
        QVERIFY(chips.first()->showsRemove());
        QCOMPARE(chips.first()->menuTitles(), QStringList { QStringLiteral("Remove Tag") });
        chips.first()->remove();
        QVERIFY(m_editor->draft()->tags.isEmpty());
    }

    void circlesOfferWhereTheyMet()
    {
        Contact contact = ada();
        // Compared with letter case and extra spaces aside, this is the known circle "Book Club".
        // The menu offers it in the known spelling, and leaves out "Chess", which Ada already has.
        contact.metEvent = QStringLiteral(" book   CLUB ");
        m_editor->setKnownCircles({ QStringLiteral("Chess"), QStringLiteral("Book Club") });
        m_editor->setDraft(contact, false);
        CirclesField *circles = m_editor->circlesField();
        QCOMPARE(circles->menuTitles(),
            (QStringList {
                QStringLiteral("Book Club — where you met"), QString(), QStringLiteral("New Circle…") }));

        // Escape in the name field closes the field, not the form.
        QSignalSpy cancelled(m_editor.get(), &PersonEditor::cancelRequested);
        circles->startNaming();
        QTRY_VERIFY(circles->nameField()->hasFocus());
        QTest::keyClicks(circles->nameField(), QStringLiteral("Run Club"));
        // The key must be used up by the name field. If it went on to the form, it would cancel
        // the whole edit and lose the draft.
        QTest::keyClick(circles->nameField(), Qt::Key_Escape);
        QVERIFY(!circles->isNaming());
        QCOMPARE(cancelled.count(), 0);
        QCOMPARE(m_editor->draft()->circles, QStringList { QStringLiteral("Chess") });

        circles->startNaming();
        QTest::keyClicks(circles->nameField(), QStringLiteral("  book club "));
        QTest::keyClick(circles->nameField(), Qt::Key_Return);
        // Added in the form of the circle that exists.
        QCOMPARE(m_editor->draft()->circles,
            (QStringList { QStringLiteral("Chess"), QStringLiteral("Book Club") }));
    }

    void aSaveErrorOutranksTheNotice()
    {
        auto announcer = std::make_shared<RecordingAnnouncer>();
        // The shared announcer is swapped for a recording one before any notice appears, so the
        // spoken error can be checked. The last line of the test puts it back to null.
        Announcer::setShared(announcer);
        m_editor->setDraft(Contact(), true);
        m_editor->showNotice(QStringLiteral("Filled in where and when from the name: RustConf, 2024."));
        QCOMPARE(m_editor->noticeText(),
            QStringLiteral("Filled in where and when from the name: RustConf, 2024."));
        // The notice takes the place of the hint for new people; the two are not shown together.
        QVERIFY(!m_editor->showsNewPersonHint());
        const QString error
            = QStringLiteral("Couldn’t save A: disk full. What you typed is still here — try again.");
        m_editor->setSaveError(error);
        // A notice that comes after the error must not cover it, since the error says that the
        // work is not saved.
        m_editor->showNotice(QStringLiteral("Later."));
        QCOMPARE(m_editor->noticeText(), error);
        QVERIFY(announcer->announced.contains(error));
        // Closing the form and opening it again clears the error, and the hint returns with the
        // new draft.
        m_editor->setDraft(std::nullopt, true);
        m_editor->setDraft(Contact(), true);
        QVERIFY(m_editor->noticeText().isEmpty());
        QVERIFY(m_editor->showsNewPersonHint());
        Announcer::setShared(nullptr);
    }

    void pastingAProfileAddsItOnce()
    {
        m_editor->setDraft(ada(), false);
        LinkPasteRow *paste = m_editor->linkPasteRow();
        // Setting the text is enough, with no Return: a complete profile address is taken up as
        // soon as it arrives, which is how a paste works.
        paste->field()->setText(QStringLiteral("https://www.linkedin.com/in/ada-lovelace"));
        QCOMPARE(m_editor->draft()->links.size(), 1);
        QVERIFY(paste->field()->text().isEmpty());
        QCOMPARE(paste->passingNotice()->shown()->text, QStringLiteral("Added LinkedIn."));
        QCOMPARE(m_editor->linkRowUrls(), m_editor->draft()->links);
        // With a LinkedIn profile saved, the searches still offered are X and Google.
        QCOMPARE(m_editor->findThemOnRow()->searchNames(),
            (QStringList { QStringLiteral("X"), QStringLiteral("Google") }));

        paste->field()->setText(QStringLiteral("https://linkedin.com/in/ada-lovelace/"));
        QCOMPARE(m_editor->draft()->links.size(), 1);
        QCOMPARE(paste->passingNotice()->shown()->text, QStringLiteral("Already saved."));

        // Plain words are not judged while they may still be being typed. Only Return brings the
        // complaint, and the text then stays in the field to be corrected.
        paste->field()->setText(QStringLiteral("just words"));
        QVERIFY(paste->passingNotice()->shown()->text
            != QStringLiteral("That doesn’t look like a link — paste the full profile address."));
        QTest::keyClick(paste->field(), Qt::Key_Return);
        QCOMPARE(paste->passingNotice()->shown()->text,
            QStringLiteral("That doesn’t look like a link — paste the full profile address."));
        QCOMPARE(paste->field()->text(), QStringLiteral("just words"));
    }

    void leavingTheNameAsksForTheFill()
    {
        m_editor->setDraft(Contact(), true);
        QSignalSpy fills(m_editor.get(), &PersonEditor::fillRequested);
        m_editor->field(PersonForm::Field::first)->setFocus();
        QTRY_VERIFY(m_editor->field(PersonForm::Field::first)->hasFocus());
        m_editor->field(PersonForm::Field::last)->setFocus();
        QTRY_VERIFY(m_editor->field(PersonForm::Field::last)->hasFocus());
        // Moving from first to last name stays within the name, so nothing is asked for yet.
        // Leaving the pair for another field is what triggers the request.
        QCOMPARE(fills.count(), 0);
        m_editor->field(PersonForm::Field::event)->setFocus();
        QTRY_COMPARE(fills.count(), 1);
        QCOMPARE(fills.at(0).at(0).value<PersonForm::Fill>(), PersonForm::Fill::metFromName);
        // Entering the email field asks for nothing; leaving it for the notes does. That makes the
        // second request in all, this time for a website.
        m_editor->field(PersonForm::Field::email)->setFocus();
        m_editor->notesEditor()->setFocus();
        QTRY_COMPARE(fills.count(), 2);
        QCOMPARE(fills.at(1).at(0).value<PersonForm::Fill>(), PersonForm::Fill::websiteFromEmail);
    }

    void veryLongTextsDoNotWidenTheForm()
    {
        Contact contact = ada();
        // Unbroken text gives a layout no place to wrap, so this is the hardest case for the
        // form's width.
        contact.firstName = QString(100000, u'W');
        contact.notes = QString(100000, u'n');
        contact.tags = { QString(5000, u't') };
        // Mixes a joined emoji, right-to-left letters and a combining accent, so that the width is
        // also tested on text where one visible sign is several characters.
        contact.circles = { QStringLiteral("👩‍👩‍👧 שלום e\u0301") + QString(3000, u'c') };
        m_editor->setDraft(contact, false);
        QCoreApplication::processEvents();
        QVERIFY(m_editor->minimumSizeHint().width() < 1000);
        // The notes field grows with its text only up to a limit, beyond which 100000 characters
        // must not push it.
        QVERIFY(m_editor->notesEditor()->height() <= 140);
    }

    void aCardFillsOnlyEmptyFields()
    {
        HeldReader held;
        m_editor->setCardReader(held.reader());
        m_editor->setDraft(Contact(), true);
        // The empty image is enough, as the held reader never looks at it. The read stays open
        // until finish() is called, which leaves time to type.
        m_editor->readCard({ QStringLiteral("card.jpg"), QImage() });
        QCOMPARE(m_editor->noticeText(), QStringLiteral("Reading the card…"));
        // Typed while the card is read: kept over the card's.
        QTest::keyClicks(m_editor->field(PersonForm::Field::role), QStringLiteral("Founder"));
        // The role was typed after the read began, so it is the draft at this moment that decides
        // which fields are empty. "Founder" therefore wins over the card's "CTO", while the name
        // and email are filled in.
        held.finish(0, jo());
        QTRY_COMPARE(m_editor->noticeText(), QStringLiteral("Read from the card. Check it, then save."));
        QCOMPARE(m_editor->draft()->firstName, QStringLiteral("Jo"));
        QCOMPARE(m_editor->draft()->email, QStringLiteral("jo@acme.io"));
        QCOMPARE(m_editor->draft()->role, QStringLiteral("Founder"));
        QCOMPARE(m_editor->field(PersonForm::Field::first)->text(), QStringLiteral("Jo"));
    }

    void aDropReadsTheFirstPhotoOnly()
    {
        HeldReader held;
        m_editor->setCardReader(held.reader());
        m_editor->setDraft(ada(), false);
        QTemporaryDir dir;
        const QString notes = dir.filePath(QStringLiteral("notes.txt"));
        const QString first = dir.filePath(QStringLiteral("first.png"));
        const QString second = dir.filePath(QStringLiteral("second.png"));
        QFile text(notes);
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("not a photo");
        text.close();
        // Real images of 8 by 8 pixels, so that both files can be loaded as photos and only the
        // text file has to be passed over.
        QVERIFY(QImage(8, 8, QImage::Format_RGB32).save(first));
        QVERIFY(QImage(8, 8, QImage::Format_RGB32).save(second));

        // Hands the data straight to the editor, so the test needs no simulated drag over the
        // window.
        const auto drop = [this](QMimeData *mime) { return m_editor->dropPhotos(mime); };
        QMimeData plain;
        plain.setText(QStringLiteral("Jo Park, CTO"));
        // Text without files is refused by returning false, and no read is started for it.
        QVERIFY(!drop(&plain));
        QMimeData files;
        files.setUrls(
            { QUrl::fromLocalFile(notes), QUrl::fromLocalFile(first), QUrl::fromLocalFile(second) });
        QVERIFY(drop(&files));
        // Two of the three files are photos, yet only one read begins.
        QCOMPARE(held.reads.size(), 1);
        QCOMPARE(m_editor->noticeText(), QStringLiteral("Reading the card…"));
    }

    void aCardReadGoesOnlyToTheDraftItWasStartedFor()
    {
        HeldReader held;
        m_editor->setCardReader(held.reader());
        QSignalSpy edited(m_editor.get(), &PersonEditor::draftEdited);
        Contact first = ada();
        // The first name is emptied so that the card would have a field to fill. With "Ada" in
        // place, a result that reached the wrong person would go unnoticed.
        first.firstName.clear();
        m_editor->setDraft(first, false);
        m_editor->readCard({ QStringLiteral("card.jpg"), QImage() });

        // The user turns to another person before the read finishes.
        Contact other = ada();
        // A different id marks another person, and the empty first name is again where a stray
        // result would show.
        other.id = 8;
        other.firstName.clear();
        other.lastName = QStringLiteral("Byron");
        m_editor->setDraft(other, false);
        held.finish(0, jo());
        // The result travels through queued events. Running the loop twice gives a late one time
        // to arrive before the test claims that nothing happened.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QCOMPARE(edited.count(), 0);
        QCOMPARE(m_editor->draft()->firstName, QString());
        QVERIFY(m_editor->noticeText() != QStringLiteral("Read from the card. Check it, then save."));

        // A new person started after the form closed is another edit too.
        m_editor->readCard({ QStringLiteral("card.jpg"), QImage() });
        // Neither the closed form nor the new draft is what this read was started for. The new
        // person's name is empty, so again only the check on the draft keeps "Jo" out.
        m_editor->setDraft(std::nullopt, true);
        m_editor->setDraft(Contact(), true);
        held.finish(1, jo());
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        // The spy has watched the whole test, so zero covers both reads. Drafts set by the test
        // itself do not count, as setDraft emits no edit.
        QCOMPARE(edited.count(), 0);
        QCOMPARE(m_editor->draft()->firstName, QString());
    }

private:
    // Created in init() and reset in cleanup(). It has no parent widget, so this pointer is its
    // only owner.
    std::unique_ptr<PersonEditor> m_editor;
};

VELKA_TEST_WIDGETS_MAIN(TestPersonEditor)
} // namespace tst_personeditor
#include "tst_personeditor.moc"
