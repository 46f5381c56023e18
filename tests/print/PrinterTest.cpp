/*
 * Checks sheet printing from end to end. It tests how margins in millimetres turn into a printable
 * rectangle, how a sheet is cut into pages by the Fit, Bands and Landscape layouts, and how the
 * font is chosen and shrunk. Pages are also drawn onto images and written to PDF files whose text
 * is read back. The fixture owns a test program whose services and frame build the printer. Tests
 * fill a channel group through the program, set the printer's layout, page size or font, then lay
 * out, render or write the pages. The remembered layout setting and unprintable sheets are checked
 * too.
 */
#include "PrintTestProgram.h"

#include "sheet/view/cuiSheetAddress.h"

#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

// The memory-channel sheet of group 0, the group that FillGroup(0, n) fills with n channels in the
// tests below.
const char* const GroupSheet = "[St_CNBank]GI_Sheet_MemoryCH,Group 0";

// Margins run left, top, right, bottom, rounded to pixels. At 96 dpi, 15 mm is 15 / 25.4 * 96 =
// 56.7, so 57. The right and bottom edges move in from the page size: 5 mm is 19 pixels, so 794 -
// 19 = 775.
TEST(PrintableRectTest, MarginsInMillimetresBecomePixelsOfTheResolution) {
    struct Case {
        QSize page;
        int dpi;
        const char* margins;
        QRect printable;
    };
    // The 600 dpi case works the same way: 15 mm is 354.3 pixels and 5 mm is 118.1, so the right
    // edge is 4960 - 118 = 4842.
    const Case cases[] = {
        {{4960, 7016}, 600, "15,10,5,5", QRect(QPoint(354, 236), QPoint(4842, 6898))},
        {{794, 1123}, 96, "15,10,5,5", QRect(QPoint(57, 38), QPoint(775, 1104))},
        {{794, 1123}, 96, "0,0,0,0", QRect(QPoint(0, 0), QPoint(794, 1123))},
        // Missing or unreadable margins count as none.
        {{794, 1123}, 96, "15", QRect(QPoint(57, 0), QPoint(794, 1123))},
        {{794, 1123}, 96, "x,-4,,5", QRect(QPoint(0, 0), QPoint(794, 1104))},
    };
    // In "x,-4,,5" the unreadable, negative and empty fields all give no margin, so only the
    // bottom moves in, by the 19 pixels of 5 mm. The margins text is streamed so that a failing
    // case names itself.
    for (const Case& c : cases)
        EXPECT_EQ(cuiPrintableRect(c.page, c.dpi, c.margins), c.printable) << c.margins;
}

// Each test gets a fresh program and a printer built on it, so page size, layout and font set in
// one test do not carry over to the next.
class PrinterTest : public ::testing::Test {
  protected:
    clsPrintProgram program;
    // Declared after program, so members are initialised in that order and the program's services
    // and frame exist when the printer is built from them.
    cuiPrinter printer{program.Services(), program.Frame()};

    // The pages of one sheet, laid out as a print job lays them out.
    std::vector<cuiPrintPage> LayOut(const std::string& address) {
        // Runs the same layout a print job uses, on a list holding only this address. The result
        // depends on the printer's current layout, page size and font, so tests set those first.
        return cuiLayOutSheets(printer, {address});
    }

    // Each page drawn on an image of the page's size.
    std::vector<QImage> Render(const std::vector<cuiPrintPage>& pages) {
        std::vector<QImage> images;
        for (size_t n = 0; n < pages.size(); ++n) {
            // Each image has the printer's page size and is filled white, because Blank counts any
            // non-white pixel as drawn.
            QImage image(printer.PageSize(), QImage::Format_RGB32);
            image.fill(Qt::white);
            QPainter painter(&image);
            // Pages are numbered from one and passed with the total count.
            printer.DrawPage(painter, pages[n], int(n) + 1, int(pages.size()));
            images.push_back(image);
        }
        return images;
    }

