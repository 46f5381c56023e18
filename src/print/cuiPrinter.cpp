#include "print/cuiPrinter.h"

#include "catalogue/cmcGTex.h"
#include "platform/cmcPlatform.h"
#include "sheet/cmcCellNames.h"
#include "sheet/view/cuiSheetAddress.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QPagedPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace {

constexpr double InchesPerMillimetre = 0.03937007874015748;
constexpr int FitAttempts = 3;

int Round(double value) {
    return static_cast<int>(std::lround(value));
}

// A run of columns or rows: the first one and how many.
struct clsBand {
    int first = 0;
    int count = 0;
};

// The columns a reader finds a row by: its name and its frequency. Cut into bands for the
// paper, a wide sheet repeats them on every band that does not hold them.
constexpr int KeyColumnIds[] = {CL_Mch_Name_Name,     CL_Mch_Freq,
                                CL_AutoMWCH_Freq,     CL_PgSrch_Name,
                                CL_PgSrch_Freq_Low,   CL_PgSrch_Freq_High,
                                CL_Basic_ChSrch_Name, CL_Basic_ChSrch_Freq,
                                CL_Basic_PgSrch_Freq_Low, CL_Basic_PgSrch_Freq_High};

std::vector<int> KeyColumns(cuiSheet& sheet) {
    std::vector<int> keys;
    const int row = sheet.Grid().FixedRows();
    if (row >= sheet.Layout().Rows()) return keys;
    for (int column = sheet.Grid().FixedColumns(); column < sheet.Layout().Columns(); ++column)
        if (std::find(std::begin(KeyColumnIds), std::end(KeyColumnIds),
                      sheet.CellAt(column, row).logicId) != std::end(KeyColumnIds))
            keys.push_back(column);
    return keys;
}

// The key columns outside a band, which it shows too.
std::vector<int> KeysOutside(const std::vector<int>& keys, int first, int count) {
    std::vector<int> outside;
    for (int key : keys)
        if (key < first || key >= first + count) outside.push_back(key);
    return outside;
}

// Whether a heading cell belongs to the heading block on its left: joined to it, or blank
// in the colour of a heading with text further left (the frequency block's heading runs on
// over the step and mode columns that way), so that no page starts inside the block.
bool ContinuesHeading(cmcSheetLayout& layout, int column, int row) {
    const cmcCellObj& cell = layout.Cell(column, row);
    if (cell.HasLayout(cmcCellObj::Join)) return true;
    if (!cell.templateText.empty()) return false;
    for (int left = column - 1; left >= 0; --left) {
        const cmcCellObj& other = layout.Cell(left, row);
        if (other.color != cell.color) return false;
        if (!other.templateText.empty()) return true;
    }
    return false;
}

// Column bands from the first column after the fixed ones. A band ends only before a
// column whose heading cells stand on their own (none continues the block on its left), with
// the most columns that fit the width beside the fixed columns and the key columns, and
// at least one place.
std::vector<clsBand> ColumnBands(cuiSheet& sheet, int width, const std::vector<int>& keys) {
    cmcSheetLayout& layout = sheet.Layout();
    cuiGrid& grid = sheet.Grid();
    const int fixed = std::min(grid.FixedColumns(), layout.Columns());
    const auto canStart = [&](int column) {
        for (int row = 0; row < std::min(grid.FixedRows(), layout.Rows()); ++row)
            if (ContinuesHeading(layout, column, row)) return false;
        return true;
    };
    int fixedWidth = 0;
    for (int column = 0; column < fixed; ++column)
        fixedWidth += grid.ColumnWidth(column);
    std::vector<clsBand> bands;
    int first = fixed;
    while (first < layout.Columns()) {
        int used = fixedWidth, end = first, fitted = -1;
        for (int key : keys)
            used += grid.ColumnWidth(key);
        for (; end < layout.Columns(); ++end) {
            if (end > first && canStart(end)) {
                if (used > width) break;
                fitted = end;
            }
            if (std::find(keys.begin(), keys.end(), end) == keys.end())
                used += grid.ColumnWidth(end);
        }
        const bool restFits = end == layout.Columns() && used <= width;
        const int last = restFits ? end : fitted > first ? fitted : end;
        bands.push_back({first, last - first});
        first = last;
    }
    if (bands.empty()) bands.push_back({fixed, 0});
    return bands;
}

// The width of every column of the sheet side by side.
int SheetWidth(cuiSheet& sheet) {
    int width = 0;
    for (int column = 0; column < sheet.Layout().Columns(); ++column)
        width += sheet.Grid().ColumnWidth(column);
    return width;
}

