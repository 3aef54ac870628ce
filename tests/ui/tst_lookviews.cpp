/*
 * Checks how the shared look behaves on real widgets: wrapping number labels, prominent buttons,
 * fonts, avatars, tag chips, the flow layout and the show and hide transition. A test builds a
 * widget, text document or image, often changes the shared text scale, then reads back sizes,
 * fonts or pixels. The scale lives in TextSize::shared(), so a change made by one test would reach
 * the next if cleanup() did not reset it. The application font set by useAppFont() is shared as
 * well and is not reset here.
 */
#include "support/testmain.h"
#include "ui/appearance.h"
#include "ui/textsize.h"
#include "ui/theme.h"
#include "ui/views/appfonts.h"
#include "ui/views/avatar.h"
#include "ui/views/controlstyle.h"
#include "ui/views/flowlayout.h"
#include "ui/views/gentletransition.h"
#include "ui/views/mononums.h"
#include "ui/views/tagchip.h"

#include <QApplication>
#include <QDialog>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QVBoxLayout>

namespace tst_lookviews {

// Qt Test runs the private slots as tests in the order they are declared. A slot whose name ends
// in _data fills a table first, and the slot of the same name then runs once for each row,
// fetching its columns by name.
class TestLookViews : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this after each test function and each data row, also when a check failed and
    // returned early, so an enlarged scale cannot leak into the sizes the next test expects.
    void cleanup() { TextSize::shared().setScale(1.0); }

    // A wrapped line beside a picture, as under a name in a brief: it takes the height of all its
    // lines at the width it gets, never the one line of its unwrapped size.
    void wrappedMonoNumsTakeTheirLines()
    {
        QWidget box;
        auto *row = new QHBoxLayout(&box);
        auto *picture = new QWidget(&box);
        // The picture keeps 40 of the 220 points, and the text column, with stretch 1, gets what
        // the margins and spacing leave. That is too narrow for the status on one line.
        picture->setFixedSize(40, 40);
        row->addWidget(picture, 0, Qt::AlignTop);
        auto *lines = new QVBoxLayout;
        auto *status = new MonoNums(
            QStringLiteral("Last touch 5mo ago · Met at Health hackathon in 2023 with the whole team"), 12,
            &box);
        status->setWordWrap(true);
        lines->addWidget(status);
        row->addLayout(lines, 1);
        box.resize(220, 200);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        // The row may need another layout pass once the label knows its final width, so the check
        // is retried until the height has caught up or the timeout ends.
        QTRY_VERIFY(status->height() >= status->heightForWidth(status->width()));
        // Proves that the text really wrapped at this width. Without it the check above would also
        // pass for a label that fits on a single line.
        QVERIFY(status->heightForWidth(status->width()) > status->sizeHint().height());
    }

    void prominentWhenSwitchesBetweenTheTwoLooks()
    {
        // The colour drawn just inside the button's top edge, away from its label and corners.
        const auto fill = [](QPushButton &button) {
            // grab() renders the button without showing it. The image may have more pixels than
            // the button has points, so the middle is taken from the image's own width.
            const QImage image = button.grab().toImage();
            return image.pixelColor(image.width() / 2, 3);
        };
        const auto isAccent = [](const QColor &color) {
            const QColor accent = Theme::coralFill();
            // Each channel may differ by up to 8, which leaves room for shading or rounding in the
            // drawn fill while a plain button's colour still counts as different.
            return std::abs(color.red() - accent.red()) <= 8 && std::abs(color.green() - accent.green()) <= 8
                && std::abs(color.blue() - accent.blue()) <= 8;
        };
        QPushButton button(QStringLiteral("Share Something with Ada"));
        button.resize(220, 30);
        prominentWhen(&button, true);
        QVERIFY(isAccent(fill(button)));
        // Becoming the main action must not give the button a key shortcut as a side effect.
        QCOMPARE(button.shortcut(), QKeySequence());
        prominentWhen(&button, false);
        QVERIFY(!isAccent(fill(button)));
        QVERIFY(!button.isFlat()); // bordered, as the desktop draws a button
        // Going back to prominent after the plain look shows that neither state leaves something
        // behind that blocks the other.
        prominentWhen(&button, true);
        QVERIFY(isAccent(fill(button)));
        // Still the main action after the appearance changes.
        Q_EMIT Appearance::shared().changed();
        QVERIFY(isAccent(fill(button)));
    }