    // Whether every pixel of the rectangle is white.
    static bool Blank(const QImage& image, const QRect& area) {
        // Clipping to the image lets callers pass rectangles that run to or past the page edge. An
        // empty intersection counts as blank.
        const QRect inside = area.intersected(image.rect());
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            for (int x = inside.left(); x <= inside.right(); ++x)
                if (image.pixel(x, y) != qRgb(255, 255, 255)) return false;
        return true;
    }

    // Nothing of a page lies right of the printable rectangle, below it, or between the
    // content and the footer rule: no cell ran past the room it was given.
    void ExpectNothingOutside(const std::vector<QImage>& images) {
        const QRect printable = printer.Printable();
        // Only the bottom edge of the content area is used: the space just below it belongs to the
        // gap above the footer.
        const QRect content = printer.PageFrame(nullptr, QFont(), {}, {});
        const QRect page(QPoint(0, 0), printer.PageSize());
        for (size_t n = 0; n < images.size(); ++n) {
            EXPECT_TRUE(
                Blank(images[n], QRect(QPoint(printable.right() + 1, 0), page.bottomRight())))
                << "page " << n + 1;
            EXPECT_TRUE(
                Blank(images[n], QRect(QPoint(0, printable.bottom() + 1), page.bottomRight())))
                << "page " << n + 1;
            // An 8-pixel strip under the content, across the printable width, must stay white.
            EXPECT_TRUE(Blank(images[n], QRect(QPoint(printable.left(), content.bottom() + 1),
                                               QPoint(printable.right(), content.bottom() + 8))))
                << "page " << n + 1;
        }
    }

    // The frequencies as the sheet shows them, one per channel of the group.
    std::vector<std::string> ShownFrequencies(int channels) {
        // A fresh sheet is opened on the same address, so it reads the channels the program holds
        // now.
        auto sheet = cuiCreateSheet(GroupSheet, program.Services(), nullptr);
        sheet->Open();
        std::vector<std::string> shown;
        for (int column = 0; column < sheet->Layout().Columns(); ++column) {
            // The first row after the heading rows holds the first channel; the frequency column
            // is the one whose cell there is bound to CL_Mch_Freq.
            const int row = sheet->Grid().FixedRows();
            if (sheet->CellAt(column, row).logicId != CL_Mch_Freq) continue;
            for (int n = 0; n < channels; ++n)
                shown.push_back(sheet->DisplayText(column, row + n));
            break;
        }
        // Empty when no column of that row is bound to CL_Mch_Freq.
        return shown;
    }
};

TEST_F(PrinterTest, ALongGroupTakesMorePagesAndEveryChannelIsPrintedOnce) {
    // Two channels first, to get a page count that the 400-channel layout must exceed.
    program.FillGroup(0, 2);
    const size_t shortPages = LayOut(GroupSheet).size();
    program.FillGroup(0, 400);
    const std::vector<cuiPrintPage> pages = LayOut(GroupSheet);
    ASSERT_GT(pages.size(), shortPages);
    ASSERT_GE(shortPages, 1u);

    // The temporary folder, and the PDF in it, lasts until the end of the test.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("group.pdf"));
    {
        // The page writer and the PDF writer live in this inner block, so the file is finished
        // before PdfPages reads it back.
        QPdfWriter pdf(path);
        // The PDF takes the printer's page size before the page writer is made on it.
        printer.TakePageSize(pdf);
        cuiPageWriter writer(printer, pdf, int(pages.size()));
        ASSERT_TRUE(writer.IsOpen());
        for (const cuiPrintPage& page : pages)
            writer.Write(page);
        ASSERT_TRUE(writer.Finish());
    }
    // One text per PDF page, so the count must match the laid-out pages.
    const QStringList texts = PdfPages(path);
    ASSERT_EQ(texts.size(), qsizetype(pages.size()));
    std::map<QString, int> words;
    for (qsizetype n = 0; n < texts.size(); ++n) {
        EXPECT_TRUE(texts[n].contains(QStringLiteral("Pelham Rev.1.0"))) << n;
        EXPECT_TRUE(texts[n].contains(QStringLiteral("Tarn Inc."))) << n;
        // The footer numbers each page from one against the total, e.g. "3 / 7" on the third of
        // seven pages.
        EXPECT_TRUE(texts[n].contains(QStringLiteral("%1 / %2").arg(n + 1).arg(texts.size()))) << n;
        for (const QString& word : texts[n].split(QRegularExpression(QStringLiteral("\\s+"))))
            ++words[word];
    }
    const std::vector<std::string> frequencies = ShownFrequencies(400);
    ASSERT_EQ(frequencies.size(), 400u);
    // The 400 frequencies must be distinct texts, or counting each word once could not tell the
    // channels apart.
    ASSERT_EQ(std::set<std::string>(frequencies.begin(), frequencies.end()).size(), 400u);
    // Each frequency appears exactly once across all pages: none is lost at a page break and none
    // is repeated on the next page.
    for (const std::string& frequency : frequencies)
        EXPECT_EQ(words[QString::fromStdString(frequency)], 1) << frequency;
}