// Row bands from the first row after the fixed ones: each ends before the row that would
// overflow the height beside the fixed rows, and holds at least one row.
std::vector<clsBand> RowBands(cuiSheet& sheet, int height) {
    cuiGrid& grid = sheet.Grid();
    const int rows = sheet.Layout().Rows();
    const int fixed = std::min(grid.FixedRows(), rows);
    int fixedHeight = 0;
    for (int row = 0; row < fixed; ++row)
        fixedHeight += grid.RowHeight(row);
    std::vector<clsBand> bands;
    int first = fixed;
    while (first < rows) {
        int used = fixedHeight + grid.RowHeight(first), end = first + 1;
        while (end < rows && used + grid.RowHeight(end) <= height)
            used += grid.RowHeight(end++);
        bands.push_back({first, end - first});
        first = end;
    }
    if (bands.empty()) bands.push_back({fixed, 0});
    return bands;
}

// The fixed columns (or rows), then those of the band with the repeated ones among them in
// their order.
std::vector<int> BandLines(int fixed, const clsBand& band, const std::vector<int>& repeated = {}) {
    std::vector<int> lines;
    for (int n = 0; n < fixed; ++n)
        lines.push_back(n);
    std::vector<int> shown = repeated;
    for (int n = band.first; n < band.first + band.count; ++n)
        shown.push_back(n);
    std::sort(shown.begin(), shown.end());
    lines.insert(lines.end(), shown.begin(), shown.end());
    return lines;
}

// The rectangle a band covers from topLeft, fixed rows and columns included; with a painter
// its cells are drawn for paper.
QRect BandExtent(cuiSheet& sheet, const QPoint& topLeft, const clsBand& columns,
                 const clsBand& rows, QPainter* painter, const std::vector<int>& repeated = {}) {
    cuiGrid& grid = sheet.Grid();
    const int fixedColumns = std::min(grid.FixedColumns(), sheet.Layout().Columns());
    const int fixedRows = std::min(grid.FixedRows(), sheet.Layout().Rows());
    const std::vector<int> columnList = BandLines(fixedColumns, columns, repeated);
    int right = topLeft.x(), y = topLeft.y();
    for (int row : BandLines(fixedRows, rows)) {
        const int height = grid.RowHeight(row);
        int x = topLeft.x();
        for (int column : columnList) {
            const int width = grid.ColumnWidth(column);
            if (painter && width > 0 && height > 0)
                sheet.PrintCell(*painter, column, row, QRect(x, y, width, height));
            x += width;
        }
        right = std::max(right, x);
        y += height;
    }
    return QRect(topLeft, QPoint(right - 1, y - 1));
}

// The sheet's title face, plain, as large as lets a whole line (descenders too) stand in the
// height the frame gives it, so that nothing of the text reaches the rules.
QFont FrameFont(cuiSheet& sheet, int height) {
    const auto& titleFont = sheet.Layout().GetStyle().titleFont;
    QFont font = titleFont ? cuiFont(*titleFont) : QApplication::font();
    font.setBold(false);
    font.setItalic(false);
    font.setUnderline(false);
    font.setStrikeOut(false);
    int pixels = std::max(1, height);
    font.setPixelSize(pixels);
    while (pixels > 1 && QFontMetrics(font).height() > height)
        font.setPixelSize(--pixels);
    return font;
}

QString PageText(int number, int count) {
    return QStringLiteral("%1 / %2").arg(number).arg(count);
}

} // namespace

cuiPrintLayout cuiStoredPrintLayout() {
    cmcSettingsBackend* settings = cmcPlatform::get().settings;
    const std::optional<int> stored =
        settings ? settings->readInt(SettingsScope::User, "Print", "Layout") : std::nullopt;
    if (stored == int(cuiPrintLayout::Landscape)) return cuiPrintLayout::Landscape;
    if (stored == int(cuiPrintLayout::Bands)) return cuiPrintLayout::Bands;
    return cuiPrintLayout::Fit;
}

void cuiStorePrintLayout(cuiPrintLayout layout) {
    if (cmcSettingsBackend* settings = cmcPlatform::get().settings)
        settings->writeInt(SettingsScope::User, "Print", "Layout", int(layout));
}

cuiPrintFrame cuiPrintFrame::FromCatalogue(cmcGTex& catalogue) {
    cuiPrintFrame frame;
    frame.program = catalogue.GetText("GI_Sys_AppTitleRev");
    frame.maker = catalogue.GetText("GI_Sys_Maker");
    frame.margins = catalogue.GetText("GI_Sys_Printer_Margins");
    const int points = std::atoi(catalogue.GetText("GI_Sys_Printer_FrameFont").c_str());
    if (points > 0) frame.framePoints = points;
    return frame;
}

