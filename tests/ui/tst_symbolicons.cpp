#include "support/testmain.h"
#include "ui/symbolicons.h"
#include "ui/views/symbolview.h"

#include <QImage>
#include <QPixmap>
#include <QTest>

namespace tst_symbolicons {

namespace {

// How many pixels of a 32-point drawing of the symbol are painted.
int paintedPixels(const QString &symbol)
{
    const QImage image = symbolIcon(symbol, QColor(Qt::black)).pixmap(32, 32).toImage();
    int painted = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            painted += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
    }
    return painted;
}

} // namespace

class TestSymbolIcons : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everySymbolIsDrawn_data();
    void everySymbolIsDrawn();
    void ownImages_data();
    void ownImages();
};

void TestSymbolIcons::everySymbolIsDrawn_data()
{
    QTest::addColumn<QString>("symbol");
    for (const QString &symbol : SymbolIcons::symbols())
        QTest::newRow(qPrintable(symbol)) << symbol;
}

// Every symbol of the table finds its icon, so none is drawn as an empty space.
void TestSymbolIcons::everySymbolIsDrawn()
{
    QFETCH(QString, symbol);
    QVERIFY(SymbolIcons::isKnown(symbol));
    QVERIFY(paintedPixels(symbol) > 0);
}

void TestSymbolIcons::ownImages_data()
{
    QTest::addColumn<QString>("symbol");
    QTest::addColumn<QString>("image");
    QTest::newRow("flame") << "flame"
                           << ":/images/flame.svg";
    QTest::newRow("flame.fill") << "flame.fill"
                                << ":/images/flame.svg";
}

// The flame is the program's own image, not a theme icon that shows something else (a sun).
void TestSymbolIcons::ownImages()
{
    QFETCH(QString, symbol);
    QFETCH(QString, image);
    QCOMPARE(SymbolIcons::iconName(symbol), image);
    QVERIFY(SymbolIcons::isOwnImage(SymbolIcons::iconName(symbol)));
    // Drawn as a shape, not a filled square: part of the square stays clear.
    const int painted = paintedPixels(symbol);
    QVERIFY(painted > 32 * 32 / 5);
    QVERIFY(painted < 32 * 32 * 4 / 5);
}

VELKA_TEST_WIDGETS_MAIN(TestSymbolIcons)
} // namespace tst_symbolicons
#include "tst_symbolicons.moc"
