/*
 * Tests the ideas on a person's page at three levels: the model that keeps its rows by key, the
 * list that opens them by mouse or keyboard, and the delegate that measures their text. Rows are
 * made by fit() and intro(); pageWith() puts them on a page for the tests that go through a whole
 * PersonPageView. The list is as tall as its rows and leaves scrolling to the page around it. The
 * text size is shared by the whole program, so tests that change it set it back.
 */
#include "people/personideasmodel.h"
#include "people/views/detailsection.h"
#include "people/views/idearowdelegate.h"
#include "people/views/ideaslistview.h"
#include "people/views/personpageview.h"
#include "support/testmain.h"
#include "ui/textsize.h"
#include "ui/views/appfonts.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace tst_ideaslistview {

namespace {

// A fixed moment, so a page made from it does not depend on the day the test runs.
const QDateTime now = QDateTime::fromString(QStringLiteral("2026-06-10T12:00:00Z"), Qt::ISODate);

// The project number makes both title and key, so fit(4) is "Could help with Project 4" with the
// key "fit:4". Two calls with the same number give the same target, which the tests use to find a
// row again. A fit has no score.
PersonPage::IdeaRow fit(int project, const QString &detail = QStringLiteral("mentions startup, robot"))
{
    return { QStringLiteral("folder"), QStringLiteral("Could help with Project %1").arg(project),
        std::nullopt, detail,
        { PersonPage::IdeaTarget::Kind::project, QStringLiteral("fit:%1").arg(project), project } };
}

// Unlike a fit, an introduction has a score and takes its key from the caller; it belongs to no
// project, hence the -1.
PersonPage::IdeaRow intro(const QString &key, int score)
{
    return { QStringLiteral("person.2"), QStringLiteral("Introduce to Ben Ortiz"), score,
        QStringLiteral("Both work on robots"), { PersonPage::IdeaTarget::Kind::intro, key, -1 } };
}

QList<PersonPage::IdeaRow> fits(const QList<int> &projects)
{
    QList<PersonPage::IdeaRow> rows;
    for (int project : projects)
        rows.append(fit(project));
    return rows;
}

// The page is made the usual way from a network of one person. Its ideas are then replaced and its
// note on ideas removed, so the list shows just the rows given.
PersonPage pageWith(const QList<PersonPage::IdeaRow> &ideas)
{
    Contact ada;
    ada.id = 1;
    ada.firstName = QStringLiteral("Ada");
    ada.createdAt = now.addDays(-3);
    PersonPage::Inputs in;
    in.now = now;
    Network network;
    network.contacts = { ada };
    PersonPage page = PersonPage::make(ada, network, in);
    page.ideasNote.reset();
    page.ideas = ideas;
    return page;
}

QStringList titles(const QAbstractItemModel &model)
{
    QStringList out;
    for (int row = 0; row < model.rowCount(); ++row)
        out << model.index(row, 0).data().toString();
    return out;
}

} // namespace

class TestIdeasListView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rowsFollowTheirKeys_data();
    void rowsFollowTheirKeys();
    void aClickOrTheKeysOpenTheIdea();
    void tabGoesRowByRowThenOn();
    void otherKeysAndTheWheelAreThePages();
    void thePageMakesNoWidgetPerIdea();
    void heightFollowsWidthAndTextSize();
    void aLineIsAsTallAsItsText_data();
    void aLineIsAsTallAsItsText();
};

// The model is expected to reset only when old and new rows have no key in common: {1, 2} to {7,
// 8, 9}, or to nothing. Where some keys remain, rows are inserted, removed or moved instead.
void TestIdeasListView::rowsFollowTheirKeys_data()
{
    QTest::addColumn<QList<int>>("before");
    QTest::addColumn<QList<int>>("after");
    QTest::addColumn<bool>("reset");
    QTest::newRow("the same ideas again") << QList<int> { 1, 2, 3 } << QList<int> { 1, 2, 3 } << false;
    QTest::newRow("one more, in the middle") << QList<int> { 1, 3 } << QList<int> { 1, 2, 3 } << false;
    QTest::newRow("one gone") << QList<int> { 1, 2, 3 } << QList<int> { 1, 3 } << false;
    QTest::newRow("reordered") << QList<int> { 1, 2, 3, 4 } << QList<int> { 4, 1, 3, 2 } << false;
    QTest::newRow("another person's") << QList<int> { 1, 2 } << QList<int> { 7, 8, 9 } << true;
    QTest::newRow("none left") << QList<int> { 1, 2 } << QList<int> {} << true;
}

