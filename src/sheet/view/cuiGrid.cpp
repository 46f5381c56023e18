/*
 * Draws a grid whose columns and rows each have their own pixel size. The first fixedColumns_
 * columns and fixedRows_ rows always stay in place, and the rest scroll by whole items starting at
 * left_ and top_. The widget keeps only geometry and scroll state: it paints through the
 * cuiGridClient, passes keys and mouse actions to it, and gets cell texts for tooltips and focus
 * from the reader. The scroll bars count scrolled items, not pixels, and UpdateScrollBars keeps
 * them in step with left_ and top_. A scroll asked for before the viewport has a size is held and
 * applied at the next paint.
 */
#include "sheet/view/cuiGrid.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>

#include <algorithm>
#include <numeric>

namespace {

// Interval of the timer that scrolls one row per tick while a selection drag is above or below the
// rows.
constexpr int DragScrollMs = 50;

} // namespace

cuiGrid::cuiGrid(cuiGridClient& client, QWidget* parent)
    : QAbstractScrollArea(parent), client_(&client) {
    cuiGridAccessible::InstallFactory();
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_InputMethodEnabled);
    verticalScrollBar()->setSingleStep(1);
    horizontalScrollBar()->setSingleStep(1);
    dragScroll_.setInterval(DragScrollMs);
    connect(&dragScroll_, &QTimer::timeout, this, [this] { DragScrollTick(); });
}

void cuiGrid::SetSize(int columns, int rows) {
    // A new size resets every column to 64 and every row to 24 pixels.
    widths_.assign(static_cast<size_t>(std::max(columns, 0)), 64);
    heights_.assign(static_cast<size_t>(std::max(rows, 0)), 24);
    // The fixed counts are cut so at least one column and one row can scroll, and the scroll
    // position goes back to the first scrolled item. With 3 columns and 5 fixed, fixedColumns_
    // becomes 2.
    left_ = fixedColumns_ = std::min(fixedColumns_, std::max(columns - 1, 0));
    top_ = fixedRows_ = std::min(fixedRows_, std::max(rows - 1, 0));
    UpdateScrollBars();
    cuiAnnounceReset(this);
}

void cuiGrid::SetFixed(int columns, int rows) {
    // Clamped like SetSize; left_ and top_ are raised so they never point into the fixed area.
    fixedColumns_ = std::clamp(columns, 0, std::max(Columns() - 1, 0));
    fixedRows_ = std::clamp(rows, 0, std::max(Rows() - 1, 0));
    left_ = std::max(left_, fixedColumns_);
    top_ = std::max(top_, fixedRows_);
    UpdateScrollBars();
}

void cuiGrid::SetColumnWidth(int column, int width) {
    // at() throws std::out_of_range for a column outside the grid.
    int& stored = widths_.at(static_cast<size_t>(column));
    const bool shownBefore = stored > 0;
    stored = std::max(width, 0);
    // Only a column turning hidden (width 0) or shown changes which columns a reader's table has,
    // so only that resets it.
    if (shownBefore != (stored > 0)) cuiAnnounceReset(this);
    UpdateScrollBars();
    viewport()->update();
}

void cuiGrid::SetRowHeight(int row, int height) {
    heights_.at(static_cast<size_t>(row)) = std::max(height, 0);
    UpdateScrollBars();
    viewport()->update();
}

void cuiGrid::AppendRow(int height) {
    heights_.push_back(height);
    UpdateScrollBars();
    // The new row is appended at the end, so only its band needs repainting.
    UpdateRow(Rows() - 1);
    cuiAnnounceReset(this);
}

void cuiGrid::RemoveLastRow() {
    if (heights_.empty()) return;
    heights_.pop_back();
    // After the last row goes, top_ is pulled back so the view is not scrolled past the end.
    top_ = std::min(top_, std::max(LastTop(), fixedRows_));
    UpdateScrollBars();
    viewport()->update();
    cuiAnnounceReset(this);
}

void cuiGrid::SetScrollBarsShown(bool shown) {
    const Qt::ScrollBarPolicy policy = shown ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
    setHorizontalScrollBarPolicy(policy);
    setVerticalScrollBarPolicy(policy);
}

