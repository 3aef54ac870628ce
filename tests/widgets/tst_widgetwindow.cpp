#include "widgets/views/widgetwindow.h"

#include "support/testmain.h"

#include <QApplication>
#include <QImage>
#include <QSignalSpy>
#include <QTest>

namespace tst_widgetwindow {

const QString fixture = QStringLiteral(VELKA_FIXTURES "/widgets/widgets.json");

// The lines of text a drawing holds: runs of pixel rows with ink in them, read inside the
// widget's margins.
int textLines(const QImage &image)
{
    const QColor background = image.pixelColor(8, image.height() / 2);
    int lines = 0;
    bool inLine = false;
    for (int y = 12; y < image.height() - 12; ++y) {
        bool ink = false;
        for (int x = 12; x < image.width() - 12 && !ink; ++x) {
            const QColor pixel = image.pixelColor(x, y);
            ink = std::abs(pixel.lightness() - background.lightness()) > 60 || pixel.saturation() > 80;
        }
        if (ink && !inLine)
            ++lines;
        inLine = ink;
    }
    return lines;
}

QImage drawn(WidgetKind kind, WidgetFamily family, const std::optional<WidgetSnapshot> &snapshot)
{
    WidgetWindow window(kind, family);
    window.setEntry({ QDateTime::currentDateTimeUtc(), snapshot });
    return window.grab().toImage();
}

// Each widget in each size, drawing the fixture snapshot offscreen.
class TestWidgetWindow : public QObject
{
    Q_OBJECT

private:
    std::optional<WidgetSnapshot> m_fixture;

private Q_SLOTS:
    void initTestCase()
    {
        m_fixture = WidgetSnapshot::read(fixture);
        QVERIFY(m_fixture);
    }

    void eachSizeDrawsTheFixture_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("family");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("lines");
        // The header and two rows in the small size, three rows in the medium one.
        QTest::newRow("going cold, small")
            << int(WidgetKind::goingCold) << int(WidgetFamily::small) << QSize(170, 170) << 3;
        QTest::newRow("going cold, medium")
            << int(WidgetKind::goingCold) << int(WidgetFamily::medium) << QSize(364, 170) << 4;
        // The title, the names (on two lines where they don't fit one), the strength and the footer.
        QTest::newRow("intro, small")
            << int(WidgetKind::intro) << int(WidgetFamily::small) << QSize(170, 170) << 5;
        QTest::newRow("intro, medium")
            << int(WidgetKind::intro) << int(WidgetFamily::medium) << QSize(364, 170) << 4;
    }
    void eachSizeDrawsTheFixture()
    {
        QFETCH(int, kind);
        QFETCH(int, family);
        QFETCH(QSize, size);
        QFETCH(int, lines);
        const QImage image = drawn(WidgetKind(kind), WidgetFamily(family), m_fixture);
        QCOMPARE(image.size() / image.devicePixelRatio(), size);
        QCOMPARE(textLines(image), lines);
        // Without a snapshot the same widget draws something else: its no-data sentence.
        QVERIFY(drawn(WidgetKind(kind), WidgetFamily(family), std::nullopt) != image);
    }

    void aClickOpensTheLinkAndADragMoves()
    {
        WidgetWindow window(WidgetKind::intro, WidgetFamily::small);
        window.setEntry({ QDateTime::currentDateTimeUtc(), m_fixture });
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QSignalSpy opened(&window, &WidgetWindow::openRequested);
        QSignalSpy moved(&window, &WidgetWindow::moved);

        QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(40, 40));
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened.first().first().toUrl(), QUrl(QStringLiteral("velka://intro?key=intro:3-27")));

        QTest::mousePress(&window, Qt::LeftButton, {}, QPoint(40, 40));
        QTest::mouseMove(&window, QPoint(90, 100));
        QTest::mouseRelease(&window, Qt::LeftButton, {}, QPoint(90, 100));
        QCOMPARE(opened.size(), 1);
        QCOMPARE(moved.size(), 1);
    }
};

VELKA_TEST_WIDGETS_MAIN(TestWidgetWindow)
} // namespace tst_widgetwindow
#include "tst_widgetwindow.moc"