QRect cuiPrintableRect(const QSize& page, int dpi, const std::string& margins) {
    int mm[4] = {0, 0, 0, 0};
    std::istringstream in(margins);
    std::string item;
    for (int& value : mm) {
        if (!std::getline(in, item, ',')) break;
        value = std::max(0, std::atoi(item.c_str()));
    }
    const auto pixels = [dpi](int millimetres) {
        return Round(millimetres * dpi * InchesPerMillimetre);
    };
    return QRect(QPoint(pixels(mm[0]), pixels(mm[1])),
                 QPoint(page.width() - pixels(mm[2]), page.height() - pixels(mm[3])));
}

cuiPrinter::cuiPrinter(const cuiSheetServices& services, cuiPrintFrame frame)
    : services_(services), frame_(std::move(frame)), page_(794, 1123) {}

cuiPrinter::~cuiPrinter() = default;

void cuiPrinter::SetPageSize(const QSize& page) {
    page_ = page;
}

QSize cuiPrinter::PageSize() const {
    return turned_ && page_.width() < page_.height() ? page_.transposed() : page_;
}

void cuiPrinter::TakePageSize(QPagedPaintDevice& device) {
    device.setPageMargins(QMarginsF(0, 0, 0, 0));
    const QRectF paper = device.pageLayout().fullRect(QPageLayout::Point);
    page_ =
        QSize(Round(paper.width() * Resolution / 72.0), Round(paper.height() * Resolution / 72.0));
}

QRect cuiPrinter::Printable() const {
    return cuiPrintableRect(PageSize(), Resolution, frame_.margins);
}

int cuiPrinter::FrameFontHeight() const {
    return Round(frame_.framePoints * Resolution / 72.0);
}

int cuiPrinter::BaseFontHeight() const {
    return std::max(1, Round(fontPoints_ * Resolution / 72.0));
}

QRect cuiPrinter::PageFrame(QPainter* painter, const QFont& font, const QString& title,
                            const QString& pageText) const {
    const QRect area = Printable();
    const int l = area.left(), y = area.top(), r = area.right(), b = area.bottom();
    const int h = FrameFontHeight();
    const int t = Round(h * 0.1 + 1);
    if (painter) {
        painter->save();
        painter->setFont(font);
        painter->setPen(Qt::black);
        const int wide = r - l;
        painter->drawText(QRect(l, y, wide, h), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip,
                          title);
        painter->drawText(QRect(l, y, wide - 1, h),
                          Qt::AlignRight | Qt::AlignTop | Qt::TextDontClip,
                          QString::fromStdString(frame_.program));
        painter->fillRect(QRect(l, y + h + t, wide, t), Qt::black);
        painter->fillRect(QRect(l, b - h - 2 * t, wide, t), Qt::black);
        painter->drawText(QRect(l, b - h - 1, wide, h + 1),
                          Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, pageText);
        painter->drawText(QRect(l, b - h - 1, wide - 1, h + 1),
                          Qt::AlignRight | Qt::AlignTop | Qt::TextDontClip,
                          QString::fromStdString(frame_.maker));
        painter->restore();
    }
    return QRect(QPoint(l, y + h + 6 * t), QPoint(r, b - h - 6 * t));
}

cuiSheet& cuiPrinter::SheetFor(const std::string& address, int fontHeight) {
    if (sheet_ && sheetAddress_ == address && sheetFont_ == fontHeight) return *sheet_;
    sheet_.reset();
    sheet_ = cuiCreateSheet(address, services_, nullptr);
    sheet_->SetPrinting(true);
    sheet_->SetFontHeight(fontHeight);
    sheet_->Open();
    sheetAddress_ = address;
    sheetFont_ = fontHeight;
    return *sheet_;
}

void cuiPrinter::Release() {
    sheet_.reset();
    sheetAddress_.clear();
}

// The font a sheet starts at: the printer font, scaled as its style asks; 0 for a sheet
// marked not printable.
int cuiPrinter::StartFont(const std::string& address) {
    Release(); // the document may have changed since the sheet was built
    const int font = BaseFontHeight();
    const cmcSheetLayout& layout = SheetFor(address, font).Layout();
    if (layout.GetStyle().noPrint) return 0;
    const int ratio = layout.GetStyle().printFontRatio;
    return ratio == 100 ? font : std::max(1, font * ratio / 100);
}

void cuiPrinter::ChooseOrientation(const std::vector<std::string>& addresses) {
    turned_ = layout_ == cuiPrintLayout::Landscape;
    if (layout_ != cuiPrintLayout::Fit || page_.width() > page_.height()) return;
    const int width = PageFrame(nullptr, QFont(), QString(), QString()).width();
    for (const std::string& address : addresses) {
        const int font = StartFont(address);
        if (font > 0 && FittedFont(address, font, width) == 0) {
            turned_ = true;
            break;
        }
    }
    Release();
}