namespace {

// first and end must lie within sizes; end is one past the last item summed.
int Sum(const std::vector<int>& sizes, int first, int end) {
    return std::accumulate(sizes.begin() + first, sizes.begin() + end, 0);
}

// Where item n starts along one axis: fixed items count from the edge, the others from the
// first scrolled item on show (before it they lie off the view).
int Offset(const std::vector<int>& sizes, int fixed, int first, int n) {
    // Example with every size 20, one fixed item and first 4: item 5 starts at 20 + 20 = 40, and
    // item 2, scrolled off, at 20 − 40 = −20, outside the view.
    if (n < fixed) return Sum(sizes, 0, n);
    const int start = Sum(sizes, 0, fixed);
    return n >= first ? start + Sum(sizes, first, n) : start - Sum(sizes, n, first);
}

} // namespace

int cuiGrid::FixedWidth() const {
    return Sum(widths_, 0, fixedColumns_);
}

int cuiGrid::FixedHeight() const {
    return Sum(heights_, 0, fixedRows_);
}

int cuiGrid::TotalWidth() const {
    return Sum(widths_, 0, Columns());
}

int cuiGrid::TotalHeight() const {
    return Sum(heights_, 0, Rows());
}

int cuiGrid::ColumnLeft(int column) const {
    return Offset(widths_, fixedColumns_, left_, column);
}

int cuiGrid::RowTop(int row) const {
    return Offset(heights_, fixedRows_, top_, row);
}

QRect cuiGrid::CellRect(int column, int row) const {
    // An empty rectangle means the cell is outside the grid.
    if (column < 0 || row < 0 || column >= Columns() || row >= Rows()) return {};
    return QRect(ColumnLeft(column), RowTop(row), widths_[static_cast<size_t>(column)],
                 heights_[static_cast<size_t>(row)]);
}

bool cuiGrid::CellAt(const QPoint& point, int& column, int& row) const {
    column = row = -1;
    const int fixedWidth = FixedWidth();
    const int fixedHeight = FixedHeight();
    int x = 0;
    for (int c = 0; c < Columns(); ++c) {
        // Reaching the first scrolled column jumps to left_, skipping the columns scrolled off,
        // and starts again at the fixed width; with no fixed columns this happens at once.
        if (c == fixedColumns_) {
            x = fixedWidth;
            c = left_;
            if (c >= Columns()) break;
        }
        const int w = widths_[static_cast<size_t>(c)];
        if (point.x() >= x && point.x() < x + w) {
            column = c;
            break;
        }
        x += w;
    }
    int y = 0;
    // The row walk stops once y has passed the point.
    for (int r = 0; r < Rows() && y <= point.y(); ++r) {
        if (r == fixedRows_) {
            y = fixedHeight;
            r = top_;
            if (r >= Rows()) break;
        }
        const int h = heights_[static_cast<size_t>(r)];
        if (point.y() >= y && point.y() < y + h) {
            row = r;
            break;
        }
        y += h;
    }
    // A point beyond the last column or row leaves -1 and returns false.
    return column >= 0 && row >= 0;
}

int cuiGrid::ColumnEdgeAt(int x, bool& leftEdgeOfNext) const {
    leftEdgeOfNext = false;
    int best = -1;
    // Starting one past the reach means only edges within EdgeReach pixels count; on a tie, the
    // first column found is kept.
    int bestDistance = EdgeReach + 1;
    for (int c = 0; c < Columns(); ++c) {
        // Scrolled-off columns are skipped, and so are hidden ones, which have no edge of their
        // own.
        if (c >= fixedColumns_ && c < left_) continue;
        if (widths_[static_cast<size_t>(c)] == 0) continue;
        const int right = ColumnLeft(c) + widths_[static_cast<size_t>(c)];
        const int distance = std::abs(x - right);
        if (distance <= EdgeReach && distance < bestDistance) {
            best = c;
            bestDistance = distance;
            // True when the pointer is right of the edge, over the next column.
            leftEdgeOfNext = x > right;
        }
    }
    return best;
}

// The largest left_ that still ends with the last column fully shown. Example: viewport 250, fixed
// width 50, five columns with the last four 80 wide. The room is 200, and two columns fit (160)
// but not three (240), so the result is 3. If even the last column does not fit, the result is
// that last column.
int cuiGrid::LastLeft() const {
    const int room = viewport()->width() - FixedWidth();
    int used = 0;
    int c = Columns();
    while (c > fixedColumns_ && used + widths_[static_cast<size_t>(c - 1)] <= room)
        used += widths_[static_cast<size_t>(--c)];
    return std::max(std::min(c, Columns() - 1), fixedColumns_);
}

int cuiGrid::LastTop() const {
    const int room = viewport()->height() - FixedHeight();
    int used = 0;
    int r = Rows();
    while (r > fixedRows_ && used + heights_[static_cast<size_t>(r - 1)] <= room)
        used += heights_[static_cast<size_t>(--r)];
    return std::max(std::min(r, Rows() - 1), fixedRows_);
}