    void fontsAreRegistered()
    {
        registerAppFonts();
        QVERIFY(QFontDatabase::families().contains(QStringLiteral("Inter Tabular")));
        const QStringList styles = QFontDatabase::styles(QStringLiteral("Inter Tabular"));
        QVERIFY(styles.contains(QStringLiteral("Regular")));
        QVERIFY(styles.contains(QStringLiteral("Medium")));
    }

    // Numbers that must line up use the text face's tabular figures: every digit is as wide as
    // every other, while letters keep the text face's own widths (no monospaced face).
    void digitsLineUpInTheTextFace_data()
    {
        QTest::addColumn<double>("scale");
        QTest::addColumn<int>("weight");
        QTest::newRow("100%") << 1.0 << int(QFont::Normal);
        QTest::newRow("150%, medium") << 1.5 << int(QFont::Medium);
    }
    void digitsLineUpInTheTextFace()
    {
        QFETCH(double, scale);
        QFETCH(int, weight);
        registerAppFonts();
        TextSize::shared().setScale(scale);
        // The size asked for is unscaled; tabularFont() applies the shared scale, which is why the
        // scale is set before the font is made.
        const QFont figures = tabularFont(11, QFont::Weight(weight));
        // QFontInfo reports the font that was actually found, not the one requested, so a silent
        // fallback to another family or weight fails here.
        QCOMPARE(QFontInfo(figures).family(), QStringLiteral("Inter Tabular"));
        QCOMPARE(QFontInfo(figures).weight(), weight);
        QVERIFY(!QFontInfo(figures).fixedPitch());
        const QFontMetricsF metrics(figures);
        const double zero = metrics.horizontalAdvance(QStringLiteral("0"));
        for (const QChar digit : QStringLiteral("123456789"))
            QCOMPARE(metrics.horizontalAdvance(digit), zero);
        // In proportional figures a 1 is usually narrower than an 8, so these two texts would
        // differ in width. It also covers digits set within a word and next to a unit letter.
        QCOMPARE(metrics.horizontalAdvance(QStringLiteral("every 111d")),
            metrics.horizontalAdvance(QStringLiteral("every 888d")));
        QVERIFY(
            metrics.horizontalAdvance(QStringLiteral("i")) < metrics.horizontalAdvance(QStringLiteral("W")));
        // Letters as the UI face sets them, so a number reads as part of its sentence.
        const QFont text = uiFont(11, QFont::Weight(weight));
        // The widths can be compared only when the UI face resolves to Inter. Where the system
        // substitutes another family, the letters have other widths and the check is left out.
        if (QFontInfo(text).family() == QStringLiteral("Inter"))
            QCOMPARE(metrics.horizontalAdvance(QStringLiteral("Keep Warm")),
                QFontMetricsF(text).horizontalAdvance(QStringLiteral("Keep Warm")));
    }

    void sizesScaleWithTheTextSize()
    {
        TextSize::shared().setScale(1.2);
        QCOMPARE(uiFont(12).pixelSize(), 14); // 14.4
        QCOMPARE(tabularFont(11).pixelSize(), 13); // 13.2
        TextSize::shared().setScale(1.5);
        Avatar avatar(Contact(), 40);
        QCOMPARE(avatar.initialsPixelSize(), 23); // 22.8
        QCOMPARE(avatar.sizeHint(), QSize(40, 40)); // frames are not scaled
    }