TEST_F(PrinterTest, ASheetWiderThanThePageIsCutIntoColumnBandsThatNeverStartInsideAJoin) {
    program.FillGroup(0, 30);
    // Bands layout on a page of 794 by 1123 pixels, which is A4 at 96 dpi.
    printer.SetLayout(cuiPrintLayout::Bands);
    printer.SetPageSize(QSize(794, 1123));
    const std::vector<cuiPrintPage> pages = LayOut(GroupSheet);
    // A std::set keeps one entry per band, in ascending order, however many pages share that first
    // column.
    std::set<int> bands;
    for (const cuiPrintPage& page : pages)
        bands.insert(page.firstColumn);
    ASSERT_GT(bands.size(), 1u);

    auto sheet = cuiCreateSheet(GroupSheet, program.Services(), nullptr);
    // Set before Open, so the sheet is opened in printing form, like the one the pages were laid
    // out from, and the column indices agree.
    sheet->SetPrinting(true);
    sheet->Open();
    const int fixedColumns = sheet->Grid().FixedColumns();
    // The heading joins columns (the name block, the frequency block): places no band may
    // start at.
    int joins = 0;
    // Column fixedColumns is where the first band always starts, so only joins to the right of it
    // can rule out a band start.
    for (int column = fixedColumns + 1; column < sheet->Layout().Columns(); ++column)
        for (int row = 0; row < sheet->Grid().FixedRows(); ++row)
            joins += sheet->CellAt(column, row).HasLayout(cmcCellObj::Join);
    ASSERT_GT(joins, 0);
    // Bands are walked in ascending order; next holds where the previous band ended, starting at
    // the first column after the fixed ones.
    int next = fixedColumns;
    for (int first : bands) {
        EXPECT_EQ(first, next) << "bands follow each other without a gap";
        for (int row = 0; row < sheet->Grid().FixedRows(); ++row)
            EXPECT_FALSE(first > fixedColumns &&
                         sheet->CellAt(first, row).HasLayout(cmcCellObj::Join))
                << "column " << first;
        // A band's width comes from the pages that start at it, and the end it gives is where the
        // next band must begin.
        for (const cuiPrintPage& page : pages)
            if (page.firstColumn == first) next = first + page.columns;
    }
    // After the last band, next must equal the column count: together the bands cover every
    // column.
    EXPECT_EQ(next, sheet->Layout().Columns());
    // The frequency block's heading runs on, blank in its colour, over the step and mode
    // columns: no page starts there either.
    const int row = sheet->Grid().FixedRows();
    for (int first : bands)
        EXPECT_NE(sheet->CellAt(first, row).logicId, CL_Mch_TS_Pitch) << "column " << first;
    for (const cuiPrintPage& page : pages)
        EXPECT_EQ(page.fontHeight, pages.front().fontHeight) << "the bands fit at the font";
    // Rendering confirms that no cell spills past the printable area at that font.
    ExpectNothingOutside(Render(pages));
}