// Counts the rows from top_ that fit fully; at least 1, so the page step never becomes zero.
int cuiGrid::VisibleRowCount() const {
    const int room = viewport()->height() - FixedHeight();
    int used = 0, count = 0;
    for (int r = top_; r < Rows() && used + heights_[static_cast<size_t>(r)] <= room; ++r) {
        used += heights_[static_cast<size_t>(r)];
        ++count;
    }
    return std::max(count, 1);
}

void cuiGrid::UpdateScrollBars() {
    // setRange and setValue call scrollContentsBy; the flag keeps it from overwriting left_ and
    // top_ halfway through.
    updatingBars_ = true;
    const int lastLeft = LastLeft();
    const int lastTop = LastTop();
    left_ = std::clamp(left_, fixedColumns_, std::max(lastLeft, fixedColumns_));
    top_ = std::clamp(top_, fixedRows_, std::max(lastTop, fixedRows_));
    horizontalScrollBar()->setRange(0, lastLeft - fixedColumns_);
    // One page is the number of columns from lastLeft to the end.
    horizontalScrollBar()->setPageStep(std::max(1, Columns() - lastLeft));
    horizontalScrollBar()->setValue(left_ - fixedColumns_);
    verticalScrollBar()->setRange(0, lastTop - fixedRows_);
    verticalScrollBar()->setPageStep(std::max(1, VisibleRowCount()));
    verticalScrollBar()->setValue(top_ - fixedRows_);
    updatingBars_ = false;
}

bool cuiGrid::Sized() const {
    // A hidden or not yet laid out viewport has no room, so LastLeft and EnsureVisible would
    // compute with none.
    return isVisible() && viewport()->width() > 1 && viewport()->height() > 1;
}

void cuiGrid::ApplyPendingScroll() {
    if (!Sized()) return;
    const QPoint cell = pendingCell_;
    // The request is taken and cleared before it runs, so the next paint does not apply it again.
    pendingCell_ = QPoint(-1, -1);
    if (pendingTopLeft_) {
        pendingTopLeft_ = false;
        SetTopLeft(pendingCorner_.x(), pendingCorner_.y());
    }
    if (cell.x() >= 0) EnsureVisible(cell.x(), cell.y());
}

void cuiGrid::SetTopLeft(int left, int top) {
    // The corner is still applied now with the room at hand; the paint after sizing applies it
    // again and replaces any earlier pending cell.
    if (!Sized()) {
        pendingTopLeft_ = true;
        pendingCorner_ = QPoint(left, top);
        pendingCell_ = QPoint(-1, -1);
    }
    left_ = std::clamp(left, fixedColumns_, std::max(LastLeft(), fixedColumns_));
    top_ = std::clamp(top, fixedRows_, std::max(LastTop(), fixedRows_));
    UpdateScrollBars();
    viewport()->update();
}

void cuiGrid::EnsureVisible(int column, int row) {
    if (!Sized()) {
        pendingCell_ = QPoint(column, row);
        return;
    }
    int left = left_, top = top_;
    // Fixed columns and rows need no scrolling, so only scrolled ones move the view.
    if (column >= fixedColumns_ && column < Columns()) {
        if (column < left) left = column;
        const int room = viewport()->width() - FixedWidth();
        // Scroll right until the column's right edge fits (or it is the first on show).
        int right = 0;
        for (int c = left; c <= column; ++c)
            right += widths_[static_cast<size_t>(c)];
        // Example: room 200, left 1, column 4, all widths 80. right is 320, and dropping columns 1
        // and 2 leaves 160, so left becomes 3. The test left < column keeps a column wider than
        // the room as the first one shown.
        while (left < column && right > room)
            right -= widths_[static_cast<size_t>(left++)];
    }
    if (row >= fixedRows_ && row < Rows()) {
        if (row < top) top = row;
        const int room = viewport()->height() - FixedHeight();
        int bottom = 0;
        for (int r = top; r <= row; ++r)
            bottom += heights_[static_cast<size_t>(r)];
        while (top < row && bottom > room)
            bottom -= heights_[static_cast<size_t>(top++)];
    }
    // Only a real change goes through SetTopLeft and a repaint.
    if (left != left_ || top != top_) SetTopLeft(left, top);
}

void cuiGrid::UpdateCell(int column, int row) {
    const QRect rect = CellRect(column, row);
    if (!rect.isEmpty()) viewport()->update(rect);
}