    // A badge partly covered by its neighbour in a stack keeps its initials out of the covered part.
    void stackedBadgesKeepTheirInitialsInView_data()
    {
        // The covered parts are widths in pixels of a badge 24 wide. A right cover of 7.2 leaves x
        // below 16.8 in view, and a left cover of 6 leaves x from 6 upwards.
        QTest::addColumn<double>("scale");
        QTest::addColumn<double>("coveredLeft");
        QTest::addColumn<double>("coveredRight");
        QTest::newRow("right, 100%") << 1.0 << 0.0 << 7.2;
        QTest::newRow("right, 150%") << 1.5 << 0.0 << 7.2;
        QTest::newRow("left, 150%") << 1.5 << 6.0 << 0.0;
    }
    void stackedBadgesKeepTheirInitialsInView()
    {
        QFETCH(double, scale);
        QFETCH(double, coveredLeft);
        QFETCH(double, coveredRight);
        registerAppFonts();
        TextSize::shared().setScale(scale);
        Contact wide;
        wide.firstName = QStringLiteral("Mia");
        wide.lastName = QStringLiteral("Wong");
        const int side = 24;
        QImage image(side, side, QImage::Format_ARGB32);
        // A new QImage has undefined contents. Starting from transparent pixels lets the alpha
        // test below tell the badge from what lies outside it.
        image.fill(Qt::transparent);
        {
            // The inner scope destroys the painter, and so ends painting, before the pixels are
            // read.
            QPainter painter(&image);
            Avatar::paint(&painter, QRectF(0, 0, side, side), wide, false, coveredLeft, coveredRight);
        }
        const auto [tone, hue] = AvatarHue::hueAndTone(wide.fullName());
        // The same hue and tone that belong to the contact's name give the expected background, so
        // whatever differs from it inside the badge must be the initials.
        const QColor background = AvatarHue::background(false, tone, hue);
        int inkInView = 0;
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x) {
                const QColor pixel = image.pixelColor(x, y);
                // Ink is a fully opaque pixel more than 8 away from the background in at least one
                // channel. Half-transparent pixels on the badge's smooth rim are passed over, and
                // so are faint edges of the letters close to the background colour.
                const bool ink = pixel.alpha() == 255
                    && (std::abs(pixel.red() - background.red()) > 8
                        || std::abs(pixel.green() - background.green()) > 8
                        || std::abs(pixel.blue() - background.blue()) > 8);
                if (!ink)
                    continue;
                // With 7.2 covered on the right, ink at x = 16 passes because 16 < 16.8, and ink
                // at x = 17 fails the test and names the column.
                QVERIFY2(x >= coveredLeft && x < side - coveredRight,
                    qPrintable(QStringLiteral("ink at x = %1").arg(x)));
                ++inkInView;
            }
        }
        QVERIFY(inkInView > 0); // the initials are drawn
    }

    // Windows, menus and dialogs without a face of their own use the UI face at the body size, scaled.
    void appFontIsTheUiFaceEverywhere()
    {
        useAppFont();
        // The menu and dialog are built anew on each call, so they take the fonts in force at that
        // moment. A failed QCOMPARE returns from the lambda only, but the test is still recorded
        // as failed.
        const auto check = [](double pixels) {
            QMenu menu;
            QDialog dialog;
            for (const QFont &font : { QApplication::font(), menu.font(), dialog.font() }) {
                // families() gives the families requested, not the one found, so this holds even
                // where Inter is not installed.
                QCOMPARE(font.families().value(0), QStringLiteral("Inter"));
                QCOMPARE(font.pixelSize(), int(pixels));
            }
        };
        check(13);
        // Changing the scale alone has to update the application font; useAppFont() is not called
        // a second time.
        TextSize::shared().setScale(1.5);
        check(20); // 19.5, half away from zero
    }

    void scaledFontFollowsChanges()
    {
        QWidget widget;
        setScaledFont(&widget, 13);
        QCOMPARE(widget.font().pixelSize(), 13);
        // setScaledFont() is called once, and the widget has to follow later scale changes by
        // itself. The unscaled 13 must be what it multiplies, since scaling an already scaled size
        // would add up errors.
        TextSize::shared().setScale(1.5);
        QCOMPARE(widget.font().pixelSize(), 20); // 19.5, half away from zero
    }

    // The figures are the text face's tabular ones: beside words they are as large as the words, at
    // any text size; a text of figures alone is at the size asked for.
    void monoNumsSetsNumbersInTabularFigures_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("figures");
        QTest::addColumn<bool>("besideWords");
        QTest::newRow("among words") << "Met 12 people 3d ago" << QStringList { "12", "3d" } << true;
        QTest::newRow("figures alone") << "12" << QStringList { "12" } << false;
    }
    void monoNumsSetsNumbersInTabularFigures()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, figures);
        QFETCH(bool, besideWords);
        registerAppFonts();
        TextSize::shared().setScale(1.2);
        QTextDocument document;
        QTextCursor cursor(&document);
        QTextCharFormat words;
        words.setFont(uiFont(13));
        // The words' font is set on the cursor before inserting, since this is where the inserted
        // text takes its size from when it has words in it.
        cursor.setCharFormat(words);
        // The 11 matters only for a text of figures alone. In the row with words, the figures
        // follow the 13 of the cursor's format instead.
        insertMonoNumsText(cursor, text, 11);
        QStringList numeric;
        // Walks the fragments of the document's first block. A fragment is a stretch of text with
        // one character format, so a change from words to figures starts a new one.
        for (auto it = document.begin().begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.charFormat().font().families().value(0) == QLatin1String("Inter Tabular")) {
                numeric << fragment.text();
                // 13 × 1.2 = 15.6 beside words; 11 × 1.2 = 13.2 alone.
                QCOMPARE(fragment.charFormat().font().pixelSize(), besideWords ? 16 : 13);
            } else {
                QCOMPARE(fragment.charFormat().font().pixelSize(), 16);
            }
        }
        // The unit letter belongs to its number: "3d" arrives as one tabular piece, not as "3"
        // followed by a "d" in the words' face.
        QCOMPARE(numeric, figures);
        QCOMPARE(document.toPlainText(), text);
    }

    void monoNumsTextIsNeverMarkup()
    {
        MonoNums label(QStringLiteral("<b>2</b> &amp; 3"), 11);
        QTextDocument document;
        QTextCursor cursor(&document);
        cursor.insertFragment(monoNumsText(label.text(), 11));
        // The tags and the entity must come through as typed characters. Read as HTML, the same
        // text would show as "2 & 3" with a bold 2.
        QCOMPARE(document.toPlainText(), QStringLiteral("<b>2</b> &amp; 3"));
    }

    void monoNumsSpeaksAgesInWords()
    {
        MonoNums label(QStringLiteral("2y ago"), 11);
        QCOMPARE(label.accessibleName(), QStringLiteral("2 years ago"));
        // Setting a new text has to renew the spoken name too. This one also covers the singular
        // and an age without "ago".
        label.setText(QStringLiteral("1d"));
        QCOMPARE(label.accessibleName(), QStringLiteral("1 day"));
    }

    void tagChipIsACapsule22PointsTall()
    {
        TagChip chip(QStringLiteral("#climbing"));
        QCOMPARE(chip.sizeHint().height(), 22);
        QCOMPARE(chip.tag(), QStringLiteral("#climbing")); // shown unchanged
        // The chip already exists when the scale changes, and its height must stay at 22, so the
        // capsule does not grow with its text.
        TextSize::shared().setScale(1.5);
        QCOMPARE(chip.sizeHint().height(), 22);
        QVERIFY(chip.sizeHint().width() > 18);
    }

    void tagChipActionRunsOnClick()
    {
        // Both chips count into this one variable. It reaches 2 through the first chip and has to
        // stay there when the plain one is clicked and typed at.
        int clicks = 0;
        TagChip chip(QStringLiteral("design"), true, true);
        connect(&chip, &TagChip::clicked, this, [&] { ++clicks; });
        // mouseClick() without a position aims at the middle of the widget. The chip is not shown,
        // so it is given its proper size by hand first.
        chip.resize(chip.sizeHint());
        QTest::mouseClick(&chip, Qt::LeftButton);
        QCOMPARE(clicks, 1);
        // The keyboard presses it too; a plain chip is only a label.
        QTest::keyClick(&chip, Qt::Key_Space);
        QCOMPARE(clicks, 2);
        TagChip plain(QStringLiteral("design"));
        connect(&plain, &TagChip::clicked, this, [&] { ++clicks; });
        plain.resize(plain.sizeHint());
        QTest::mouseClick(&plain, Qt::LeftButton);
        QTest::keyClick(&plain, Qt::Key_Space);
        QCOMPARE(clicks, 2);
        QCOMPARE(plain.focusPolicy(), Qt::NoFocus);
    }

    void flowLayoutWrapsChips()
    {
        QWidget container;
        auto *flow = new FlowLayout(6, 6, &container);
        QList<TagChip *> chips;
        for (const char *tag : { "one", "two", "three", "four", "five", "six", "seven" }) {
            chips << new TagChip(tag, false, false, &container);
            flow->addWidget(chips.last());
        }
        // Without a width limit the layout asks for a single line. That width is kept to check at
        // the end that it is just enough for all seven chips.
        const int oneLine = flow->sizeHint().width();
        QCOMPARE(flow->sizeHint().height(), 22);
        // Exactly two chips and the gap between them, so the second still fits and the third has
        // to wrap.
        const int narrow = chips.first()->sizeHint().width() + 6 + chips.at(1)->sizeHint().width();
        QVERIFY(flow->heightForWidth(narrow) > 22);
        container.resize(narrow, flow->heightForWidth(narrow));
        // The container is not shown, so the layout is given its rectangle directly, which places
        // the chips at once.
        flow->setGeometry(container.rect());
        QCOMPARE(chips.at(1)->geometry().top(), 0);
        // The second line starts below one chip and one gap: 22 + 6 = 28.
        QCOMPARE(chips.at(2)->geometry().topLeft(), QPoint(0, 28));
        QCOMPARE(flow->heightForWidth(oneLine), 22);
    }

    void gentleTransitionEffect()
    {
        using Effect = GentleTransition::Effect;
        // The arguments are whether the widget is shown, its scale when hidden and whether motion
        // is reduced. The result is a scale and an opacity, both 1 for a widget fully in view.
        QCOMPARE(GentleTransition::effect(true, 0.96, false), (Effect { 1.0, 1.0 }));
        QCOMPARE(GentleTransition::effect(false, 0.96, false), (Effect { 0.96, 0.0 }));
        // Reduced motion: only the fade.
        QCOMPARE(GentleTransition::effect(false, 0.96, true), (Effect { 1.0, 0.0 }));
        // Halfway between 0.96 and 1 is 0.96 + 0.5 × 0.04 = 0.98, while the opacity has reached
        // 0.5. With reduced motion the scale stays at 1 throughout.
        QCOMPARE(GentleTransition::interpolated(0.5, 0.96, false), (Effect { 0.98, 0.5 }));
        QCOMPARE(GentleTransition::interpolated(0.5, 0.96, true).scale, 1.0);
    }

    void gentleTransitionShowsAndHides()
    {
        QWidget parent;
        parent.resize(200, 100);
        auto *child = new QWidget(&parent);
        child->setGeometry(10, 10, 50, 20);
        // A child hidden explicitly stays hidden when its parent is shown, so the transition is
        // what brings it into view.
        child->hide();
        parent.show();
        QVERIFY(QTest::qWaitForWindowExposed(&parent));
        GentleTransition transition;
        transition.setDuration(10);
        transition.show(child);
        // The widget counts as visible as soon as show() returns, while the transition may still
        // be running.
        QVERIFY(child->isVisible());
        QTRY_VERIFY(!child->graphicsEffect()); // the stand-in is gone and the widget drawn as itself
        transition.hide(child);
        // No wait here: hide() has to take the widget itself out of view at once, whatever may
        // still be fading.
        QVERIFY(!child->isVisible());
    }
};

VELKA_TEST_WIDGETS_MAIN(TestLookViews)
} // namespace tst_lookviews
#include "tst_lookviews.moc"