int cuiPrinter::LayOut(const std::string& address, std::vector<cuiPrintPage>& pages) {
    int font = StartFont(address);
    if (font == 0) return 0;
    cuiSheet* sheet = &SheetFor(address, font);
    const QRect content = PageFrame(nullptr, QFont(), QString(), QString());
    std::vector<int> keys;
    if (layout_ != cuiPrintLayout::Bands) {
        if (const int fitted = FittedFont(address, font, content.width())) font = fitted;
        sheet = &SheetFor(address, font);
        keys = KeyColumns(*sheet);
    }
    // The bands are cut at the starting font; a font that fitting reached stays.
    const std::vector<clsBand> columnBands = ColumnBands(*sheet, content.width(), keys);
    const std::vector<clsBand> rowBands = RowBands(*sheet, content.height());
    const size_t before = pages.size();
    for (const clsBand& rows : rowBands)
        for (const clsBand& columns : columnBands) {
            const std::vector<int> repeated = KeysOutside(keys, columns.first, columns.count);
            for (int attempt = 0; attempt < FitAttempts; ++attempt) {
                const QRect extent =
                    BandExtent(*sheet, content.topLeft(), columns, rows, nullptr, repeated);
                if (extent.right() <= content.right() && extent.bottom() <= content.bottom()) break;
                const double ratio = std::min(double(content.height()) / extent.height(),
                                              double(content.width()) / extent.width());
                // Always smaller by a pixel at least, so that every attempt gains room.
                font = std::max(1, std::min(font - 1, static_cast<int>(font * ratio)));
                sheet = &SheetFor(address, font);
            }
            pages.push_back(
                {address, columns.first, rows.first, columns.count, rows.count, font, repeated});
        }
    return static_cast<int>(pages.size() - before);
}

// The font at which the whole width of the sheet fits the paper's, or 0 when that would be
// smaller than a readable one.
int cuiPrinter::FittedFont(const std::string& address, int font, int width) {
    const int readable = Round(ReadablePoints * Resolution / 72.0);
    for (int attempt = 0; attempt <= FitAttempts && font >= readable; ++attempt) {
        const int needed = SheetWidth(SheetFor(address, font));
        if (needed <= width) return font;
        font = std::min(font - 1, static_cast<int>(font * double(width) / needed));
    }
    return 0;
}

void cuiPrinter::DrawPage(QPainter& painter, const cuiPrintPage& page, int number, int count) {
    cuiSheet& sheet = SheetFor(page.address, page.fontHeight);
    const QFont font = FrameFont(sheet, FrameFontHeight());
    const QString title = sheet.TitleLabel()->text();
    const QRect content = PageFrame(&painter, font, title, PageText(number, count));
    BandExtent(sheet, content.topLeft(), {page.firstColumn, page.columns},
               {page.firstRow, page.rows}, &painter, page.repeated);
}

QString cuiPrinter::SheetTitle(const cuiPrintPage& page) {
    return SheetFor(page.address, page.fontHeight).TitleLabel()->text();
}

std::vector<cuiPrintPage> cuiLayOutSheets(cuiPrinter& printer,
                                          const std::vector<std::string>& addresses) {
    std::vector<cuiPrintPage> pages;
    printer.ChooseOrientation(addresses);
    for (const std::string& address : addresses)
        printer.LayOut(address, pages);
    return pages;
}

// ---- cuiPageWriter ----

cuiPageWriter::cuiPageWriter(cuiPrinter& printer, QPagedPaintDevice& device, int pageCount)
    : printer_(printer), device_(device), painter_(std::make_unique<QPainter>()),
      pageCount_(pageCount) {
    printer_.Release();
    if (printer_.Turned()) device_.setPageOrientation(QPageLayout::Landscape);
    if (!painter_->begin(&device_)) return;
    const double scale = double(device_.logicalDpiY()) / cuiPrinter::Resolution;
    painter_->scale(double(device_.logicalDpiX()) / cuiPrinter::Resolution, scale);
}

cuiPageWriter::~cuiPageWriter() {
    if (painter_->isActive()) painter_->end();
}

bool cuiPageWriter::IsOpen() const {
    return painter_->isActive();
}

void cuiPageWriter::Write(const cuiPrintPage& page) {
    if (!IsOpen()) return;
    if (written_ > 0) device_.newPage();
    ++written_;
    printer_.DrawPage(*painter_, page, written_, pageCount_);
}

bool cuiPageWriter::Finish() {
    if (!IsOpen()) return false;
    return painter_->end();
}