void cuiGrid::UpdateRow(int row) {
    // The row's top and height come from its cell in column 0; the whole viewport width is
    // repainted.
    const QRect rect = CellRect(0, row);
    if (rect.height() > 0) viewport()->update(0, rect.top(), viewport()->width(), rect.height());
}

void cuiGrid::UpdateAll() {
    viewport()->update();
}

void cuiGrid::paintEvent(QPaintEvent* event) {
    // While a scroll is pending, this paint is dropped and the pending scroll applied in its
    // place.
    if (pendingTopLeft_ || pendingCell_.x() >= 0) {
        ApplyPendingScroll(); // asks for another painting of the scrolled view
        return;
    }
    // What the cursor's cell shows may have changed since a reader last heard it.
    cuiAnnounceChange(this);
    QPainter painter(viewport());
    if (!client_) return;
    const QRect area = event->rect();
    // The cells keep their colours in a disabled window (a clone holds it), and so does the
    // area around them.
    painter.fillRect(area, palette().color(QPalette::Active, QPalette::Base));
    const int width = viewport()->width();
    const int height = viewport()->height();
    std::vector<int> columns;
    // The columns drawn: the fixed ones, then those from left_ onward.
    for (int c = 0; c < Columns(); ++c)
        if (c < fixedColumns_ || c >= left_) columns.push_back(c);
    std::vector<int> xs(columns.size());
    // Example: one fixed column 40 wide and left_ 3 give columns 0, 3, 4 at x 0, 40 and 40 plus
    // the width of column 3.
    for (size_t i = 0; i < columns.size(); ++i)
        xs[i] = i == 0 ? ColumnLeft(columns[0])
                       : (columns[i] == left_ ? FixedWidth()
                                              : xs[i - 1] + widths_[size_t(columns[i - 1])]);
    int y = 0;
    // Rows follow the same jump from the fixed rows to top_ as CellAt, and stop below the
    // viewport.
    for (int r = 0; r < Rows() && y < height; ++r) {
        if (r == fixedRows_) {
            y = FixedHeight();
            r = top_;
            if (r >= Rows()) break;
        }
        const int h = heights_[static_cast<size_t>(r)];
        // Rows of height 0, or outside the area to repaint, are skipped but still move y on.
        if (h > 0 && y + h > area.top() && y <= area.bottom()) {
            for (size_t i = 0; i < columns.size(); ++i) {
                const int w = widths_[static_cast<size_t>(columns[i])];
                if (w == 0 || xs[i] >= width) continue;
                const QRect cell(xs[i], y, w, h);
                if (cell.intersects(area)) client_->PaintCell(painter, columns[i], r, cell);
            }
        }
        y += h;
    }
}

void cuiGrid::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // The ranges depend on the viewport's size, so a resize changes them and may clamp left_ and
    // top_.
    UpdateScrollBars();
}

bool cuiGrid::event(QEvent* event) {
    // F1 stays with the grid (the cell's help) rather than the window's Help > Contents.
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Accepting the override makes Qt deliver F1 to this widget as a key press instead of
        // firing the shortcut.
        if (key->key() == Qt::Key_F1 && key->modifiers() == Qt::NoModifier) {
            event->accept();
            return true;
        }
    }
    return QAbstractScrollArea::event(event);
}

// A marked cell explains its mark in a tooltip.
bool cuiGrid::viewportEvent(QEvent* event) {
    // Handled here even when the text is empty, so the base class shows no tooltip of its own.
    if (event->type() == QEvent::ToolTip && reader_) {
        const auto* help = static_cast<QHelpEvent*>(event);
        int column = 0, row = 0;
        const QString text =
            CellAt(help->pos(), column, row) ? reader_->CellDescription(column, row) : QString();
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text, viewport(), CellRect(column, row));
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

void cuiGrid::keyPressEvent(QKeyEvent* event) {
    // Tab moves between cells; Ctrl+Tab leaves the sheet for the next control, as in other
    // widgets that keep Tab for themselves.
    const bool tab = event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab;
    if (tab && (event->modifiers() & Qt::ControlModifier)) {
        const bool back =
            event->key() == Qt::Key_Backtab || (event->modifiers() & Qt::ShiftModifier);
        QAbstractScrollArea::focusNextPrevChild(!back);
        return;
    }
    // All other keys go to the client; the base class's arrow-key scrolling is never reached.
    if (client_) client_->GridKeyPress(event);
}

void cuiGrid::mousePressEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    int column = -1, row = -1;
    CellAt(point, column, row);
    // Sizing starts only with the left button on the heading rows near a column edge, and such a
    // press is not passed to the client.
    if (columnSizing_ && event->button() == Qt::LeftButton && point.y() < FixedHeight()) {
        bool next = false;
        const int edge = ColumnEdgeAt(point.x(), next);
        if (edge >= 0) {
            sizingColumn_ = edge;
            sizingStartX_ = point.x();
            sizingStartWidth_ = widths_[static_cast<size_t>(edge)];
            return;
        }
    }
    if (client_) client_->GridMousePress(event, column, row);
}