void TestIdeasListView::rowsFollowTheirKeys()
{
    // A new page of the same person changes rows in place, so hover and the keyboard's row stay.
    QFETCH(QList<int>, before);
    QFETCH(QList<int>, after);
    QFETCH(bool, reset);
    PersonIdeasModel model;
    // The tester follows the model's signals through each change and fails the test if they do not
    // fit its rows.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setIdeas(fits(before));
    // Created after the first fill, so only a reset made by the second one is counted.
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    model.setIdeas(fits(after));
    QCOMPARE(titles(model), [&] {
        QStringList out;
        for (const auto &row : fits(after))
            out << row.title;
        return out;
    }());
    QCOMPARE(resets.count(), reset ? 1 : 0);
    // The targets are built anew here, so a row has to be found by what its target holds, wherever
    // the row has moved.
    for (int row = 0; row < after.size(); ++row)
        QCOMPARE(model.rowOf(fits(after).at(row).target), row);

    // A changed reason changes only its row.
    if (after.isEmpty())
        return;
    QList<PersonPage::IdeaRow> changed = fits(after);
    // The target stays the same, so this is the same idea with a new reason, not one idea gone and
    // another added.
    changed.last().detail = QStringLiteral("mentions garden");
    QSignalSpy rowsChanged(&model, &QAbstractItemModel::dataChanged);
    model.setIdeas(changed);
    // For three rows this means one signal, for row 2; the rows that did not change send none.
    QCOMPARE(rowsChanged.count(), 1);
    QCOMPARE(rowsChanged.first().at(0).toModelIndex().row(), int(after.size()) - 1);
    QCOMPARE(model.index(int(after.size()) - 1).data(PersonIdeasModel::DetailRole).toString(),
        QStringLiteral("mentions garden"));
}

void TestIdeasListView::aClickOrTheKeysOpenTheIdea()
{
    PersonPageView view;
    view.resize(700, 900);
    // Row 0 is the introduction, rows 1 and 2 are projects 4 and 5. The row numbers below rely on
    // this order.
    view.setPage(pageWith({ intro(QStringLiteral("intro:1|2"), 15), fit(4), fit(5) }));
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    IdeasListView *list = view.ideasList();
    QTRY_VERIFY(list->isVisible());
    QSignalSpy opened(&view, &PersonPageView::ideaRequested);

    const QRect second = list->visualRect(list->model()->index(1, 0));
    QTest::mouseMove(list->viewport(), second.center());
    // Hover is told by the idea's key, not by its row number, so it can stay with the idea when
    // rows move.
    QTRY_COMPARE(list->hoveredKey(), PersonIdeasModel::keyOf(fit(4).target));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, second.center());
    QCOMPARE(opened.count(), 1);
    // takeFirst() also empties the spy, so each later count starts from zero.
    QCOMPARE(opened.takeFirst().at(0).value<PersonPage::IdeaTarget>(), fit(4).target);
    // A right click opens nothing.
    QTest::mouseClick(list->viewport(), Qt::RightButton, Qt::NoModifier, second.center());
    QCOMPARE(opened.count(), 0);

    list->setFocus(Qt::OtherFocusReason);
    // Return and Space open the current row, so row 2, project 5, is made current first; the mouse
    // is still over row 1.
    list->setCurrentIndex(list->model()->index(2, 0));
    for (const Qt::Key key : { Qt::Key_Return, Qt::Key_Space }) {
        QTest::keyClick(list, key);
        QCOMPARE(opened.count(), 1);
        QCOMPARE(opened.takeFirst().at(0).value<PersonPage::IdeaTarget>(), fit(5).target);
    }
    // The strength of an introduction is said in words.
    QCOMPARE(list->model()->index(0, 0).data(PersonIdeasModel::ScoreRole).toInt(), 15);
    QCOMPARE(IdeaRowDelegate::strengthText(15), QStringLiteral("strong match"));
    // 8 is the lowest score that still says "good match"; 7 already gets the weaker words.
    QCOMPARE(IdeaRowDelegate::strengthText(8), QStringLiteral("good match"));
    QCOMPARE(IdeaRowDelegate::strengthText(7), QStringLiteral("worth a shot"));
    // A screen reader gets title and reason as one text, joined by a full stop.
    QCOMPARE(list->model()->index(1, 0).data(Qt::AccessibleTextRole).toString(),
        QStringLiteral("Could help with Project 4. mentions startup, robot"));
}

