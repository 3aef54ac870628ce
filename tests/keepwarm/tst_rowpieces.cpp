/*
 * Checks the small widgets that board rows share by their size hints, their chosen words and
 * symbols, and the pixels they paint. Sizes are read before and after the shared text scale rises
 * to 1.5, which separates the pieces with a fixed frame from those that grow with the text. Pixel
 * checks go through render(), which draws into a transparent image so that alpha above zero means
 * something was painted.
 */
#include "keepwarm/views/overduepill.h"
#include "keepwarm/views/pairavatars.h"
#include "keepwarm/views/projectglyph.h"
#include "keepwarm/views/strengthword.h"
#include "support/testmain.h"
#include "ui/textsize.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTest>

namespace tst_rowpieces {

namespace {

Contact person(const QString &first, const QString &last)
{
    Contact contact;
    contact.firstName = first;
    contact.lastName = last;
    return contact;
}

// The widget is never shown, so it takes its size from its own hint. Passing DrawChildren alone
// leaves out the window background, which would otherwise fill the image and make every alpha
// check pass.
QImage render(QWidget &widget)
{
    widget.resize(widget.sizeHint());
    QImage image(widget.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

bool paintsSomething(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0)
                return true;
    return false;
}

} // namespace

// The small pieces the board rows share with the pages: frames stay as given while the text grows.
class TestRowPieces : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this after each test function. The scale is shared by the whole process, so a
    // test that leaves it at 1.5 would change the sizes the next one measures.
    void cleanup() { TextSize::shared().setScale(1.0); }
    void pairOverlapsByThreeTenths();
    void pairDrawsBothBadges();
    void glyphKeepsItsFrameAndPicksItsSymbol();
    void strengthWordFollowsScoreAndTextSize();
    void pillPaintsLikeTheWidget();
};

void TestRowPieces::pairOverlapsByThreeTenths()
{
    PairAvatars pair(person("Ana", "Ruiz"), person("Ben", "Okafor"), 24);
    QCOMPARE(pair.sizeHint(), QSize(41, 24)); // 24 + 0.7 × 24 = 40.8
    QCOMPARE(PairAvatars::pairWidth(30), 51.0);
    TextSize::shared().setScale(1.5);
    QCOMPARE(pair.sizeHint(), QSize(41, 24));
}

void TestRowPieces::pairDrawsBothBadges()
{
    PairAvatars pair(person("Ana", "Ruiz"), person("Ben", "Okafor"), 24);
    const QImage image = render(pair);
    // Something at the far left (only the first badge) and at the far right (only the second).
    QVERIFY(qAlpha(image.pixel(3, 12)) > 0);
    // The image is 41 wide, so this is x = 37, past the 24 pixels of the first badge.
    QVERIFY(qAlpha(image.pixel(image.width() - 4, 12)) > 0);
    QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
}

void TestRowPieces::glyphKeepsItsFrameAndPicksItsSymbol()
{
    ProjectGlyph glyph(30, false);
    QCOMPARE(glyph.sizeHint(), QSize(30, 30));
    QCOMPARE(ProjectGlyph::symbol(false), "folder");
    QCOMPARE(ProjectGlyph::symbol(true), "person.3");
    TextSize::shared().setScale(1.5);
    QCOMPARE(glyph.sizeHint(), QSize(30, 30));
    glyph.setEvent(true);
    QVERIFY(glyph.isEvent());
    QVERIFY(paintsSomething(render(glyph)));
}

void TestRowPieces::strengthWordFollowsScoreAndTextSize()
{
    StrengthWord word(7);
    QCOMPARE(word.text(), "worth a shot");
    QCOMPARE(word.accessibleName(), "worth a shot");
    word.setScore(14);
    QCOMPARE(word.text(), "strong match");
    QCOMPARE(word.accessibleName(), "strong match");
    const QSize small = word.sizeHint();
    // Compared while the scale is still 1.0, the scale at which small was measured.
    QCOMPARE(small, StrengthWord::sizeFor(14));
    TextSize::shared().setScale(1.5);
    QVERIFY(word.sizeHint().width() > small.width());
    QVERIFY(word.sizeHint().height() > small.height());
}

void TestRowPieces::pillPaintsLikeTheWidget()
{
    OverduePill pill(12);
    QCOMPARE(OverduePill::sizeFor(12), pill.sizeHint());
    QCOMPARE(OverduePill::text(12), "12d over");
    const QImage fromWidget = render(pill);
    QImage fromHelper(pill.size(), QImage::Format_ARGB32);
    fromHelper.fill(Qt::transparent);
    {
        // The block ends the painter before the two images are compared.
        QPainter painter(&fromHelper);
        OverduePill::paint(&painter, QRect(QPoint(), pill.size()), 12);
    }
    QCOMPARE(fromHelper, fromWidget);
}

VELKA_TEST_WIDGETS_MAIN(TestRowPieces)
} // namespace tst_rowpieces
#include "tst_rowpieces.moc"
