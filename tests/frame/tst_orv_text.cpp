/*
 * Checks how OrvText lays out and paints its text. It covers one-line nowrap texts that fade out
 * rather than elide, plain text format, a limit on lines, texts read again from their source on a
 * locale change, and when a failing source gets logged. The fade is measured on a grab of the
 * widget, comparing the ink of strips at the start and end against the scheme's background.
 */
#include "control_root.h"
#include "frame/components/display/orv_text.h"
#include "support/log_capture.h"

#include <QtTest>

#include <stdexcept>

using namespace tallyscope;
using namespace tallyscope::testing;

namespace {

// How much ink (difference from the background) a column range of an image holds.
int inkIn(const QImage& image, int fromX, int toX, const QColor& background) {
    // Adds the absolute lightness difference to the background for every pixel in columns fromX up
    // to but not including toX. A blank strip gives 0, and glyphs of either darker or lighter
    // colour add to it.
    int ink = 0;
    for (int x = fromX; x < toX; ++x) {
        for (int y = 0; y < image.height(); ++y) {
            const QColor pixel(image.pixel(x, y));
            ink += std::abs(pixel.lightness() - background.lightness());
        }
    }
    return ink;
}

} // namespace

class TestOrvText : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { OrvFonts::registerEmbedded(); }
    void init() { OrvLocaleModel::resetLocaleSetting(); }
    void cleanup() { settle(); }

    void nowrapStaysOneLineAndFadesOutAtTheEnd() {
        const QString text =
            QStringLiteral("A rather long name of an application that does not fit its space");
        QPointer<OrvText> narrow;
        QPointer<OrvText> wide;
        QPointer<OrvText> wrapping;
        ControlRoot root([&](QVBoxLayout* page) {
            narrow = OrvText::nowrap(text);
            narrow->setFixedWidth(120);
            wide = OrvText::nowrap(QStringLiteral("Short"));
            wrapping = new OrvText(text);
            wrapping->setFixedWidth(120);
            page->addWidget(narrow);
            page->addWidget(wide);
            page->addWidget(wrapping);
            page->addStretch();
        });
        // The text stays whole: faded, never elided or wrapped.
        QCOMPARE(narrow->text(), text);
        QVERIFY(!narrow->wordWrap());
        QCOMPARE(narrow->settings().maxLines, std::optional(1));
        QCOMPARE(narrow->settings().softWrap, std::optional(false));
        // One line high, although the text is far wider than its 120 pixels.
        QCOMPARE(narrow->height(), narrow->fontMetrics().height());
        QVERIFY(narrow->fadesOut());
        // Short fits its width, so nothing is faded.
        QVERIFY(!wide->fadesOut());
        // The same text wrapping takes several lines.
        QVERIFY(wrapping->height() > 2 * wrapping->fontMetrics().height());
        QVERIFY(!wrapping->fadesOut());

        const QImage drawn = narrow->grab().toImage();
        const QColor background = root.scheme().background();
        const int fade = narrow->fadeWidth();
        // Above 4 so that strip below is at least 1 pixel wide.
        QVERIFY(fade > 4);
        const int w = drawn.width();
        // Ink of a strip at the start and of equally wide strips through the fade: less and
        // less towards the end, and next to nothing in its last pixels.
        const int strip = fade / 4;
        // For example, a fade of 20 gives a strip of 5. Then start covers columns 0 to 9, fading
        // covers the last 10 columns and last covers the final 2.
        const int start = inkIn(drawn, 0, 2 * strip, background);
        const int fading = inkIn(drawn, w - 2 * strip, w, background);
        const int last = inkIn(drawn, w - 2, w, background);
        QVERIFY2(start > 0, "no text drawn");
        // The end strip must hold under a third of the start's ink, and the last two columns under
        // a tenth.
        QVERIFY2(fading * 3 < start, qPrintable(QStringLiteral("%1 vs %2").arg(fading).arg(start)));
        QVERIFY2(last * 10 < start, qPrintable(QStringLiteral("%1 vs %2").arg(last).arg(start)));
    }

    void textsArePlain() {
        auto* text = new OrvText(QStringLiteral("<b>user</b> & co"));
        // The markup stays literal text because the format is plain.
        QCOMPARE(text->textFormat(), Qt::PlainText);
        delete text;
    }

    void maxLinesLimitsTheHeight() {
        QPointer<OrvText> text;
        ControlRoot root([&](QVBoxLayout* page) {
            text = new OrvText(QStringLiteral("one two three four five six seven eight nine ten "
                                              "eleven twelve thirteen fourteen fifteen"),
                               {.maxLines = 2});
            text->setFixedWidth(80);
            page->addWidget(text);
            page->addStretch();
        });
        // Fifteen words in 80 pixels would need more lines, yet the height stays within two line
        // spacings.
        QVERIFY(text->height() <= 2 * text->fontMetrics().lineSpacing());
    }

    void aTextSourceIsReadAgainOnALanguageChange() {
        QPointer<OrvText> text;
        ControlRoot root([&](QVBoxLayout* page) {
            // The source is called with the widget as its context, so the text follows the
            // widget's locale.
            text = new OrvText([](const QWidget* context) { return context->locale().name(); }, {});
            page->addWidget(text);
        });
        QCOMPARE(text->text(), QStringLiteral("en_US"));
        const OrvText* before = text;
        root.locale.setLocale(QStringLiteral("nl_NL"));
        settle();
        QCOMPARE(text->text(), QStringLiteral("nl_NL"));
        // The same widget updates in place; it is not replaced on the change.
        QCOMPARE(text.data(), before);
    }

    // Before any text set is loaded above it a text has nothing to read yet, which is no news;
    // a source that fails once the sets are there is a fault and says so.
    void aFailingTextSourceWarnsOnlyOnceTheTextSetsAreThere() {
        // Every call throws, so each read of this source fails.
        const OrvText::TextSource failing = [](const QWidget*) -> QString {
            throw std::logic_error("no such text");
        };
        {
            LogCapture capture("OrvText");
            // Shown on its own, outside any ControlRoot, so no text sets are loaded above it and
            // nothing may be logged.
            OrvText early(failing, {});
            early.show();
            settle();
            QCOMPARE(LogCapture::messages(), QStringList());
        }
        LogCapture capture("OrvText");
        ControlRoot root([&](QVBoxLayout* page) { page->addWidget(new OrvText(failing, {})); });
        // Inside a ControlRoot the failure warns. The loop allows more than one warning, but each
        // must be a warning carrying the exception's text.
        QVERIFY(!LogCapture::lines().isEmpty());
        for (const LogLine& line : LogCapture::lines()) {
            QCOMPARE(line.type, QtWarningMsg);
            QCOMPARE(line.message, QStringLiteral("Cannot read the text: no such text"));
        }
    }
};

QTEST_MAIN(TestOrvText)
#include "tst_orv_text.moc"