void TestIdeasListView::tabGoesRowByRowThenOn()
{
    // As when each idea was a control of its own: Tab reaches each row, then what follows.
    QWidget window;
    // Tab follows the order in which the widgets are created, so the list has to be made between
    // the two line edits.
    auto *column = new QVBoxLayout(&window);
    auto *before = new QLineEdit(&window);
    PersonIdeasModel model;
    model.setIdeas(fits({ 1, 2, 3 }));
    auto *list = new IdeasListView(&model, &window);
    auto *after = new QLineEdit(&window);
    column->addWidget(before);
    column->addWidget(list);
    column->addWidget(after);
    window.resize(500, 400);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    before->setFocus();
    QTRY_VERIFY(before->hasFocus());
    for (int row = 0; row < 3; ++row) {
        // The key goes to whatever has the focus: the line edit on the first pass, the list on the
        // next two.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY(list->hasFocus());
        QCOMPARE(list->currentIndex().row(), row);
    }
    // On the last row Tab is no longer kept by the list but moves on to the next widget.
    QTest::keyClick(list, Qt::Key_Tab);
    QVERIFY(after->hasFocus());
    QTest::keyClick(after, Qt::Key_Backtab);
    QVERIFY(list->hasFocus());
    // Coming back from below lands on the last row, not on the first or on a remembered one; going
    // on from there moves up a row.
    QCOMPARE(list->currentIndex().row(), 2);
    QTest::keyClick(list, Qt::Key_Backtab);
    QCOMPARE(list->currentIndex().row(), 1);
}