TEST_F(PrinterTest, ABandTallerThanThePageShrinksTheFontUntilItFits) {
    program.FillGroup(0, 3);
    printer.SetLayout(cuiPrintLayout::Bands);
    // The font height at the default page size, before the page is cut down.
    const int fullFont = LayOut(GroupSheet).front().fontHeight;
    // A page 160 pixels tall; the layout must answer it with a smaller font than at the default
    // size.
    printer.SetPageSize(QSize(794, 160));
    const std::vector<cuiPrintPage> pages = LayOut(GroupSheet);
    ASSERT_FALSE(pages.empty());
    EXPECT_LT(pages.front().fontHeight, fullFont);
    // However small the font, each page still carries at least one row.
    for (const cuiPrintPage& page : pages)
        EXPECT_GE(page.rows, 1);
    ExpectNothingOutside(Render(pages));
}

// The pages written to a PDF file, as text.
QStringList PrintToPdf(cuiPrinter& printer, const std::vector<cuiPrintPage>& pages) {
    // The folder is removed when this function returns, after the text has been read.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("pages.pdf"));
    {
        QPdfWriter pdf(path);
        printer.TakePageSize(pdf);
        cuiPageWriter writer(printer, pdf, int(pages.size()));
        for (const cuiPrintPage& page : pages)
            writer.Write(page);
        writer.Finish();
    }
    return PdfPages(path);
}

TEST_F(PrinterTest, FitPrintsAGroupWhoseWidthFitsTurnedPaperOnOnePageWithEveryHeading) {
    program.FillGroup(0, 8);
    auto sheet = cuiCreateSheet(GroupSheet, program.Services(), nullptr);
    sheet->SetPrinting(true);
    sheet->Open();
    // The last heading row holds the column captions that the PDF text is checked against.
    const int lastHeading = sheet->Grid().FixedRows() - 1;
    const std::vector<cuiPrintPage> pages = LayOut(GroupSheet);
    // Eight channels fit on one page under Fit once the paper is turned.
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_TRUE(printer.Turned());
    EXPECT_GT(printer.PageSize().width(), printer.PageSize().height());
    EXPECT_EQ(pages[0].firstColumn + pages[0].columns, sheet->Layout().Columns());
    // 6 points at 96 dpi is 6 * 96 / 72 = 8 pixels.
    EXPECT_GE(pages[0].fontHeight, 8) << "no smaller than 6 points";
    // Compatibility forms folded: the PDF's text may hold ligatures ("ﬀ" in "Offset").
    const QString text =
        PrintToPdf(printer, pages).join(QChar('\f')).normalized(QString::NormalizationForm_KC);
    // Pages are joined with form feeds, so a text with none came from a single page.
    ASSERT_EQ(text.count(QChar('\f')), 0) << "one page";
    for (int column = 0; column < sheet->Layout().Columns(); ++column) {
        const QString heading =
            QString::fromStdString(sheet->DisplayText(column, lastHeading)).trimmed();
        // Empty headings and hidden columns of zero width print nothing, so they are not looked
        // for.
        if (!heading.isEmpty() && sheet->Grid().ColumnWidth(column) > 0)
            EXPECT_TRUE(text.contains(heading)) << heading.toStdString();
    }
    ExpectNothingOutside(Render(pages));
}

TEST_F(PrinterTest, ASheetNoPaperHoldsIsCutIntoBandsThatEachShowTheNameAndFrequency) {
    program.FillGroup(0, 5);
    printer.SetPageSize(QSize(420, 560)); // too narrow even turned, at a readable font
    // With no room even on turned paper, the layout must cut the sheet into more than one page.
    const std::vector<cuiPrintPage> pages = LayOut(GroupSheet);
    ASSERT_GT(pages.size(), 1u);
    auto sheet = cuiCreateSheet(GroupSheet, program.Services(), nullptr);
    sheet->Open();
    const int row = sheet->Grid().FixedRows();
    // Whether a page shows a column bound to logicId in the first data row, counting both the
    // repeated columns and the band's own columns.
    const auto shown = [&](const cuiPrintPage& page, int logicId) {
        std::vector<int> columns = page.repeated;
        for (int n = 0; n < page.columns; ++n)
            columns.push_back(page.firstColumn + n);
        for (int column : columns)
            if (sheet->CellAt(column, row).logicId == logicId) return true;
        return false;
    };
    const QStringList text = PrintToPdf(printer, pages);
    ASSERT_EQ(text.size(), qsizetype(pages.size()));
    for (size_t n = 0; n < pages.size(); ++n) {
        EXPECT_TRUE(shown(pages[n], CL_Mch_Name_Name)) << "page " << n + 1;
        EXPECT_TRUE(shown(pages[n], CL_Mch_Freq)) << "page " << n + 1;
        // The text is looked for on every page, so it must come from a column that every band
        // carries.
        EXPECT_TRUE(text[qsizetype(n)].contains(QStringLiteral("146.012500"))) << "page " << n + 1;
    }
    ExpectNothingOutside(Render(pages));
}