void cuiGrid::mouseMoveEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    if (sizingColumn_ >= 0) {
        // The width follows the pointer from where the drag began; SetColumnWidth keeps it at 0 or
        // more.
        SetColumnWidth(sizingColumn_, sizingStartWidth_ + point.x() - sizingStartX_);
        return;
    }
    bool next = false;
    const bool onEdge =
        columnSizing_ && point.y() < FixedHeight() && ColumnEdgeAt(point.x(), next) >= 0;
    viewport()->setCursor(onEdge ? Qt::SplitHCursor : Qt::ArrowCursor);
    FollowDrag(point, event->buttons(), event->modifiers());
    if (dragDirection_ != 0) return; // the timer moves the selection
    int column = -1, row = -1;
    CellAt(point, column, row);
    if (client_) client_->GridMouseMove(event, column, row);
}

void cuiGrid::FollowDrag(const QPoint& point, Qt::MouseButtons buttons,
                         Qt::KeyboardModifiers modifiers) {
    dragPoint_ = point;
    dragModifiers_ = modifiers;
    const bool held = buttons & Qt::LeftButton;
    const int top = FixedHeight(), bottom = viewport()->height();
    // -1 above the scrolled rows, +1 below the viewport, 0 inside them, without the left button,
    // or while a column is being sized.
    dragDirection_ = !held || sizingColumn_ >= 0 ? 0
                     : point.y() < top           ? -1
                     : point.y() >= bottom       ? 1
                                                 : 0;
    if (dragDirection_ == 0)
        dragScroll_.stop();
    else if (!dragScroll_.isActive())
        dragScroll_.start();
}

void cuiGrid::DragScrollTick() {
    if (!client_ || dragDirection_ == 0) {
        dragScroll_.stop();
        dragDirection_ = 0;
        return;
    }
    // One row per tick; SetTopLeft clamps at either end.
    SetTopLeft(left_, top_ + dragDirection_);
    // The row at the edge the pointer left by, in the column under it.
    const int y = dragDirection_ < 0 ? FixedHeight() + 1 : viewport()->height() - 2;
    // x is kept inside the viewport so a pointer beside the grid still finds a column.
    const QPoint edge(std::clamp(dragPoint_.x(), 0, viewport()->width() - 1), y);
    int column = -1, row = -1;
    CellAt(edge, column, row);
    if (row < 0) return;
    // A made-up move with the left button held, so the client extends the selection as in a real
    // drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(edge), viewport()->mapToGlobal(QPointF(edge)),
                     Qt::NoButton, Qt::LeftButton, dragModifiers_);
    client_->GridMouseMove(&move, column, row);
}

void cuiGrid::mouseReleaseEvent(QMouseEvent* event) {
    dragScroll_.stop();
    dragDirection_ = 0;
    // The end of a sizing drag is reported once as a resize, not as a release to the client.
    if (sizingColumn_ >= 0) {
        const int column = sizingColumn_;
        sizingColumn_ = -1;
        if (client_) client_->GridColumnResized(column);
        return;
    }
    int column = -1, row = -1;
    CellAt(event->position().toPoint(), column, row);
    if (client_) client_->GridMouseRelease(event, column, row);
}

void cuiGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    int column = -1, row = -1;
    CellAt(event->position().toPoint(), column, row);
    if (client_) client_->GridDoubleClick(event, column, row);
}

void cuiGrid::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    if (client_) client_->GridFocusChanged(true);
    int column = 0, row = 0;
    // Gaining focus announces the current cell, if the reader has one.
    if (reader_ && reader_->CurrentCell(column, row)) cuiAnnounceFocus(this, column, row);
}

void cuiGrid::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    if (client_) client_->GridFocusChanged(false);
}

void cuiGrid::scrollContentsBy(int, int) {
    // Changes that UpdateScrollBars makes itself are ignored; others map the bar value to the
    // first scrolled item.
    if (updatingBars_) return;
    left_ = fixedColumns_ + horizontalScrollBar()->value();
    top_ = fixedRows_ + verticalScrollBar()->value();
    viewport()->update();
}