void TestIdeasListView::otherKeysAndTheWheelAreThePages()
{
    // The arrows and the wheel over the ideas scroll the page; the list itself never scrolls.
    PersonPageView view;
    // Kept low, so that forty ideas cannot fit and the page has something to scroll.
    view.resize(600, 400);
    QList<PersonPage::IdeaRow> many;
    for (int i = 0; i < 40; ++i)
        many.append(fit(i));
    view.setPage(pageWith(many));
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    IdeasListView *list = view.ideasList();
    QTRY_VERIFY(list->isVisible());
    // A maximum of 0 means that every row fits and the list has no scrolling of its own.
    QTRY_COMPARE(list->verticalScrollBar()->maximum(), 0);
    QScrollBar *page = view.scrollArea()->verticalScrollBar();
    QTRY_VERIFY(page->maximum() > 0);
    list->setFocus(Qt::OtherFocusReason);
    list->setCurrentIndex(list->model()->index(0, 0));
    QTest::keyClick(list, Qt::Key_Down);
    QTRY_VERIFY(page->value() > 0);
    // Down has moved the page, and the list's current row is still the first.
    QCOMPARE(list->currentIndex().row(), 0);
    const QPoint inside = list->viewport()->rect().center();
    // An angle of -120 is one notch of a common mouse wheel, turned down.
    QWheelEvent wheel(QPointF(inside), QPointF(list->viewport()->mapToGlobal(inside)), QPoint(),
        QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(list->viewport(), &wheel);
    // By not accepting the event, the list leaves it to the widgets around it.
    QVERIFY(!wheel.isAccepted());
    QCOMPARE(list->verticalScrollBar()->value(), 0);
}

void TestIdeasListView::thePageMakesNoWidgetPerIdea()
{
    // At 50,000 people a person fits hundreds of projects: the page makes as many widgets for 500
    // ideas as for one, and lays out only the texts.
    PersonPageView view;
    view.resize(700, 900);
    view.setPage(pageWith({ fit(0) }));
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    DetailSection *ideas = view.section(QStringLiteral("Ideas"));
    // The count with one idea is what the count with 500 is held against.
    const qsizetype few = ideas->findChildren<QWidget *>().size();
    QList<PersonPage::IdeaRow> many;
    // Each reason has its own number, so no two rows share the same text.
    for (int i = 0; i < 500; ++i)
        many.append(
            fit(i, QStringLiteral("mentions startup, robot, article, and what %1 is looking for").arg(i)));
    view.setPage(pageWith(many));
    QCOMPARE(view.ideasList()->model()->rowCount(), 500);
    QCOMPARE(ideas->findChildren<QWidget *>().size(), few);
}

void TestIdeasListView::heightFollowsWidthAndTextSize()
{
    PersonIdeasModel model;
    // The three cases of height: a reason of 200 characters that has to be cut, no reason at all,
    // and a short reason with a score.
    model.setIdeas(
        { fit(1, QStringLiteral("word ").repeated(40)), fit(2, QString()), intro(QStringLiteral("i"), 9) });
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    auto *list = new IdeasListView(&model, &window);
    column->addWidget(list);
    column->addStretch(1);
    window.resize(700, 600);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // QRect::bottom() is the last pixel inside the rectangle, so one is added to get a height. Row
    // 2 is the last row, which makes this the height of all rows together.
    const auto bottom = [&] { return list->visualRect(model.index(2)).bottom() + 1; };
    QTRY_COMPARE(list->height(), bottom());
    const int wide = list->height();
    // A row without a reason is one line; a long reason two at most, however narrow.
    const int reasonless = list->visualRect(model.index(1)).height();
    QVERIFY(list->visualRect(model.index(0)).height() > reasonless);
    // Far narrower than before: if reasons could wrap freely, the long one would now need many
    // more lines.
    window.resize(260, 600);
    QTRY_COMPARE(list->height(), bottom());
    // The same lines (an ellipsis may set a title a pixel taller).
    QVERIFY(qAbs(list->height() - wide) <= 2);
    const int narrow = list->height();
    // The scale is shared, so the old value is kept and set back below.
    const double scale = TextSize::shared().scale();
    TextSize::shared().setScale(1.5);
    QTRY_VERIFY(list->height() > narrow);
    QCOMPARE(list->height(), bottom());
    TextSize::shared().setScale(scale);
    // The height has to shrink again as well, so heights measured at the larger size must not be
    // kept for the smaller one.
    QTRY_COMPARE(list->height(), narrow);
}

// Besides plain titles, the rows hold text that one face may not cover or that changes a line's
// height: combining accents, Hebrew, an emoji, a tab.
void TestIdeasListView::aLineIsAsTallAsItsText_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("a title") << QStringLiteral("Introduce to Ben Ortiz");
    QTest::newRow("cut") << QStringLiteral("Could help with Project 12 and what it needs\u2026");
    QTest::newRow("accents") << QStringLiteral("Carla Núñez, Ärger, e\u0301");
    QTest::newRow("descenders only") << QStringLiteral("gjpqy");
    QTest::newRow("another script") << QStringLiteral("Could help with שלום עולם");
    QTest::newRow("an emoji") << QStringLiteral("Introduce to Ben 🙂");
    QTest::newRow("a tab") << QStringLiteral("a\tb");
}

void TestIdeasListView::aLineIsAsTallAsItsText()
{
    // A row's line height is measured once per font for texts in the face alone: it is the height a
    // label gives the text itself, whatever the text.
    QFETCH(QString, text);
    const double scale = TextSize::shared().scale();
    for (const double size : { 1.0, 1.5 }) {
        TextSize::shared().setScale(size);
        // The fonts are built inside the loop, after setScale(), so that each round measures them
        // at its own size.
        for (const QFont &font : { uiFont(13, QFont::Medium), uiFont(11), uiFont(11, QFont::Medium) }) {
            // The direction follows the first letter with a clear direction: the row that ends in
            // Hebrew starts with "Could" and so runs left to right.
            const Qt::LayoutDirection direction = text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
            // The flags have to match those a label draws with, tabs expanded and direction
            // forced, or the two heights would not be comparable.
            const int flags
                = int(QStyle::visualAlignment(direction, Qt::Alignment(Qt::AlignLeft | Qt::TextExpandTabs)))
                | (direction == Qt::LeftToRight ? int(Qt::TextForceLeftToRight)
                                                : int(Qt::TextForceRightToLeft));
            // No flag asks for wrapping and the rectangle is far wider than these texts, so the
            // height is that of a single line.
            const int label = QFontMetrics(font).boundingRect(QRect(0, 0, 2000, 2000), flags, text).height();
            QCOMPARE(IdeaRowDelegate::lineHeight(font, text), label);
        }
    }
    // Set back so that tests run after this one measure at the usual size.
    TextSize::shared().setScale(scale);
}

VELKA_TEST_WIDGETS_MAIN(TestIdeasListView)
} // namespace tst_ideaslistview
#include "tst_ideaslistview.moc"