TEST_F(PrinterTest, EachLayoutTurnsThePaperOrKeepsTheFontAsItPromises) {
    program.FillGroup(0, 8);
    const int font = 13; // the printer font of 10 points at 96 pixels an inch
    printer.SetLayout(cuiPrintLayout::Bands);
    std::vector<cuiPrintPage> pages = LayOut(GroupSheet);
    // Bands never turn the paper and keep the set font, with no repeated columns, even when the
    // sheet needs several pages across.
    EXPECT_FALSE(printer.Turned());
    ASSERT_GT(pages.size(), 1u) << "the sheet is wider than portrait paper";
    for (const cuiPrintPage& page : pages) {
        EXPECT_EQ(page.fontHeight, font);
        EXPECT_TRUE(page.repeated.empty());
    }
    // Landscape turns the paper even for a sheet that would fit upright.
    printer.SetLayout(cuiPrintLayout::Landscape);
    pages = LayOut("[St_Common]GI_Sheet_Common,0"); // a sheet that fits portrait paper
    EXPECT_TRUE(printer.Turned());
    EXPECT_GT(printer.PageSize().width(), printer.PageSize().height());
}

TEST_F(PrinterTest, TheLayoutChosenLastIsRememberedAndFitWhenNoneOrAnUnknownOneIsStored) {
    // With nothing stored the layout is Fit; this needs the test settings to start without a
    // stored layout.
    EXPECT_EQ(cuiStoredPrintLayout(), cuiPrintLayout::Fit);
    cuiStorePrintLayout(cuiPrintLayout::Landscape);
    EXPECT_EQ(cuiStoredPrintLayout(), cuiPrintLayout::Landscape);
    // The stored layout is read from "Print"/"Layout" in the user settings; 7 is no known layout,
    // so reading it falls back to Fit.
    cmcPlatform::get().settings->writeInt(SettingsScope::User, "Print", "Layout", 7);
    EXPECT_EQ(cuiStoredPrintLayout(), cuiPrintLayout::Fit);
}

TEST_F(PrinterTest, ASheetMarkedNotPrintableGivesNoPages) {
    // A sheet marked not printable gives an empty page list, while a printable sheet in the same
    // fixture gives pages.
    EXPECT_TRUE(LayOut("GI_Sheet_TopPage").empty());
    EXPECT_FALSE(LayOut("[St_Common]GI_Sheet_Common,0").empty());
}

TEST_F(PrinterTest, TheFontFollowsThePrinterFontSetting) {
    // 200 channels, so the page count can grow with the font.
    program.FillGroup(0, 200);
    printer.SetLayout(cuiPrintLayout::Bands);
    printer.SetFontPoints(8);
    const std::vector<cuiPrintPage> small = LayOut(GroupSheet);
    printer.SetFontPoints(12);
    const std::vector<cuiPrintPage> large = LayOut(GroupSheet);
    // 8 points at 96 dpi is 10.7 pixels and 12 points is 16, so heights of 11 and 16 show the
    // points are rounded to the nearest pixel.
    EXPECT_EQ(small.front().fontHeight, 11);
    EXPECT_EQ(large.front().fontHeight, 16);
    // A larger font fits fewer rows on a page, so the same channels need more pages.
    EXPECT_GT(large.size(), small.size());
}

} // namespace
