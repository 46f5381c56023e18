/*
 * Gives cuiGrid an accessible face. A factory makes a cuiGridAccessible for each grid. It shows
 * the grid as a table, or as a list when the reader says so, and its children are
 * clsCellAccessible objects made on demand and kept by grid position in cells_ under registered
 * ids. Table indexes count the scrolled rows and the columns TableColumns keeps; list indexes
 * count the shown, selectable cells. A global update handler turns the grid's own focus events
 * into focus on the current cell. The cuiAnnounce functions at the end raise events only while
 * something listens, and re-announce the current cell only when its spoken form differs from what
 * NotePresented last recorded.
 */
#include "sheet/view/cuiGridAccessible.h"

#include "sheet/view/cuiAnnounce.h"
#include "sheet/view/cuiGrid.h"

#include <QPointer>

namespace {

// One cell of the table, or one item of a pick list, by its grid position; or a heading of
// the table: a column's heading (row HeadingRow) or a row's number (column HeadingColumn),
// which is also the table's first column, so that a row read whole starts with its number.
class clsCellAccessible : public QAccessibleInterface,
                          public QAccessibleTableCellInterface,
                          public QAccessibleTextInterface {
  public:
    // The QPointer turns null when the grid is deleted, which the checks below rely on.
    clsCellAccessible(cuiGrid* grid, int column, int row)
        : grid_(grid), column_(column), row_(row) {}

    bool isValid() const override {
        // Valid only while the grid lives, the position is not past its end, and the grid still
        // has a table interface.
        return !grid_.isNull() && row_ < grid_->Rows() && column_ < grid_->Columns() && Table();
    }
    // The cell has no QObject of its own; events reach it as a child of the grid.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return Table() ? Table()->window() : nullptr; }
    QAccessibleInterface* parent() const override { return Table(); }
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    void setText(QAccessible::Text, const QString&) override {}

    QAccessible::Role role() const override {
        if (ColumnHeading()) return QAccessible::ColumnHeader;
        if (RowHeading()) return QAccessible::RowHeader;
        return List() ? QAccessible::ListItem : QAccessible::Cell;
    }
    // A cell is named by what it shows, as the toolkit's own tables do: a reader takes the
    // column's heading from the heading cells and speaks it when the column changes.
    QString text(QAccessible::Text t) const override {
        cuiGridReader* reader = Reader();
        if (!reader) return {};
        switch (t) {
        case QAccessible::Name:
            return Shown();
        case QAccessible::Value:
            // List items and headings have no value; a table cell's value is the text it shows.
            return List() || Heading() ? QString() : Shown();
        case QAccessible::Description:
            return Heading() ? QString() : reader->CellDescription(column_, row_);
        default:
            return {};
        }
    }
    QAccessible::State state() const override {
        if (!Reader() || !Table()) return {};
        if (!Heading()) return Table()->CellStateOf(column_, row_);
        QAccessible::State state;
        state.readOnly = true;
        // rect() reads negative positions as 0, and a heading counts as hidden when that rectangle
        // is empty.
        state.invisible = state.offscreen = rect().isEmpty();
        return state;
    }
    QRect rect() const override {
        if (grid_.isNull()) return {};
        const QRect local = grid_->CellRect(std::max(column_, 0), std::max(row_, 0));
        if (local.isEmpty()) return {};
        return QRect(grid_->viewport()->mapToGlobal(local.topLeft()), local.size());
    }
    void* interface_cast(QAccessible::InterfaceType t) override {
        // Column headings and list items do not offer the table-cell interface.
        if (t == QAccessible::TableCellInterface && !List() && !ColumnHeading())
            return static_cast<QAccessibleTableCellInterface*>(this);
        if (t == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        return nullptr;
    }

    // QAccessibleTableCellInterface
    int columnIndex() const override {
        const QList<int> columns = Table() ? Table()->TableColumns() : QList<int>();
        return int(columns.indexOf(column_));
    }
    // Counts from the first scrolled row, like the table's rows.
    int rowIndex() const override { return grid_.isNull() ? -1 : row_ - grid_->FixedRows(); }
    int columnExtent() const override { return 1; }
    // A cell spanning rows reports itself plus the rows below it; CellInterface has already moved
    // it to its first row.
    int rowExtent() const override {
        int above = 0, below = 0;
        if (cuiGridReader* reader = Reader(); reader && !Heading())
            reader->CellBlock(column_, row_, above, below);
        return 1 + below;
    }
    bool isSelected() const override { return state().selected; }
    QList<QAccessibleInterface*> columnHeaderCells() const override {
        cuiGridAccessible* table = Table();
        if (!table || Heading() || !table->HasColumnHeadings()) return {};
        return {table->CellInterface(column_, cuiGridAccessible::HeadingRow)};
    }
    QList<QAccessibleInterface*> rowHeaderCells() const override {
        cuiGridAccessible* table = Table();
        if (!table || Heading() || !table->HasRowHeadings()) return {};
        return {table->CellInterface(cuiGridAccessible::HeadingColumn, row_)};
    }
    QAccessibleInterface* table() const override { return Table(); }

    // QAccessibleTextInterface: the text the cell shows, read-only.
    QString text(int startOffset, int endOffset) const override {
        // mid cuts offsets past the end, so any range gives a substring.
        return Shown().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return int(Shown().size()); }
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    void selection(int, int* startOffset, int* endOffset) const override {
        *startOffset = *endOffset = 0;
    }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    QRect characterRect(int) const override { return rect(); }
    int offsetAtPoint(const QPoint&) const override { return 0; }
    void scrollToSubstring(int, int) override {}
    // The whole text is one run with no attributes.
    QString attributes(int, int* startOffset, int* endOffset) const override {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }

  private:
    bool ColumnHeading() const { return row_ == cuiGridAccessible::HeadingRow; }
    bool RowHeading() const { return column_ == cuiGridAccessible::HeadingColumn; }
    bool Heading() const { return ColumnHeading() || RowHeading(); }
    QString Shown() const {
        cuiGridReader* reader = Reader();
        if (!reader) return {};
        // A column heading's name is the table's description of its column index.
        if (ColumnHeading()) return Table()->columnDescription(columnIndex());
        if (RowHeading()) return reader->RowHeading(row_);
        return reader->CellText(column_, row_);
    }
    cuiGridAccessible* Table() const {
        if (grid_.isNull()) return nullptr;
        // The grid's table interface is looked up anew on each call rather than kept.
        return dynamic_cast<cuiGridAccessible*>(QAccessible::queryAccessibleInterface(grid_));
    }
    // None once the grid or the cell is gone (the grid shrank since the cell was asked for).
    cuiGridReader* Reader() const {
        if (grid_.isNull() || row_ >= grid_->Rows() || column_ >= grid_->Columns()) return nullptr;
        return grid_->Reader();
    }
    bool List() const {
        cuiGridReader* reader = Reader();
        return reader && reader->GridIsList();
    }

    QPointer<cuiGrid> grid_;
    int column_;
    int row_;
};

QAccessibleInterface* GridFactory(const QString&, QObject* object) {
    // Only cuiGrid objects get this interface; others get null, which leaves them to other
    // factories.
    if (auto* grid = dynamic_cast<cuiGrid*>(object)) return new cuiGridAccessible(grid);
    return nullptr;
}

// The grid's interface while assistive technology (or a witness) listens; null otherwise.
cuiGridAccessible* Listening(cuiGrid* grid) {
    // Without a listener no interface is looked up, so no announcement costs anything.
    if (!grid || !cuiAnnounceListened()) return nullptr;
    return dynamic_cast<cuiGridAccessible*>(QAccessible::queryAccessibleInterface(grid));
}

// The focus event of a grid that gets the keyboard focus, made the focus event of its
// current cell, as a reader expects of a table: otherwise it speaks the whole table's name
// and size each time the focus comes back from the editor or a pick list.
void FocusOnCell(QAccessibleEvent* event);

void Forward(QAccessibleEvent* event) {
    // The handler is removed for the call so updateAccessibility takes its default path instead of
    // coming back here, then it is put back.
    QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(FocusOnCell);
}

void FocusOnCell(QAccessibleEvent* event) {
    // Only focus events on the grid itself (no child) are rewritten, not those already on a cell.
    auto* grid = event->type() == QAccessible::Focus && event->child() < 0
                     ? dynamic_cast<cuiGrid*>(event->object())
                     : nullptr;
    auto* table =
        grid ? dynamic_cast<cuiGridAccessible*>(QAccessible::queryAccessibleInterface(grid))
             : nullptr;
    const int index = table ? table->CurrentIndex() : -1;
    // Anything else, or a grid with no current cell in the table, passes on unchanged.
    if (index < 0) return Forward(event);
    QAccessibleEvent cell(grid, QAccessible::Focus);
    cell.setChild(index);
    // Recorded as presented so the next paint does not announce the same cell again.
    table->NotePresented();
    Forward(&cell);
}

} // namespace

cuiGridAccessible::cuiGridAccessible(cuiGrid* grid) : QAccessibleWidget(grid, QAccessible::Table) {}

cuiGridAccessible::~cuiGridAccessible() {
    ForgetCells();
}

void cuiGridAccessible::InstallFactory() {
    // The static runs the installation once per process, whichever grid comes first.
    static const bool installed = [] {
        QAccessible::installFactory(GridFactory);
        QAccessible::installUpdateHandler(FocusOnCell);
        return true;
    }();
    (void)installed;
}

cuiGrid* cuiGridAccessible::Grid() const {
    return static_cast<cuiGrid*>(widget());
}

cuiGridReader* cuiGridAccessible::Reader() const {
    return Grid()->Reader();
}

QAccessible::Role cuiGridAccessible::role() const {
    cuiGridReader* reader = Reader();
    return reader && reader->GridIsList() ? QAccessible::List : QAccessible::Table;
}

QString cuiGridAccessible::text(QAccessible::Text t) const {
    cuiGridReader* reader = Reader();
    if (t == QAccessible::Name && reader) {
        const QString name = reader->GridName();
        if (!name.isEmpty()) return name;
    }
    return QAccessibleWidget::text(t);
}

void* cuiGridAccessible::interface_cast(QAccessible::InterfaceType t) {
    // The table interface is offered only in the table role, not to a list.
    if (t == QAccessible::TableInterface && role() == QAccessible::Table)
        return static_cast<QAccessibleTableInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
}

bool cuiGridAccessible::HasColumnHeadings() const {
    return Grid()->FixedRows() > 0 && role() == QAccessible::Table;
}

bool cuiGridAccessible::HasRowHeadings() const {
    return Grid()->FixedColumns() > 0 && role() == QAccessible::Table;
}

QList<int> cuiGridAccessible::TableColumns() const {
    QList<int> columns;
    cuiGrid* grid = Grid();
    cuiGridReader* reader = Reader();
    if (!reader) return columns;
    if (HasRowHeadings()) columns.append(HeadingColumn);
    // When there are heading rows, columns with an empty heading are left out; hidden columns
    // always are, and fixed columns count only as the row-number column.
    const bool headed = grid->FixedRows() > 0;
    for (int column = grid->FixedColumns(); column < grid->Columns(); ++column) {
        if (grid->ColumnWidth(column) == 0) continue;
        if (headed && reader->ColumnHeading(column).isEmpty()) continue;
        columns.append(column);
    }
    return columns;
}

QList<QPoint> cuiGridAccessible::ListItems() const {
    QList<QPoint> items;
    cuiGrid* grid = Grid();
    cuiGridReader* reader = Reader();
    if (!reader) return items;
    // List items run row by row over the shown, selectable cells, fixed ones included.
    for (int row = 0; row < grid->Rows(); ++row)
        for (int column = 0; column < grid->Columns(); ++column)
            if (grid->ColumnWidth(column) > 0 &&
                (reader->CellState(column, row) & gridCell::Selectable))
                items.append(QPoint(column, row));
    return items;
}

int cuiGridAccessible::rowCount() const {
    return std::max(Grid()->Rows() - Grid()->FixedRows(), 0);
}

int cuiGridAccessible::columnCount() const {
    return int(TableColumns().size());
}

int cuiGridAccessible::childCount() const {
    if (role() == QAccessible::List) return int(ListItems().size());
    return rowCount() * columnCount();
}

QAccessibleInterface* cuiGridAccessible::child(int index) const {
    if (index < 0) return nullptr;
    if (role() == QAccessible::List) {
        const QList<QPoint> items = ListItems();
        if (index >= items.size()) return nullptr;
        return CellInterface(items[index].x(), items[index].y());
    }
    const int columns = columnCount();
    if (columns == 0) return nullptr;
    // Children run row by row: index 7 with 3 columns is row 2, column 1.
    return cellAt(index / columns, index % columns);
}

QAccessibleInterface* cuiGridAccessible::cellAt(int row, int column) const {
    const QList<int> columns = TableColumns();
    if (row < 0 || row >= rowCount() || column < 0 || column >= columns.size()) return nullptr;
    // The table column maps to a grid column through TableColumns, and the row is offset by the
    // fixed rows.
    return CellInterface(columns[column], row + Grid()->FixedRows());
}

int cuiGridAccessible::IndexOf(int gridColumn, int gridRow) const {
    if (role() == QAccessible::List) return int(ListItems().indexOf(QPoint(gridColumn, gridRow)));
    const int column = int(TableColumns().indexOf(gridColumn));
    const int row = gridRow - Grid()->FixedRows();
    if (column < 0 || row < 0 || row >= rowCount()) return -1;
    return row * columnCount() + column;
}

int cuiGridAccessible::indexOfChild(const QAccessibleInterface* child) const {
    // Only cells made by CellInterface are found; any other child gives -1.
    for (const auto& [position, id] : cells_)
        if (QAccessible::accessibleInterface(id) == child)
            return IndexOf(position.first, position.second);
    return -1;
}

QAccessibleInterface* cuiGridAccessible::focusChild() const {
    int column = 0, row = 0;
    cuiGridReader* reader = Reader();
    // There is no focus child unless the grid holds the keyboard focus and its current cell is in
    // the table.
    if (!reader || !Grid()->hasFocus() || !reader->CurrentCell(column, row)) return nullptr;
    return IndexOf(column, row) < 0 ? nullptr : CellInterface(column, row);
}

QString cuiGridAccessible::columnDescription(int column) const {
    const QList<int> columns = TableColumns();
    if (column < 0 || column >= columns.size() || !Reader()) return {};
    // The row-number column is named by NumberHeading.
    if (columns[column] == HeadingColumn) return Reader()->NumberHeading();
    return Reader()->ColumnHeading(columns[column]);
}

QString cuiGridAccessible::rowDescription(int row) const {
    if (row < 0 || row >= rowCount() || !Reader()) return {};
    return Reader()->RowHeading(row + Grid()->FixedRows());
}

QList<QAccessibleInterface*> cuiGridAccessible::selectedCells() const {
    QList<QAccessibleInterface*> cells;
    if (!Reader()) return cells;
    const QRect selected = Reader()->SelectedCells();
    // Walks the selection rectangle, but only over the columns the table keeps.
    for (int row = selected.top(); row <= selected.bottom(); ++row)
        for (int column : TableColumns())
            if (selected.contains(column, row)) cells.append(CellInterface(column, row));
    return cells;
}

int cuiGridAccessible::selectedCellCount() const {
    return int(selectedCells().size());
}

QList<int> cuiGridAccessible::selectedRows() const {
    QList<int> rows;
    if (!Reader()) return rows;
    const QRect selected = Reader()->SelectedCells();
    // Every row the selection rectangle touches counts as selected, whether or not the rectangle
    // spans each column.
    for (int row = selected.top(); row <= selected.bottom(); ++row)
        rows.append(row - Grid()->FixedRows());
    return rows;
}

bool cuiGridAccessible::isRowSelected(int row) const {
    return selectedRows().contains(row);
}

QAccessible::State cuiGridAccessible::CellStateOf(int gridColumn, int gridRow) const {
    QAccessible::State state;
    cuiGridReader* reader = Reader();
    if (!reader) return state;
    const unsigned flags = reader->CellState(gridColumn, gridRow);
    const bool selectable = flags & gridCell::Selectable;
    state.focusable = selectable;
    state.selectable = selectable;
    // A cell that cannot be selected is read-only; the Greyed flag alone makes it disabled.
    state.readOnly = !selectable;
    state.disabled = (flags & gridCell::Greyed) != 0;
    int column = 0, row = 0;
    // The current cell is active, and focused only while the grid holds the focus.
    if (reader->CurrentCell(column, row) && column == gridColumn && row == gridRow) {
        state.active = true;
        state.focused = Grid()->hasFocus();
    }
    state.selected = reader->SelectedCells().contains(gridColumn, gridRow);
    const QRect cell = Grid()->CellRect(gridColumn, gridRow);
    // Only a zero-sized cell is invisible; a cell scrolled out of view still has a rectangle,
    // outside the viewport.
    state.invisible = cell.isEmpty();
    state.offscreen = cell.isEmpty();
    return state;
}

QAccessibleInterface* cuiGridAccessible::CellInterface(int gridColumn, int gridRow) const {
    // A cell that spans rows is one cell, known by its first row.
    int above = 0, below = 0;
    cuiGridReader* reader = Reader();
    if (reader && gridColumn != HeadingColumn && gridRow != HeadingRow)
        reader->CellBlock(gridColumn, gridRow, above, below);
    // Example: row 7 with two rows of its block above gives the key row 5.
    gridRow -= above;
    const std::pair<int, int> key{gridColumn, gridRow};
    auto found = cells_.find(key);
    if (found != cells_.end()) {
        // The stored id can outlive its interface; a stale entry is dropped and the cell is built
        // again.
        if (QAccessibleInterface* cell = QAccessible::accessibleInterface(found->second))
            return cell;
        cells_.erase(found);
    }
    auto* cell = new clsCellAccessible(Grid(), gridColumn, gridRow);
    // Registering gives the id under which the interface is stored and later deleted.
    cells_[key] = QAccessible::registerAccessibleInterface(cell);
    return cell;
}

void cuiGridAccessible::ForgetCell(int gridColumn, int gridRow) {
    auto found = cells_.find({gridColumn, gridRow});
    if (found == cells_.end()) return;
    // A new object is built at the next request, which a reader takes for another object.
    QAccessible::deleteAccessibleInterface(found->second);
    cells_.erase(found);
}

int cuiGridAccessible::CurrentIndex() const {
    int column = 0, row = 0;
    cuiGridReader* reader = Reader();
    if (!reader || !reader->CurrentCell(column, row)) return -1;
    return IndexOf(column, row);
}

QString cuiGridAccessible::CurrentSpoken() const {
    int column = 0, row = 0;
    cuiGridReader* reader = Reader();
    if (!reader || !reader->CurrentCell(column, row)) return {};
    // Column, row, text and description together, so a change in any of them differs from
    // presented_.
    return QStringLiteral("%1,%2:%3\n%4")
        .arg(column)
        .arg(row)
        .arg(reader->CellText(column, row), reader->CellDescription(column, row));
}

void cuiGridAccessible::NotePresented() {
    presented_ = CurrentSpoken();
}

void cuiGridAccessible::ForgetCells() {
    for (const auto& entry : cells_)
        QAccessible::deleteAccessibleInterface(entry.second);
    cells_.clear();
}

void cuiGridAccessible::modelChange(QAccessibleTableModelChangeEvent*) {
    // Any table change may move indexes, so every cached cell is dropped and built again when
    // asked for.
    ForgetCells();
}

void cuiAnnounceFocus(cuiGrid* grid, int column, int row) {
    cuiGridAccessible* table = Listening(grid);
    // Raised only while the grid holds focus and the cell lies in the table or list.
    if (!table || !grid->hasFocus()) return;
    const int index = table->IndexOf(column, row);
    if (index < 0) return;
    QAccessibleEvent event(grid, QAccessible::Focus);
    event.setChild(index);
    table->NotePresented();
    cuiAnnounce(event);
}

void cuiAnnounceChange(cuiGrid* grid) {
    cuiGridAccessible* table = Listening(grid);
    if (!table || !grid->hasFocus() || table->CurrentIndex() < 0) return;
    // Nothing has changed since the cell was last spoken, so nothing is said.
    if (table->CurrentSpoken() == table->Presented()) return;
    // A reader speaks a focus event only for another object than the one it is on: the
    // cell is given anew, and its new value and mark are spoken as the focus comes to it.
    int column = 0, row = 0;
    table->Reader()->CurrentCell(column, row);
    table->ForgetCell(column, row);
    cuiAnnounceFocus(grid, column, row);
    // The mark is also said as a message, apart from the focus event.
    cuiAnnounceMessage(table->Reader()->CellDescription(column, row));
}

void cuiAnnounceValue(cuiGrid* grid, int column, int row) {
    cuiGridAccessible* table = Listening(grid);
    if (!table || table->IndexOf(column, row) < 0) return;
    QAccessibleInterface* cell = table->CellInterface(column, row);
    // The event carries the cell's Value text, which is empty for list items.
    QAccessibleValueChangeEvent event(cell, cell->text(QAccessible::Value));
    cuiAnnounce(event);
}

void cuiAnnounceDescription(cuiGrid* grid, int column, int row) {
    cuiGridAccessible* table = Listening(grid);
    if (!table || table->IndexOf(column, row) < 0) return;
    QAccessibleEvent event(table->CellInterface(column, row), QAccessible::DescriptionChanged);
    cuiAnnounce(event);
}

void cuiAnnounceSelection(cuiGrid* grid) {
    if (!Listening(grid)) return;
    // Raised on the grid itself, not on each cell.
    QAccessibleEvent event(grid, QAccessible::SelectionWithin);
    cuiAnnounce(event);
}

void cuiAnnounceReset(cuiGrid* grid) {
    cuiGridAccessible* table = Listening(grid);
    if (!table) return;
    QAccessibleTableModelChangeEvent event(grid, QAccessibleTableModelChangeEvent::ModelReset);
    // The cache is emptied first, so later lookups build cells for the new layout; then the event
    // goes out.
    table->modelChange(&event);
    cuiAnnounce(event);
}
