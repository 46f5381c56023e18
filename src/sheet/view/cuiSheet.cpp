/*
 * A Qt widget that shows a sheet of cells built from a named layout in the catalogue, with an
 * optional title bar over a grid panel; each bound cell's text, state, marks and actions come from
 * the installed cell logic, reached through a capsule that FillCapsule fills. clsLayout builds the
 * rows and routes its style, directive and row handlers through the sheet's own methods. Open and
 * Rebuild run BuildContent, which sizes cells, fits wrapped columns and loads stored widths, then
 * place the cursor. Keys, mouse clicks and the inline editor move the cursor through MoveTo,
 * MoveCursor or MoveFar, and act through RunOnCurrent. That shared cursor, anchor and marked-cell
 * state drives painting, status text and the popup menu.
 */
#include "sheet/view/cuiSheet.h"

#include "catalogue/cmcGTex.h"
#include "events/cmcEvMan.h"
#include "events/cmcEvents.h"
#include "model/cmcFCache.h"
#include "model/indCellLogic.h"
#include "platform/cmcPlatform.h"
#include "settings/indEnviron.h"
#include "sheet/view/cuiCellEditor.h"
#include "sheet/view/cuiKeys.h"
#include "sheet/view/cuiMenu.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Width of the title frame's sunken line and of the title box margins; it is also counted into the
// title bar's fixed height.
constexpr int TitleBevel = 2;
// Extra pixels a fit-width column gets for a cell that draws a mark at its right edge.
constexpr int MarkRoom = 18;
constexpr int MinimumWrapWidth = 120; // a wrapping column narrows no further
// Pauses between logic repeats in RunOnCurrent, shrinking from 30 to 6 ms; repeats after the fifth
// run with no pause and no forced repaint.
constexpr int RepeatPausesMs[] = {30, 24, 18, 12, 6};

// Formats one integer into a 64-byte buffer; snprintf truncates longer output, so the result holds
// at most 63 characters.
std::string Formatted(const char* format, int value) {
    std::array<char, 64> buffer{};
    std::snprintf(buffer.data(), buffer.size(), format, value);
    return buffer.data();
}

// The editor counts characters where the logic counts the bytes of its UTF-8 text.
int CharacterOffset(const std::string& text, int bytes) {
    // The byte count is clamped into [0, size] so substr never throws; for example "aé" is three
    // bytes, and a count of 3 gives two characters.
    const size_t cut = static_cast<size_t>(std::clamp(bytes, 0, static_cast<int>(text.size())));
    return static_cast<int>(QString::fromStdString(text.substr(0, cut)).size());
}

QSize TextSize(const QFont& font, const std::string& text) {
    return cuiTextSize(QString::fromStdString(text), font);
}

} // namespace

// The layout core, its handlers turned back to the sheet's virtual operations.
class cuiSheet::clsLayout : public cmcSheetLayout {
  public:
    // The name is passed to the layout base, which builds the rows from the catalogue under that
    // name.
    clsLayout(cuiSheet& sheet, cmcGTex& catalogue, std::string name)
        : cmcSheetLayout(catalogue, std::move(name)), sheet_(sheet) {}

    // These call the base handlers directly, past the overrides below, so that the sheet's
    // StyleItem and DirectiveItem can reach the default behaviour without calling back into
    // themselves.
    void PlainStyleItem(std::string_view item) { cmcSheetLayout::StyleItem(item); }
    void PlainDirectiveItem(std::string_view item) { cmcSheetLayout::DirectiveItem(item); }
    using cmcSheetLayout::BeginLoop;
    using cmcSheetLayout::RowCount;
    using cmcSheetLayout::SetRowsMultiSelect;
    using cmcSheetLayout::SkipLines;

  protected:
    // While Build runs, each style item, directive and new row goes to the sheet first.
    void StyleItem(std::string_view item) override { sheet_.StyleItem(item); }
    void DirectiveItem(std::string_view item) override { sheet_.DirectiveItem(item); }
    void BeforeRow(int row) override { sheet_.BeforeRow(row); }

  private:
    // The sheet owns this object through layout_.
    cuiSheet& sheet_;
};

// Builds the widget tree: a hidden title bar over a grid panel, the inline editor on the grid's
// viewport, and the popup menu.
cuiSheet::cuiSheet(const cuiSheetServices& services, std::string layoutName, QWidget* parent)
    : QWidget(parent), services_(services), layoutName_(std::move(layoutName)),
      address_(layoutName_), shading_(palette()) {
    // Without a catalogue neither the layout nor the popup menus can be built, so this is fatal.
    if (!services_.catalogue) cmcFatal("Illegal Cell assign");
    layout_ = std::make_unique<clsLayout>(*this, *services_.catalogue, layoutName_);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    titleBar_ = new QFrame(this);
    titleBar_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    titleBar_->setLineWidth(TitleBevel);
    auto* titleBox = new QVBoxLayout(titleBar_);
    titleBox->setContentsMargins(TitleBevel, TitleBevel, TitleBevel, TitleBevel);
    title_ = new QLabel(titleBar_);
    title_->setObjectName(QStringLiteral("sheetTitle"));
    title_->setTextFormat(Qt::PlainText);
    title_->setAutoFillBackground(true);
    title_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    titleBox->addWidget(title_);
    // The title bar stays hidden until Open finds a title in the layout's style.
    titleBar_->hide();
    box->addWidget(titleBar_);
    gridPanel_ = new QFrame(this);
    auto* gridBox = new QVBoxLayout(gridPanel_);
    gridBox->setContentsMargins(0, 0, 0, 0);
    grid_ = new cuiGrid(*this, gridPanel_);
    // The sheet answers the grid's reads of cells; the filter on the viewport lets a resize refit
    // wrapped columns.
    grid_->SetReader(this);
    grid_->viewport()->installEventFilter(this);
    gridBox->addWidget(grid_);
    box->addWidget(gridPanel_, 1);
    // Called when the editor finishes. The edit position is cleared before the commit so later
    // calls see no open edit, and holdSaying_ makes RunOnCurrent only store what it would say, so
    // the status is spoken once the cursor has settled after the moves below.
    editor_ = new cuiCellEditor(grid_->viewport(), [this](cuiCellEditor::Finish how) {
        const int column = editColumn_, row = editRow_;
        editColumn_ = editRow_ = -1;
        holdSaying_ = true;
        // The row count before the commit lets the check below see whether committing on the last
        // row appended a record.
        const int rows = layout_->Rows();
        if (how != cuiCellEditor::Cancel) {
            const std::string text = editor_->Text();
            // A commit needs its cell to be current, or reachable by MoveTo; otherwise the text is
            // dropped.
            if (column >= 0 && (IsCurrent(column, row) || MoveTo(column, row)))
                RunOnCurrent(0, 0, &text);
        }
        grid_->setFocus(Qt::OtherFocusReason);
        // Enter moves down a row: on the New row once it made its record, so that a column
        // of values can be typed; elsewhere as the option says.
        const bool madeRecord = row == rows - 1 && layout_->Rows() > rows && IsCurrent(column, row);
        if (how == cuiCellEditor::CommitEnter && (madeRecord || indEnviron::MoveDownAfterEnter()))
            MoveCursor(0, 1, false);
        if (how == cuiCellEditor::CommitUp) MoveCursor(0, -1, false);
        if (how == cuiCellEditor::CommitDown) MoveCursor(0, 1, false);
        if (how == cuiCellEditor::CommitLeft) MoveCursor(-1, 0, false);
        if (how == cuiCellEditor::CommitRight) MoveCursor(1, 0, false);
        // The Commit keys move as the matching cursor keys would, with PageRows standing for a
        // page.
        if (how == cuiCellEditor::CommitPageUp) MoveCursor(0, -PageRows, false);
        if (how == cuiCellEditor::CommitPageDown) MoveCursor(0, PageRows, false);
        holdSaying_ = false;
        SayAfterAction();
    });
    popup_ = new QMenu(this);
    // Paste is offered for what the desktop's clipboard holds now; asked once the change
    // has reached every listener.
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, [this] {
        QTimer::singleShot(0, this, [this] {
            if (opened_) RefreshPopupMenu();
        });
    });
    // The sheet is passed as the context pointer that the static OnEvent casts back.
    if (services_.events) services_.events->Subscribe(&cuiSheet::OnEvent, this);
}

// The grid is detached and events unsubscribed first so nothing calls into the sheet while it is
// torn down; the editor is stopped before its callback could run.
cuiSheet::~cuiSheet() {
    grid_->Detach();
    if (services_.events) services_.events->Unsubscribe(&cuiSheet::OnEvent, this);
    editor_->Stop();
    // Widths are stored only for a sheet that was opened on screen; pick lists and printed sheets
    // keep none.
    if (opened_ && !pickList_ && !printing_) SaveWidths();
    // Removes the items this sheet's popup menu put into the Edit menu.
    if (menu_ && services_.events) services_.events->Send(ev::MenuClearItems, 0, CL_Menu_Edit_Top);
    menu_.reset();
    if (services_.events) services_.events->Send(ev::CloseOwnedWindows, cmcEvMan::Ref(grid_));
}

void cuiSheet::SetArgument(const std::string& argument) {
    argument_ = argument;
}

// A pick list gets a plain one-pixel box and no scroll bars; a normal sheet gets no frame.
void cuiSheet::SetPickListMode(bool on) {
    pickList_ = on;
    gridPanel_->setFrameStyle(on ? (QFrame::Box | QFrame::Plain) : QFrame::NoFrame);
    gridPanel_->setLineWidth(on ? 1 : 0);
    grid_->SetScrollBarsShown(!on);
}

// The copy's parent link is cleared, so the chain held here stops at this one capsule.
void cuiSheet::SetParentCapsule(const cmcCellCapsule& capsule) {
    parentCapsule_ = std::make_unique<cmcCellCapsule>(capsule);
    parentCapsule_->parentCapsule = nullptr;
}

// Used by PlaceCursorAtOpen when no saved position applies; a negative type means no jump.
void cuiSheet::SetJumpTarget(int cellType, int index) {
    jumpType_ = cellType;
    jumpIndex_ = index;
}

// ---- Building ----

void cuiSheet::Open() {
    // Every cell read below goes through the installed logic.
    if (!cmcCellLogic::IsInstalled()) cmcFatal("No cell logic is installed.");
    BuildContent();
    const cmcSheetLayout::Style& style = layout_->GetStyle();
    if (style.title) {
        RefreshTitle();
        QPalette colours = title_->palette();
        colours.setColor(QPalette::Window, cuiColor(style.titleColor, palette()));
        if (style.titleFont)
            colours.setColor(QPalette::WindowText, cuiColor(style.titleFont->color, palette()));
        title_->setPalette(colours);
        if (style.titleFont) title_->setFont(cuiFont(*style.titleFont));
        // Example: a font 16 pixels high with a bevel of 2 gives 26, and the bar 30 with its
        // frame.
        const int height = QFontMetrics(title_->font()).height() + TitleBevel + 8;
        titleBar_->setFixedHeight(height + 2 * TitleBevel);
        titleBar_->show();
    }
    opened_ = true;
    // A printed sheet needs no cursor, repaint or popup menu.
    if (printing_) return;
    PlaceCursorAtOpen();
    grid_->UpdateAll();
    RefreshPopupMenu();
}

// The current position goes into saved_ so PlaceCursorAtOpen restores the cursor and scroll after
// the rows are rebuilt.
void cuiSheet::Rebuild() {
    const cuiSheetPosition position = Position();
    editor_->Stop();
    SetArgument(argument_); // the counts behind the argument may have changed
    BuildContent();
    saved_ = position;
    PlaceCursorAtOpen();
    RefreshTitle();
    grid_->UpdateAll();
}

void cuiSheet::BuildContent() {
    // building_ stops painting and event handling while the layout and grid disagree.
    building_ = true;
    // Example: with no explicit font height and a percentage of 120 the suffix is
    // "{(Font=,,,%120,,,)}"; %% in the format yields a literal percent sign.
    std::string suffix = fontHeight_
                             ? Formatted("{(Font=,,,%d,,,)}", fontHeight_)
                             : Formatted("{(Font=,,,%%%d,,,)}", services_.fontSizePercentage);
    layout_->Build(suffix);
    const int rows = layout_->Rows();
    // A row takes part in multi-selection only when the style allows multi-selection and the row
    // is flagged.
    rowTakesPart_.assign(static_cast<size_t>(rows), false);
    const bool multi = layout_->GetStyle().multiSelect != cmcSheetLayout::NoMultiSelect;
    for (int row = 0; row < rows; ++row)
        rowTakesPart_[static_cast<size_t>(row)] = multi && layout_->Row(row).multiSelect;
    grid_->SetSize(layout_->Columns(), rows);
    SizeCells();
    grid_->SetFixed(layout_->GetStyle().fixedCols, layout_->GetStyle().fixedRows);
    grid_->SetColumnSizing(layout_->GetStyle().colSizing);
    // AfterBuild runs before wrapped cells are fitted, so anything it changes is measured.
    AfterBuild();
    // FitWrappedCells returns at once while building_ is set, so the flag is dropped around the
    // call.
    building_ = false;
    FitWrappedCells();
    building_ = true;
    FindFirstSelectable();
    if (!pickList_ && !printing_) {
        // A reset clears the stored widths of every registered sheet; loading then saving brings
        // the store in line with the grid and records the current font size and language.
        if (resetWidths_) ResetStoredWidths();
        resetWidths_ = false;
        LoadWidths();
        SaveWidths();
    }
    // A rebuild drops any marked range.
    marked_ = QRect();
    multiActive_ = false;
    building_ = false;
}

const cmcCellFont* cuiSheet::FontOf(const cmcCellObj& cell) const {
    // The layout's basic cell supplies what the cell itself leaves unset.
    return cell.EffectiveFont(&layout_->BasicCell());
}

// Widths and heights start at one pixel; cells that fit their text widen them.
void cuiSheet::SizeCells() {
    const int columns = layout_->Columns();
    for (int column = 0; column < columns; ++column)
        grid_->SetColumnWidth(column, 1);
    for (int row = 0; row < layout_->Rows(); ++row) {
        // A repeated row comes from the same catalogue line as the one above, so it takes that
        // row's height without measuring.
        const bool repeated =
            row > 0 && layout_->Row(row).catalogueLine == layout_->Row(row - 1).catalogueLine;
        if (repeated) {
            grid_->SetRowHeight(row, grid_->RowHeight(row - 1));
            continue;
        }
        int height = 1;
        for (int column = 0; column < layout_->CellsInRow(row); ++column) {
            const cmcCellObj& cell = layout_->Cell(column, row);
            const bool fitWidth = cell.HasLayout(cmcCellObj::FitWidth);
            const bool fitHeight = cell.HasLayout(cmcCellObj::FitHeight);
            // Cells that fit neither width nor height do not size their column or row.
            if (!fitWidth && !fitHeight) continue;
            const cmcCellFont* font = FontOf(cell);
            const QSize size =
                TextSize(font ? cuiFont(*font) : QApplication::font(),
                         cell.templateText.empty() ? std::string(" ") : cell.templateText);
            // Items and cells that carry a mark at their right edge get room for it beside
            // their text; on paper the marks are half a row high and any bound cell may
            // carry one.
            const bool markAtEdge = pickList_ ? cell.logicId == CL_FlexMarking
                                              : CellMarksAtRightEdge(cell.logicId);
            int mark = markAtEdge ? MarkRoom : 0;
            // On paper the mark room is half the text height plus two, e.g. 9 pixels for text 14
            // high.
            if (printing_ && cell.logicId != CL_None) mark = size.height() / 2 + 2;
            if (fitWidth)
                grid_->SetColumnWidth(
                    column, std::max(grid_->ColumnWidth(column), size.width() + 8 + mark));
            if (fitHeight) height = std::max(height, size.height() + 2);
        }
        grid_->SetRowHeight(row, height);
    }
}

// Cells that wrap and fit their width keep to the view when it is narrower than their
// text: the column takes the room the other columns leave, and the rows grow to the
// wrapped lines (on paper and in pick lists they keep their one line).
void cuiSheet::FitWrappedCells() {
    // Sheets on paper, pick lists and a build still in progress keep their one-line sizes.
    if (printing_ || pickList_ || building_) return;
    const int room = grid_->viewport()->width();
    for (int column = 0; column < layout_->Columns(); ++column) {
        int natural = 0;
        for (int row = 0; row < layout_->Rows(); ++row) {
            const cmcCellObj& cell = layout_->Cell(column, row);
            if (cell.HasLayout(cmcCellObj::Wrap) && cell.HasLayout(cmcCellObj::FitWidth))
                natural =
                    std::max(natural, TextSize(CellFont(cell), cell.templateText).width() + 8);
        }
        // Columns without a wrapping fit-width cell keep their width.
        if (natural == 0) continue;
        int others = 0;
        for (int c = 0; c < layout_->Columns(); ++c)
            if (c != column) others += grid_->ColumnWidth(c);
        // The column takes what the others leave, but no more than its natural width and no less
        // than 120 pixels (or its natural width if smaller). Example: room 600, others 450,
        // natural 300 gives 149; with room 500 the result 49 rises to 120.
        const int width =
            std::clamp(room - others - 1, std::min(natural, MinimumWrapWidth), natural);
        grid_->SetColumnWidth(column, width);
        for (int row = 0; row < layout_->Rows(); ++row) {
            const cmcCellObj& cell = layout_->Cell(column, row);
            if (!cell.HasLayout(cmcCellObj::Wrap) || !cell.HasLayout(cmcCellObj::FitWidth))
                continue;
            const QFont font = CellFont(cell);
            const QString wrapped =
                cuiWrapText(QString::fromStdString(cell.templateText), font, width * 9 / 10);
            // The wrapped height replaces the one-line height SizeCells set for the row.
            grid_->SetRowHeight(row, cuiTextSize(wrapped, font).height() + 2);
        }
    }
}

QFont cuiSheet::CellFont(const cmcCellObj& cell) const {
    const cmcCellFont* font = FontOf(cell);
    // Falls back to the application font when the cell has no font.
    return font ? cuiFont(*font) : QApplication::font();
}

bool cuiSheet::eventFilter(QObject* watched, QEvent* event) {
    // A resized viewport changes the room wrapped columns can take.
    if (watched == grid_->viewport() && event->type() == QEvent::Resize) FitWrappedCells();
    return QWidget::eventFilter(watched, event);
}

void cuiSheet::FindFirstSelectable() {
    // Starting at the counts means no selectable cell leaves both past the last index; column and
    // row minima are taken separately, so together they need not name one cell.
    firstSelectableColumn_ = layout_->Columns();
    firstSelectableRow_ = layout_->Rows();
    for (int row = 0; row < layout_->Rows(); ++row)
        for (int column = 0; column < layout_->Columns(); ++column)
            if (layout_->Cell(column, row).IsSelectable()) {
                firstSelectableColumn_ = std::min(firstSelectableColumn_, column);
                firstSelectableRow_ = std::min(firstSelectableRow_, row);
            }
}

void cuiSheet::PlaceCursorAtOpen() {
    // The cursor first goes to the top-left selectable cell; a saved position, or else a jump
    // target, then overrides it.
    hasCurrent_ = false;
    column_ = row_ = 0;
    anchorColumn_ = anchorRow_ = -1;
    int column = 0, row = 0;
    bool found = CanSelect(0, 0);
    // With no direction StepCursor finds the first selectable cell in row-major order.
    if (!found) found = StepCursor(column, row, 0, 0, false);
    if (found) MoveTo(column, row);
    grid_->SetTopLeft(0, 0);
    // The saved cell must still lie inside the rebuilt layout and be selectable to be restored.
    const bool savedInside = saved_.column >= 0 && saved_.row >= 0 &&
                             saved_.column < layout_->Columns() && saved_.row < layout_->Rows();
    if (savedInside && CanSelect(saved_.column, saved_.row)) {
        grid_->SetTopLeft(saved_.left, saved_.top);
        MoveTo(saved_.column, saved_.row);
    } else if (jumpType_ >= 0) {
        for (int r = 0; r < layout_->Rows(); ++r)
            for (int c = 0; c < layout_->Columns(); ++c) {
                const cmcCellObj& cell = layout_->Cell(c, r);
                if (CanSelect(c, r) && cell.cellType == jumpType_ && cell.index == jumpIndex_) {
                    MoveTo(c, r);
                    // Setting r past the last row ends the outer loop after break leaves the inner
                    // one.
                    r = layout_->Rows();
                    break;
                }
            }
    }
    // Clearing saved_ stops a later open from reusing the position.
    saved_ = cuiSheetPosition();
}

// ---- Style and directives ----

void cuiSheet::StyleItem(std::string_view item) {
    layout_->PlainStyleItem(item);
}

void cuiSheet::DirectiveItem(std::string_view item) {
    layout_->PlainDirectiveItem(item);
}

// Does nothing here.
void cuiSheet::BeforeRow(int) {}

void cuiSheet::SkipLines(int count) {
    layout_->SkipLines(count);
}

void cuiSheet::BeginLoop(int count) {
    layout_->BeginLoop(count);
}

void cuiSheet::SetRowsMultiSelect(bool on) {
    layout_->SetRowsMultiSelect(on);
}

int cuiSheet::BuiltRows() const {
    return layout_->RowCount();
}

void cuiSheet::SetRowTakesPart(int row, bool on) {
    // Out-of-range rows are ignored; on sticks only while the style allows multi-selection.
    if (row >= 0 && row < static_cast<int>(rowTakesPart_.size()))
        rowTakesPart_[static_cast<size_t>(row)] =
            on && layout_->GetStyle().multiSelect != cmcSheetLayout::NoMultiSelect;
}

bool cuiSheet::RowTakesPart(int row) const {
    return row >= 0 && row < static_cast<int>(rowTakesPart_.size()) &&
           rowTakesPart_[static_cast<size_t>(row)];
}

std::string cuiSheet::TitleText() {
    // Empty when the style has no title.
    return layout_->GetStyle().title.value_or(std::string());
}

void cuiSheet::RefreshTitle() {
    if (!layout_->GetStyle().title) return;
    const QString text = QString::fromStdString(TitleText());
    // Setting the label only on change avoids a needless relayout.
    if (title_->text() != text) title_->setText(text);
}

// Appends a row from the repeated line; the row that was last now takes part in multi-selection
// and the new last row does not. Example: 5 rows become 6, row 4 takes part, row 5 not, with row
// 4's height.
void cuiSheet::AppendRow() {
    layout_->AppendRepeatedRow();
    const int last = layout_->Rows() - 1;
    rowTakesPart_.push_back(false);
    SetRowTakesPart(last - 1, true);
    grid_->AppendRow(grid_->RowHeight(last - 1));
}

void cuiSheet::RemoveLastRow() {
    // The last row is never removed, so at least one row stays.
    if (layout_->Rows() <= 1) return;
    layout_->RemoveLastRow();
    rowTakesPart_.pop_back();
    const int last = layout_->Rows() - 1;
    // The new last row stops taking part in multi-selection.
    SetRowTakesPart(last, false);
    grid_->RemoveLastRow();
    // A cursor past the end moves onto the new last row, and is current only if that cell is
    // selectable.
    if (row_ > last) {
        row_ = last;
        hasCurrent_ = CanSelect(column_, row_);
    }
    // The cursor then steps up a row.
    if (hasCurrent_) MoveCursor(0, -1, false);
}

// ---- Cells and the logic ----

cmcCellObj& cuiSheet::CellAt(int column, int row) {
    return layout_->Cell(column, row);
}

cmcSheetLayout& cuiSheet::Layout() {
    return *layout_;
}

cuiSheetPosition cuiSheet::Position() const {
    // Cursor cell, then the grid's left column and top row, the order saved_ is read in.
    return {column_, row_, grid_->LeftColumn(), grid_->TopRow()};
}

void cuiSheet::FillCapsule(int column, int row, cmcCellCapsule& capsule) {
    // The capsule is reset first, so nothing from an earlier cell survives into this one.
    capsule.Reset();
    capsule.owner = grid_;
    capsule.grid = grid_;
    capsule.sheet = this;
    capsule.cell = &layout_->Cell(column, row);
    const QRect rect = grid_->CellRect(column, row);
    // QRect's right and bottom are inclusive; adding one gives exclusive edges, e.g. left 10,
    // width 20 gives right 30.
    capsule.cellRect = {rect.left(), rect.top(), rect.right() + 1, rect.bottom() + 1};
    capsule.parentCapsule = parentCapsule_.get();
    if (hasCurrent_ && column == column_ && row == row_)
        capsule.stateFlags |= cmcCellCapsule::CurrentCell;
    if (printing_) capsule.stateFlags |= cmcCellCapsule::Printing;
    capsule.sheetAddress = address_;
    capsule.sheetArgument = argument_;
    // The logic asks the sheet to repaint or to start editing through these callbacks.
    capsule.onRepaint = [this](cmcCellCapsule& changed, int mask) {
        if (changed.cell) RepaintByMask(*changed.cell, mask);
    };
    capsule.onStartEdit = [this](cmcCellCapsule& asking) {
        // Only the current cell may open the editor.
        if (hasCurrent_ && asking.cell == &layout_->Cell(column_, row_))
            OpenEditor(column_, row_, asking.displayText, asking.editSelStart,
                       asking.editSelLength);
    };
    // While a range is active the logic is told its bounds as record indices, taken from the first
    // non-fixed column (or the last column if all are fixed) of the anchor row and the current
    // row.
    if (multiActive_ && !marked_.isEmpty()) {
        capsule.rangeFlags |= cmcCellCapsule::RangeActive;
        const int column0 = std::min(grid_->FixedColumns(), layout_->Columns() - 1);
        const int a = layout_->Cell(column0, anchorRow_ >= 0 ? anchorRow_ : row_).index;
        const int b = layout_->Cell(column0, row_).index;
        capsule.rangeLow = std::min(a, b);
        capsule.rangeHigh = std::max(a, b);
    }
}

// A read-only query: the callbacks are removed before the logic runs, and the logic's last
// argument is false, unlike RunOnCurrent.
cmcCellCapsule cuiSheet::QueryCell(int column, int row) {
    cmcCellCapsule capsule;
    FillCapsule(column, row, capsule);
    capsule.onRepaint = nullptr;
    capsule.onStartEdit = nullptr;
    if (capsule.cell->logicId != CL_None) cmcCellLogic::Run(context_, capsule, false);
    return capsule;
}

std::string cuiSheet::DisplayText(int column, int row) {
    const cmcCellObj& cell = layout_->Cell(column, row);
    // Unbound cells show their template text without running the logic.
    if (cell.logicId == CL_None) return cell.templateText;
    return QueryCell(column, row).displayText;
}

// Runs the logic on the current cell with a key, an operation or committed text, follows any jump,
// repeat or range the logic asks for, then refreshes the menus and what is said.
void cuiSheet::RunOnCurrent(int key, int operation, const std::string* text) {
    if (!hasCurrent_) return;
    int column = column_, row = row_;
    cmcCellCapsule capsule;
    std::string said;
    // The logic may ask for a repeat through repeatKey; the loop runs until it stops asking.
    for (int repeat = 0;; ++repeat) {
        FillCapsule(column, row, capsule);
        capsule.keyCode = key;
        capsule.operation = operation;
        // Committed text is passed only on the first pass; repeats run as plain keys.
        if (text && repeat == 0) {
            capsule.inputMode = cmcCellCapsule::TextEntered;
            capsule.keyCode = 0;
            capsule.inputText = *text;
        }
        // In a pick list, Enter or a click hands the choice to the parent's logic with this
        // capsule as parent, calls the done callback and returns at once, with no menu or status
        // refresh.
        if (pickList_ && parentCapsule_ && (key == cellKey::Enter || key == cellKey::Mouse)) {
            cmcCellCapsule choice = *parentCapsule_;
            choice.parentCapsule = &capsule;
            choice.inputMode = cmcCellCapsule::ListChoice;
            capsule.keyCode = 0;
            cmcCellLogic::Run(context_, choice, true);
            if (pickListDone_) pickListDone_();
            return;
        }
        const int action = cmcCellLogic::Run(context_, capsule, true);
        // The last non-empty text the logic gave is the one said.
        if (!capsule.saidText.empty()) said = capsule.saidText;
        if (capsule.jumpRequest &&
            JumpToCell(capsule.jumpType, capsule.jumpLogic, capsule.jumpIndex)) {
            // After a successful jump, later passes act on the cell jumped to.
            column = column_, row = row_;
        }
        if (action == cellAction::ClearSelection) MarkCells(QRect());
        if (action == cellAction::OpenEditor)
            OpenEditor(column, row, capsule.displayText, capsule.editSelStart,
                       capsule.editSelLength);
        if (!capsule.repeatKey) break;
        key = capsule.repeatKey;
        operation = 0;
        if (repeat < static_cast<int>(std::size(RepeatPausesMs))) {
            // The repaint shows each repeat's effect before the pause.
            grid_->viewport()->repaint();
            QThread::msleep(RepeatPausesMs[repeat]);
        }
    }
    const bool multi = layout_->GetStyle().multiSelect != cmcSheetLayout::NoMultiSelect;
    // The selection stays while the editor is open: what is typed goes to every row of it.
    if (multi && (capsule.rangeFlags & cmcCellCapsule::RangeSelect))
        SelectRange(column, row, capsule.rangeLow, capsule.rangeHigh);
    else if (multiActive_ && !EditorOpen())
        MarkCells(QRect());
    RefreshPopupMenu();
    if (services_.events) services_.events->Send(ev::MenuRefresh);
    if (hasCurrent_) cuiAnnounceValue(grid_, column_, row_);
    // A commit says what became of the text, and why the cell is marked now, at once.
    if (text && !pickList_) {
        // MarkReason queries the cell again, so the reason reflects the value just committed.
        const std::string why = MarkReason(column, row).toStdString();
        if (!why.empty()) said += (said.empty() ? "" : " ") + why;
    }
    // Speech is queued only for a commit or when the logic said something; otherwise an earlier
    // pending text stays queued.
    if (text || !said.empty()) {
        pendingSaid_ = said;
        sayPending_ = true;
    }
    // The editor's finish callback holds speech until it has moved the cursor, then calls
    // SayAfterAction itself.
    if (!holdSaying_) SayAfterAction();
}

void cuiSheet::SayAfterAction() {
    if (!sayPending_) return;
    sayPending_ = false;
    // The pending text is taken and cleared in one step, so it is said once.
    said_ = QString::fromStdString(std::exchange(pendingSaid_, std::string())).trimmed();
    // With a current cell the status shows its full description; otherwise only what was said.
    const QString status = hasCurrent_ ? CellDescription(column_, row_) : said_;
    if (services_.events)
        services_.events->SendText(ev::StatusText, 0, 0,
                                   status.isEmpty() ? std::string() : " " + status.toStdString());
    // Assistive technology is told to read the cell's description only when there is something
    // said.
    if (!said_.isEmpty() && hasCurrent_) cuiAnnounceDescription(grid_, column_, row_);
}

// Marks, in one column, the rows whose cells share the acted cell's logic id and have an index
// within [low, high]. The anchor goes to the row at the far end from the acted cell: with low 3,
// high 7 and the acted index 7, the row with index 3.
void cuiSheet::SelectRange(int column, int row, int low, int high) {
    const int logicId = layout_->Cell(column, row).logicId;
    const int acted = layout_->Cell(column, row).index;
    int first = -1, last = -1, anchor = row;
    for (int r = 0; r < layout_->Rows(); ++r) {
        const cmcCellObj& cell = layout_->Cell(column, r);
        if (cell.logicId != logicId || cell.index < low || cell.index > high) continue;
        if (first < 0) first = r;
        last = r;
        const int far = acted == low ? high : low;
        if (cell.index == far) anchor = r;
    }
    // With no matching row the marks are cleared.
    if (first < 0) return MarkCells(QRect());
    MarkCells(QRect(column, first, 1, last - first + 1));
    anchorColumn_ = column;
    anchorRow_ = anchor;
    multiActive_ = true;
}

void cuiSheet::RepaintByMask(const cmcCellObj& changed, int mask) {
    if (mask == 0) return;
    // Mask 0x20 repaints the whole grid.
    if (mask & 0x20) return grid_->UpdateAll();
    for (int row = 0; row < layout_->Rows(); ++row) {
        // Scrollable rows above the top of the view are skipped, and the scan stops at the first
        // row starting below the viewport.
        if (row >= grid_->FixedRows() && row < grid_->TopRow()) continue;
        const QRect rect = grid_->CellRect(0, row);
        if (rect.top() > grid_->viewport()->height()) break;
        for (int column = 0; column < layout_->Columns(); ++column)
            if (cmcCellCapsule::RepaintCovers(mask, changed, layout_->Cell(column, row)))
                grid_->UpdateCell(column, row);
    }
}

bool cuiSheet::JumpToCell(int cellType, int logicId, int index) {
    // Moves to the first matching selectable cell in row-major order; AnyCellType matches every
    // type.
    for (int row = 0; row < layout_->Rows(); ++row)
        for (int column = 0; column < layout_->Columns(); ++column) {
            const cmcCellObj& cell = layout_->Cell(column, row);
            if ((cellType == AnyCellType || cell.cellType == cellType) && cell.logicId == logicId &&
                cell.index == index && CanSelect(column, row))
                return MoveTo(column, row);
        }
    return false;
}

// ---- Cursor and selection ----

bool cuiSheet::CanSelect(int column, int row) const {
    if (column < 0 || row < 0 || column >= layout_->Columns() || row >= layout_->Rows())
        return false;
    if (!layout_->Cell(column, row).IsSelectable()) return false;
    // A zero-width column is hidden, so its cells cannot be reached.
    if (grid_->ColumnWidth(column) == 0) return false;
    // While a multi-selection grows, only rows that take part in it can be reached.
    return !multiActive_ || !(extending_ || leftHeld_) || RowTakesPart(row);
}

bool cuiSheet::MoveTo(int column, int row, bool extend) {
    // extending_ is set only around CanSelect, so the rule that a growing selection stays on
    // taking-part rows applies to this move.
    extending_ = extend;
    const bool allowed = CanSelect(column, row);
    extending_ = false;
    if (!allowed) return false;
    // An open editor commits first, while the old cell is still current, so its text goes to the
    // cell it was typed in.
    if (EditorOpen()) CommitEditor();
    // BeforeCursorMove compares against the old row, so it runs before the cursor changes.
    BeforeCursorMove(column, row, extend);
    const bool rowChanged = !hasCurrent_ || row != row_;
    const bool cellChanged = rowChanged || column != column_;
    const int oldColumn = column_, oldRow = row_;
    column_ = column;
    row_ = row;
    // StepCursor returns to these when crossing rows or columns that lack a cell in line.
    rememberedColumn_ = column;
    rememberedRow_ = row;
    hasCurrent_ = true;
    if (cellChanged) said_.clear();
    if (services_.events) {
        // A marked cell says why in the status bar; any other clears it.
        services_.events->SendText(ev::StatusText, 0, 0,
                                   CellDescription(column, row).toStdString());
        if (cellChanged) {
            const cmcCellObj& cell = layout_->Cell(column, row);
            // Listeners receive the new cell's type, logic id and index as three 32-bit integers.
            const std::array<int32_t, 3> data{cell.cellType, cell.logicId, cell.index};
            services_.events->PostData(ev::CurrentCellChanged, data.data(), sizeof data);
        }
    }
    // A row change repaints both whole rows, for the current-line colouring; pick lists and moves
    // within a row repaint only the two cells.
    if (rowChanged && !pickList_) {
        grid_->UpdateRow(oldRow);
        grid_->UpdateRow(row);
    } else {
        grid_->UpdateCell(oldColumn, oldRow);
        grid_->UpdateCell(column, row);
    }
    grid_->EnsureVisible(column, row);
    if (cellChanged && opened_) RefreshPopupMenu();
    if (cellChanged) cuiAnnounceFocus(grid_, column, row);
    return true;
}

void cuiSheet::BeforeCursorMove(int column, int row, bool extend) {
    // The selection grows when extending or dragging, both rows take part and an anchor exists;
    // the marked rectangle spans from the anchor to the target.
    const bool grows = (extend || leftHeld_) && hasCurrent_ && RowTakesPart(row_) &&
                       RowTakesPart(row) && anchorRow_ >= 0;
    if (grows) {
        MarkCells(QRect(QPoint(std::min(anchorColumn_, column), std::min(anchorRow_, row)),
                        QPoint(std::max(anchorColumn_, column), std::max(anchorRow_, row))));
        multiActive_ = true;
        return;
    }
    // Any other move makes the target the new anchor and drops the marks.
    anchorColumn_ = column;
    anchorRow_ = row;
    if (multiActive_ || !marked_.isEmpty()) MarkCells(QRect());
    multiActive_ = false;
}

void cuiSheet::MarkCells(const QRect& cells) {
    // An unchanged rectangle causes no repaint or announcement.
    if (marked_ == cells) return;
    marked_ = cells;
    // An empty rectangle also ends multi-selection.
    if (cells.isEmpty()) multiActive_ = false;
    grid_->UpdateAll();
    cuiAnnounceSelection(grid_);
}

bool cuiSheet::IsMarked(int column, int row) const {
    return marked_.contains(column, row);
}

int cuiSheet::NearestSelectableInColumn(int column, int row) const {
    // Checks rows at growing distance, the one above first, so ties go upward: from row 5 the
    // order is 5, 5, 4, 6, 3, 7 and so on.
    for (int distance = 0; distance < layout_->Rows(); ++distance) {
        if (CanSelect(column, row - distance)) return row - distance;
        if (CanSelect(column, row + distance)) return row + distance;
    }
    return -1;
}

int cuiSheet::NearestSelectableInRow(int row, int column) const {
    // The same search across a row, left side first on ties.
    for (int distance = 0; distance < layout_->Columns(); ++distance) {
        if (CanSelect(column - distance, row)) return column - distance;
        if (CanSelect(column + distance, row)) return column + distance;
    }
    return -1;
}

// One step from (column, row) in the direction (dc, dr): straight on first, then the
// nearest selectable cell of each further column (row). With no direction: the first
// selectable cell in row-major order.
bool cuiSheet::StepCursor(int& column, int& row, int dc, int dr, bool wrap) const {
    if (dc == 0 && dr == 0) {
        // No direction: the first selectable cell in row-major order.
        for (int r = 0; r < layout_->Rows(); ++r)
            for (int c = 0; c < layout_->Columns(); ++c)
                if (CanSelect(c, r)) return column = c, row = r, true;
        return false;
    }
    // Straight on in the given direction until the edge.
    for (int c = column + dc, r = row + dr;
         c >= 0 && r >= 0 && c < layout_->Columns() && r < layout_->Rows(); c += dc, r += dr)
        if (CanSelect(c, r)) return column = c, row = r, true;
    // Across columns the remembered row is the target, so stepping sideways past short rows comes
    // back to the row the user was in.
    if (dc != 0) {
        for (int c = column + dc; c >= 0 && c < layout_->Columns(); c += dc)
            if (const int r = NearestSelectableInColumn(c, rememberedRow_); r >= 0)
                return column = c, row = r, true;
    } else {
        for (int r = row + dr; r >= 0 && r < layout_->Rows(); r += dr)
            if (const int c = NearestSelectableInRow(r, rememberedColumn_); c >= 0)
                return column = c, row = r, true;
    }
    if (!wrap) return false;
    // Round the edge: start again from just outside the opposite side.
    int c = dc > 0 ? -1 : dc < 0 ? layout_->Columns() : column;
    int r = dr > 0 ? -1 : dr < 0 ? layout_->Rows() : row;
    for (c += dc, r += dr; c >= 0 && r >= 0 && c < layout_->Columns() && r < layout_->Rows();
         c += dc, r += dr)
        if (CanSelect(c, r)) return column = c, row = r, true;
    return false;
}

void cuiSheet::MoveCursor(int columns, int rows, bool extend) {
    // Horizontal movement wins: when both counts are given the row count is dropped.
    if (!hasCurrent_) return;
    if (columns != 0) rows = 0;
    const int steps = std::max(std::abs(columns), std::abs(rows));
    const int dc = columns > 0 ? 1 : columns < 0 ? -1 : 0;
    const int dr = rows > 0 ? 1 : rows < 0 ? -1 : 0;
    // Wrapping round an edge happens only for single steps in pick lists without a horizontal
    // scroll bar.
    const bool wrap =
        pickList_ && steps == 1 && grid_->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff;
    int column = column_, row = row_;
    extending_ = extend;
    for (int step = 0; step < steps; ++step)
        if (!StepCursor(column, row, dc, dr, wrap)) break;
    extending_ = false;
    if (column == column_ && row == row_) return;
    MoveTo(column, row, extend);
    // At or before the first selectable column or row the view scrolls to its edge, so the
    // headings before it come into view.
    if (column <= firstSelectableColumn_) grid_->SetTopLeft(0, grid_->TopRow());
    if (row <= firstSelectableRow_) grid_->SetTopLeft(grid_->LeftColumn(), 0);
}

// Home and End go to the first and last cell of the row; with Ctrl to the first and last
// record of the list, the new row left out (unless the list has no record).
void cuiSheet::MoveFar(int columns, int rows, bool extend) {
    if (!hasCurrent_) return;
    int column = column_, row = row_;
    extending_ = extend;
    // Steps until no further cell is found.
    while (StepCursor(column, row, columns, rows, false)) {
    }
    // A far move down that ends on a row not taking part (the New row) steps back to the row
    // above, if that row takes part and is not above the starting row. Example: records in rows 2
    // to 8 and the New row 9: from row 4 the cursor ends on row 8.
    if (rows > 0 && !RowTakesPart(row) && row > row_) {
        int above = row, c = column;
        if (StepCursor(c, above, 0, -1, false) && RowTakesPart(above) && above >= row_)
            row = above, column = c;
    }
    extending_ = false;
    if (column == column_ && row == row_) return;
    MoveTo(column, row, extend);
    if (column <= firstSelectableColumn_) grid_->SetTopLeft(0, grid_->TopRow());
    if (row <= firstSelectableRow_) grid_->SetTopLeft(grid_->LeftColumn(), 0);
}

// ---- Editor ----

bool cuiSheet::EditorOpen() const {
    return editor_->IsActive();
}

// selStart and selLength count bytes of the UTF-8 text; they are turned into character offsets for
// the editor.
void cuiSheet::OpenEditor(int column, int row, const std::string& text, int selStart,
                          int selLength) {
    if (!CanSelect(column, row)) return;
    // An editor already open is stopped without committing.
    if (EditorOpen()) editor_->Stop();
    // On a cell of the selection the selection stays: what is committed goes to all of it.
    if (!IsCurrent(column, row) || !marked_.contains(column, row)) MarkCells(QRect());
    if (column != column_ || row != row_) MoveTo(column, row);
    const cmcCellObj& cell = layout_->Cell(column, row);
    const cmcCellFont* cellFont = FontOf(cell);
    const QFont font = cellFont ? cuiFont(*cellFont) : QApplication::font();
    QRect area = grid_->CellRect(column, row);
    const bool wrap = cell.HasLayout(cmcCellObj::Wrap);
    // A cell in a block edits over all its rows.
    if (cell.inBlock) {
        area.setTop(grid_->CellRect(column, row - cell.rowsAbove).top());
        area.setBottom(grid_->CellRect(column, row + cell.rowsBelow).bottom());
    } else if (!wrap) {
        const int line = QFontMetrics(font).height() + 4;
        if (line < area.height()) {
            if (cell.AlignV() == 1) area.setTop(area.top() + (area.height() - line) / 2);
            if (cell.AlignV() == 2) area.setTop(area.bottom() + 1 - line);
            area.setHeight(line);
        }
    }
    // The edit position is what the finish callback and CommitEditor commit to.
    editColumn_ = column;
    editRow_ = row;
    const QString shown = QString::fromStdString(text);
    const int start = CharacterOffset(text, selStart);
    const int end = CharacterOffset(text, selStart + selLength);
    // Assistive technology names the editor by the cell's column and row headings.
    editor_->setAccessibleName(ColumnHeading(column) + ", " + RowHeading(row));
    editor_->Start(shown, start, end - start, font, area.adjusted(1, 0, -1, -1), wrap);
}

void cuiSheet::CommitEditor() {
    if (!EditorOpen()) return;
    // Losing focus may let the editor finish through the callback set up in the constructor.
    editor_->clearFocus();
    if (EditorOpen()) {
        // Still open when the focus did not move: commit by hand.
        const int column = editColumn_, row = editRow_;
        const std::string text = editor_->Text();
        editor_->Stop();
        editColumn_ = editRow_ = -1;
        if (IsCurrent(column, row) || MoveTo(column, row)) RunOnCurrent(0, 0, &text);
    }
}

// Cancelling drops the text without running the logic.
void cuiSheet::CancelEditor() {
    editor_->Stop();
    editColumn_ = editRow_ = -1;
    grid_->setFocus(Qt::OtherFocusReason);
}

// ---- What assistive technology reads ----

QString cuiSheet::GridName() {
    // A set spoken name wins over the title.
    if (!spokenName_.isEmpty()) return spokenName_;
    return QString::fromStdString(TitleText()).simplified();
}

QString cuiSheet::SpokenCurrentCell() {
    if (!hasCurrent_) return {};
    QStringList parts{RowHeading(row_), ColumnHeading(column_), CellText(column_, row_)};
    // Empty headings or text are left out, so no empty parts are read.
    parts.removeAll(QString());
    return parts.join(QStringLiteral(", "));
}

QString cuiSheet::CurrentHeading() {
    return hasCurrent_ ? ColumnHeading(column_) : QString();
}

// The heading rows over the column, a joined heading for the cells it spans, as one text.
QString cuiSheet::ColumnHeading(int column) {
    QStringList parts;
    // Only heading rows count; each walks left over joined cells to the cell that draws the
    // heading, and duplicates are dropped so a joined heading is read once.
    for (int row = 0; row < grid_->FixedRows() && row < layout_->Rows(); ++row) {
        int first = column;
        while (first > 0 && layout_->Cell(first, row).HasLayout(cmcCellObj::Join))
            --first;
        const QString text = QString::fromStdString(DisplayText(first, row)).trimmed();
        if (!text.isEmpty() && !parts.contains(text)) parts.append(text);
    }
    return parts.join(QStringLiteral(", "));
}

QString cuiSheet::RowHeading(int row) {
    QStringList parts;
    // The heading columns' texts of the row, joined with spaces.
    for (int column = 0; column < grid_->FixedColumns(); ++column) {
        const QString text = QString::fromStdString(DisplayText(column, row)).trimmed();
        if (!text.isEmpty()) parts.append(text);
    }
    return parts.join(QLatin1Char(' '));
}

// The heading rows over the heading columns.
QString cuiSheet::NumberHeading() {
    // Headings already in the list are not repeated.
    QStringList parts;
    for (int column = 0; column < grid_->FixedColumns(); ++column) {
        const QString heading = ColumnHeading(column);
        if (!heading.isEmpty() && !parts.contains(heading)) parts.append(heading);
    }
    return parts.join(QStringLiteral(", "));
}

QString cuiSheet::CellText(int column, int row) {
    // The cell's shown text, trimmed.
    return QString::fromStdString(DisplayText(column, row)).trimmed();
}

QString cuiSheet::CellDescription(int column, int row) {
    const QString why = MarkReason(column, row);
    // What was said applies only to the current cell; the mark reason is added unless what was
    // said already contains it.
    if (said_.isEmpty() || !IsCurrent(column, row)) return why;
    return why.isEmpty() || said_.contains(why) ? said_ : said_ + ' ' + why;
}

QString cuiSheet::MarkReason(int column, int row) {
    // Only bound cells with an error or warning mark have a reason; it is the catalogue line the
    // logic's markReason picks.
    if (layout_->Cell(column, row).logicId == CL_None || !services_.catalogue) return {};
    const cmcCellCapsule shown = QueryCell(column, row);
    if (!(shown.stateFlags & (cmcCellCapsule::ErrorMark | cmcCellCapsule::WarningMark))) return {};
    return QString::fromStdString(
        services_.catalogue->GetLine("GI_Access_Marks", shown.markReason));
}

unsigned cuiSheet::CellState(int column, int row) {
    // Bound cells that the logic greys are reported greyed as well as, or instead of, selectable.
    unsigned state = CanSelect(column, row) ? gridCell::Selectable : 0;
    if (layout_->Cell(column, row).logicId != CL_None &&
        (QueryCell(column, row).stateFlags & cellText::Grey))
        state |= gridCell::Greyed;
    return state;
}

void cuiSheet::CellBlock(int column, int row, int& above, int& below) {
    above = below = 0;
    if (layout_->Cell(column, row).logicId == CL_None) return;
    // The query comes first, since the logic sets the cell's block fields.
    QueryCell(column, row); // the logic tells the cell its block
    const cmcCellObj& cell = layout_->Cell(column, row);
    if (!cell.inBlock) return;
    // The block is clamped so it reaches neither into the heading rows nor past the last row: row
    // 3 with one heading row and 5 rows above gives 2.
    above = std::min(cell.rowsAbove, row - grid_->FixedRows());
    below = std::min(cell.rowsBelow, grid_->Rows() - 1 - row);
}

bool cuiSheet::CurrentCell(int& column, int& row) {
    // Reports false with no current cell, leaving the arguments untouched.
    if (!hasCurrent_) return false;
    column = column_, row = row_;
    return true;
}

// ---- Popup menu ----

void cuiSheet::RefreshPopupMenu() {
    // The menu follows the current cell's popup menu name; pick lists have none.
    if (!hasCurrent_ || pickList_) return;
    const std::string name = layout_->Cell(column_, row_).EffectivePopupMenu();
    // A different name tears down the old menu: its actions leave the grid and its items leave the
    // Edit menu.
    if (!menu_ || menu_->Name() != name) {
        if (menu_) {
            for (QAction* action : menu_->Commands())
                grid_->removeAction(action);
            if (services_.events) services_.events->Send(ev::MenuClearItems, 0, CL_Menu_Edit_Top);
        }
        menu_.reset();
        // A cell without a menu name leaves the sheet with no menu.
        if (name.empty()) return;
        menu_ = std::make_unique<cuiMenu>(
            *popup_, *services_.catalogue, name,
            [this](const cmcCellObj& item) { RunPopupItem(item); },
            [this]() -> cmcCellCapsule* {
                // Each time the menu asks, a fresh capsule for the current cell is filled and kept
                // alive in menuCapsule_ until the next request.
                if (!hasCurrent_) return nullptr;
                menuCapsule_ = std::make_unique<cmcCellCapsule>();
                FillCapsule(column_, row_, *menuCapsule_);
                return menuCapsule_.get();
            });
        // The items also stand in the Edit menu, under Undo and Redo.
        menu_->SetAutomaticAccessKeys(QStringLiteral("UR"));
        menu_->Build();
        for (QAction* action : menu_->Commands()) {
            // The shortcuts act only while the grid has focus.
            action->setShortcutContext(Qt::WidgetShortcut);
            grid_->addAction(action);
        }
        if (services_.events)
            services_.events->SendText(ev::MenuBuildItems, cmcEvMan::Ref(popup_), CL_Menu_Edit_Top,
                                       name);
    }
    // Enabled and checked states are refreshed on every call, whether or not the menu was rebuilt.
    menu_->RefreshStates();
}

void cuiSheet::RunPopupItem(const cmcCellObj& item) {
    // An open editor commits first, so the item acts on the committed value.
    if (EditorOpen()) CommitEditor();
    // The item's logic id goes to the logic as the operation.
    RunOnCurrent(0, item.logicId);
}

void cuiSheet::ShowPopupMenu(const QPoint& globalPosition, bool fromKeyboard) {
    RefreshPopupMenu();
    if (!menu_ || popup_->isEmpty()) return;
    popup_->popup(globalPosition);
    // Opened from the keyboard, the first visible, enabled item that is not a separator is
    // highlighted.
    if (!fromKeyboard) return;
    for (QAction* action : popup_->actions())
        if (action->isVisible() && action->isEnabled() && !action->isSeparator()) {
            popup_->setActiveAction(action);
            break;
        }
}

// ---- Drawing ----

bool cuiSheet::CountsSelected(int column, int row) {
    // A cell counts as selected when marked, when current, or when it trails the current cell:
    // walking left over Trailing cells must reach the current cell as the first selectable one.
    // Example: current column 2 with columns 3 and 4 Trailing draws all three selected.
    if (IsMarked(column, row)) return true;
    if (!hasCurrent_ || row != row_) return false;
    if (column == column_) return true;
    if (!layout_->Cell(column, row).HasStyle(cmcCellObj::Trailing)) return false;
    for (int c = column - 1; c >= 0; --c) {
        const cmcCellObj& left = layout_->Cell(c, row);
        if (left.IsSelectable()) return c == column_;
        if (!left.HasStyle(cmcCellObj::Trailing)) return false;
    }
    return false;
}

cuiCellPaint::Background cuiSheet::BackgroundOf(int column, int row, bool selected) const {
    const bool fixed = column < grid_->FixedColumns() || row < grid_->FixedRows();
    // While the editor is open the selection is not highlighted; otherwise the highlight shows
    // fully only with focus, in a pick list, or while the popup is shown.
    if (selected && !EditorOpen()) {
        if (grid_->hasFocus() || pickList_ || popup_->isVisible()) return cuiCellPaint::Highlight;
        return cuiCellPaint::Unfocused;
    }
    // Current-line colouring applies only to body cells of normal sheets whose style asks for it.
    if (fixed || pickList_ || !layout_->GetStyle().colorSelectLine) return cuiCellPaint::Own;
    const bool lineMode = layout_->GetStyle().multiSelect == cmcSheetLayout::LineSelect;
    if (hasCurrent_ && row == row_) return cuiCellPaint::CurrentLine;
    // In line-select mode the marked rows are coloured as current lines too.
    if (lineMode && !marked_.isEmpty() && row >= marked_.top() && row <= marked_.bottom())
        return cuiCellPaint::CurrentLine;
    return cuiCellPaint::Own;
}

void cuiSheet::PaintCell(QPainter& painter, int column, int row, const QRect& rect) {
    // Nothing is drawn while building, or for grid cells beyond the layout.
    if (building_ || column >= layout_->Columns() || row >= layout_->Rows()) return;
    // A joined cell draws the cell it joins across the whole run of joined columns.
    int first = column;
    while (first > 0 && layout_->Cell(first, row).HasLayout(cmcCellObj::Join))
        --first;
    int last = column;
    while (last + 1 < layout_->Columns() &&
           layout_->Cell(last + 1, row).HasLayout(cmcCellObj::Join))
        ++last;
    const QRect firstRect = grid_->CellRect(first, row);
    const QRect lastRect = grid_->CellRect(last, row);
    // whole reaches from the run's first cell to its last. Example: a run over columns 2 to 4,
    // painting column 3 at 100..149 with column 2 starting at 40 and column 4 ending at 219, gives
    // 40..219, clipped to 100..149.
    QRect whole(rect.left() - (first < column ? rect.left() - firstRect.left() : 0), rect.top(), 0,
                rect.height());
    whole.setRight(rect.right() + (last > column ? lastRect.right() - rect.right() : 0));
    // A run of scrolled columns partly out of view shows its text in the part in view; its
    // rule stays at its real end.
    bool ends = true;
    // For a scrollable run, whole is cut to the scrolling part of the viewport; ends says whether
    // its real right edge is in view.
    if (first >= grid_->FixedColumns() && first != last) {
        const int right = grid_->viewport()->width() - 1;
        whole.setLeft(std::max(whole.left(), grid_->FixedWidth()));
        ends = whole.right() <= right;
        whole.setRight(std::min(whole.right(), right));
    }
    DrawCell(painter, first, row, whole, rect, ends);
}

void cuiSheet::PrintCell(QPainter& painter, int column, int row, const QRect& rect) {
    if (column >= layout_->Columns() || row >= layout_->Rows()) return;
    QRect whole = rect;
    int first = column;
    // On paper the run is widened by the column widths, not by grid cell rectangles.
    while (first > 0 && layout_->Cell(first, row).HasLayout(cmcCellObj::Join))
        whole.setLeft(whole.left() - grid_->ColumnWidth(--first));
    for (int next = column + 1;
         next < layout_->Columns() && layout_->Cell(next, row).HasLayout(cmcCellObj::Join); ++next)
        whole.setRight(whole.right() + grid_->ColumnWidth(next));
    DrawCell(painter, first, row, whole, rect);
}

// Draws the cell at (first, row) across the whole of its joined run, within clip.
void cuiSheet::DrawCell(QPainter& painter, int first, int row, const QRect& whole,
                        const QRect& clip, bool rightRule) {
    // The paint record carries the cell, its font, rectangle, background and shown text for
    // cuiDrawCell.
    cuiCellPaint paint;
    paint.cell = &layout_->Cell(first, row);
    paint.font = FontOf(*paint.cell);
    paint.rect = whole;
    paint.rightRule = rightRule;
    paint.printing = printing_;
    // Nothing is drawn selected on paper.
    const bool selected = !printing_ && CountsSelected(first, row);
    paint.background = BackgroundOf(first, row, selected);
    if (paint.cell->logicId != CL_None) {
        const cmcCellCapsule shown = QueryCell(first, row);
        paint.text = QString::fromStdString(shown.displayText);
        paint.logicFlags = shown.stateFlags;
        paint.markPosition = shown.markPosition;
    } else {
        paint.text = QString::fromStdString(paint.cell->templateText);
    }
    // AdjustPaint sees the record last, after the logic has filled it.
    AdjustPaint(first, row, paint);
    // save and restore keep the clip from reaching later cells.
    painter.save();
    painter.setClipRect(clip);
    cuiDrawCell(painter, paint, shading_);
    painter.restore();
}

void cuiSheet::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        // The shading is built from the palette, so a palette change rebuilds it and repaints.
        shading_ = cuiShading(palette());
        grid_->UpdateAll();
    }
}

// ---- Keys and mouse ----

void cuiSheet::GridKeyPress(QKeyEvent* event) {
    // Each key press clears what was said and the status bar.
    said_.clear();
    if (services_.events) services_.events->SendText(ev::StatusText, 0, 0, std::string());
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier && !pickList_) {
        RunOnCurrent(0, CL_PMenu_Help); // the cell's help topic, as its popup menu's Help
        return;
    }
    const bool popupKey = event->key() == Qt::Key_Menu ||
                          (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier);
    if (popupKey && !pickList_) {
        if (hasCurrent_) {
            grid_->EnsureVisible(column_, row_);
            const QRect cell = grid_->CellRect(column_, row_);
            ShowPopupMenu(grid_->viewport()->mapToGlobal(cell.bottomLeft()), true);
        }
        return;
    }
    const cuiKey key = cuiTranslateKey(*event);
    switch (key.kind) {
    case cuiKey::Ignore:
    case cuiKey::Shortcut:
        // Ignored keys pass on to the parent, which may handle them as shortcuts.
        event->ignore();
        return;
    case cuiKey::Move:
        MoveCursor(key.columns, key.rows, key.extend);
        return;
    case cuiKey::Far:
        MoveFar(key.columns, key.rows, key.extend);
        return;
    case cuiKey::EdgeMove: {
        const int column = column_, row = row_;
        MoveCursor(key.columns, 0, key.extend);
        // When the move could not leave the cell, the key goes to the logic instead.
        if (hasCurrent_ && column == column_ && row == row_) RunOnCurrent(key.code);
        return;
    }
    case cuiKey::LogicKey:
        // In a pick list a plain character first jumps to an item with that initial; only when
        // none matches does the logic get the key.
        if (pickList_ && key.code < 0x7F && MoveToInitial(static_cast<char>(key.code))) return;
        RunOnCurrent(key.code);
        return;
    case cuiKey::TypedText:
        // Text beyond the logic's key codes (accented letters, kana) opens the editor on
        // the cell as F2 does, and goes into it.
        RunOnCurrent(cuiFunctionKey(2));
        if (EditorOpen()) editor_->insertPlainText(key.text);
        return;
    }
}

void cuiSheet::GridMousePress(QMouseEvent* event, int column, int row) {
    // While a modal question blocks the mouse a press is treated as a release, which only clears
    // leftHeld_.
    if (mouseBlocked_) return GridMouseRelease(event, column, row);
    if (EditorOpen()) CommitEditor();
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    if (event->button() == Qt::RightButton) {
        // With a multi-selection the cursor stays, so the menu acts on the selection.
        if (column >= 0 && (CanSelect(column, row) || multiActive_)) {
            if (!multiActive_) MoveTo(column, row);
            ShowPopupMenu(event->globalPosition().toPoint());
        }
        return;
    }
    if (event->button() != Qt::LeftButton || column < 0) return;
    // Shift extends the selection from the anchor.
    MoveTo(column, row, shift);
    leftHeld_ = true;
}

void cuiSheet::GridMouseMove(QMouseEvent* event, int column, int row) {
    if (column < 0 || row < 0) return;
    // In a pick list the cursor follows the pointer.
    if (pickList_ && !EditorOpen()) {
        if (column != column_ || row != row_) MoveTo(column, row);
        return;
    }
    // Dragging with the left button extends the selection.
    if (leftHeld_ && (event->buttons() & Qt::LeftButton) && (column != column_ || row != row_))
        MoveTo(column, row, true);
}

void cuiSheet::GridMouseRelease(QMouseEvent* event, int column, int row) {
    const bool wasHeld = leftHeld_;
    leftHeld_ = false;
    // A pick list chooses only on a release whose press began in the list.
    if (pickList_ && event->button() == Qt::LeftButton && wasHeld && column >= 0 &&
        CanSelect(column, row))
        ChooseInPickList(column, row);
}

void cuiSheet::ChooseInPickList(int column, int row) {
    MoveTo(column, row);
    RunOnCurrent(cellKey::Mouse);
}

// In a pick list a letter or digit moves to the next item, down the columns and round to
// the first, whose text or name starts with it, as in a list box; Enter then chooses it.
bool cuiSheet::MoveToInitial(char typed) {
    const int columns = layout_->Columns(), rows = layout_->Rows();
    const int count = columns * rows;
    // Places count down the columns: with 4 rows, cell (1, 2) is place 6. With no current cell the
    // search starts at place 0; the modulo wraps past the last place.
    const int here = hasCurrent_ ? column_ * rows + row_ : count - 1;
    for (int n = 1; n <= count; ++n) {
        const int place = (here + n) % count;
        const int column = place / rows, row = place % rows;
        const cmcCellObj& cell = layout_->Cell(column, row);
        if (CanSelect(column, row) &&
            cmcFlexInitialMatches(cell.templateText, cell.keyText, typed)) {
            MoveTo(column, row);
            return true;
        }
    }
    return false;
}

void cuiSheet::GridDoubleClick(QMouseEvent* event, int column, int row) {
    const QPoint point = event->position().toPoint();
    // On a heading row of a sheet that allows column sizing, a double click at a column edge fits
    // that column.
    if (layout_->GetStyle().colSizing && row >= 0 && row < grid_->FixedRows()) {
        bool next = false;
        const int edge = grid_->ColumnEdgeAt(point.x(), next);
        if (edge >= 0) {
            // Right of an edge fits the column to its left; a fixed column is never fitted.
            if (edge >= grid_->FixedColumns()) AutoFit(edge);
            return;
        }
    }
    if (column < 0 || row < 0) return;
    // A double click on a column's heading (away from its edges) asks how to sort the list
    // by that column: the cursor goes to the column, and Edit > Sort... offers it first.
    if (row < grid_->FixedRows() && hasCurrent_ && !pickList_) {
        // The cursor stays in its row and moves to the clicked column if it can.
        if (column != column_ && (!CanSelect(column, row_) || !MoveTo(column, row_))) return;
        RunOnCurrent(0, CL_PMenu_Sort);
        return;
    }
    // A double click on a non-selectable Trailing cell goes to the cell it trails.
    int target = column;
    while (target > 0 && layout_->Cell(target, row).HasStyle(cmcCellObj::Trailing) &&
           !layout_->Cell(target, row).IsSelectable())
        --target;
    if (!CanSelect(target, row)) return;
    if (target != column_ || row != row_) MoveTo(target, row);
    RunOnCurrent(cellKey::Mouse);
}

void cuiSheet::GridFocusChanged(bool) {
    // Focus changes the current row's highlight and the marks' colour.
    if (hasCurrent_) grid_->UpdateRow(row_);
    if (!marked_.isEmpty()) grid_->UpdateAll();
}

// ---- Column widths ----

int cuiSheet::ColumnLimit() const {
    int fixed = 0;
    for (int c = 0; c < grid_->FixedColumns(); ++c)
        fixed += grid_->ColumnWidth(c);
    // The viewport width left after the heading columns, clamped between the sheet's minimum and
    // maximum; e.g. 800 with 120 of heading columns gives 680 before clamping.
    return std::max(MinimumColumnWidth,
                    std::min(MaximumColumnWidth, grid_->viewport()->width() - fixed));
}

// The columns the user works in: those with a selectable cell.
bool cuiSheet::StoredColumn(int column) {
    // Heading rows are skipped, so a column with only a selectable heading is not stored.
    for (int row = grid_->FixedRows(); row < layout_->Rows(); ++row)
        if (layout_->Cell(column, row).IsSelectable()) return true;
    return false;
}

void cuiSheet::ClampWidths(int maximum) {
    for (int column = 0; column < layout_->Columns(); ++column) {
        // Hidden columns keep their zero width.
        if (!StoredColumn(column) || grid_->ColumnWidth(column) == 0) continue;
        grid_->SetColumnWidth(column,
                              std::clamp(grid_->ColumnWidth(column), MinimumColumnWidth, maximum));
    }
}

void cuiSheet::GridColumnResized(int) {
    ClampWidths(ColumnLimit());
    SaveWidths();
}

// Heading rows measure their template text, skipping cells joined on their right since the joined
// heading spans further; body rows measure the shown text. 8 pixels of padding are added, as in
// SizeCells.
int cuiSheet::FitWidth(int column) {
    int width = 0;
    for (int row = 0; row < layout_->Rows(); ++row) {
        const cmcCellObj& cell = layout_->Cell(column, row);
        std::string text;
        if (row < grid_->FixedRows()) {
            const bool joinedOnRight = column + 1 < layout_->Columns() &&
                                       layout_->Cell(column + 1, row).HasLayout(cmcCellObj::Join);
            if (joinedOnRight) continue;
            text = cell.templateText;
        } else {
            text = DisplayText(column, row);
        }
        const cmcCellFont* font = FontOf(cell);
        width =
            std::max(width, TextSize(font ? cuiFont(*font) : QApplication::font(), text).width());
    }
    return width + 8;
}

void cuiSheet::AutoFit(int column) {
    // A hidden column is not fitted.
    if (grid_->ColumnWidth(column) == 0) return;
    grid_->SetColumnWidth(column, FitWidth(column));
    // The fitted width is then clamped and stored as a user resize would be.
    GridColumnResized(column);
}

// The sheets whose column widths are kept: pairs of a layout name and its short name.
std::vector<std::pair<std::string, std::string>> cuiSheet::RegisteredSheets() const {
    std::vector<std::pair<std::string, std::string>> sheets;
    if (!services_.catalogue->HasKey("GI_CellWidthRegList")) return sheets;
    // Lines are read until one starting with '#'; lines without a colon are skipped, and "a:b"
    // gives the pair ("a", "b").
    for (int n = 0;; ++n) {
        const std::string line = services_.catalogue->GetLine("GI_CellWidthRegList", n);
        if (!line.empty() && line.front() == '#') break;
        const size_t colon = line.find(':');
        if (colon != std::string::npos)
            sheets.emplace_back(line.substr(0, colon), line.substr(colon + 1));
    }
    return sheets;
}

// Unregistered sheets get an empty short name, so their widths are neither loaded nor saved.
std::string cuiSheet::ShortName() const {
    for (const auto& [layout, shortName] : RegisteredSheets())
        if (layout == layoutName_) return shortName;
    return {};
}

void cuiSheet::LoadWidths() {
    const std::string name = ShortName();
    if (!services_.settings || name.empty()) return;
    const std::string key = "Display/" + name + "/colwidth";
    // Widths fit the font size and the language they were set in (a heading's words differ
    // in length between languages); in another the layout's own widths serve. Widths stored
    // without them are taken as they are.
    const int fontSize = services_.settings->ReadInteger(SettingsScope::User, key, WidthsFontSize);
    // A negative reading counts as no stored value and is accepted.
    if (fontSize >= 0 && fontSize != services_.fontSizePercentage) return;
    const int language = services_.settings->ReadInteger(SettingsScope::User, key, WidthsLanguage);
    if (language >= 0 && language != services_.settings->language) return;
    for (int column = 0; column < layout_->Columns(); ++column) {
        if (!StoredColumn(column) || grid_->ColumnWidth(column) == 0) continue;
        const int width =
            services_.settings->ReadInteger(SettingsScope::User, key, std::to_string(column));
        // Stored widths are capped at four times the maximum column width.
        if (width >= 0) grid_->SetColumnWidth(column, std::min(width, MaximumColumnWidth * 4));
    }
}

// Font size and language are written with the widths, so LoadWidths takes them back only under the
// same ones.
void cuiSheet::SaveWidths() {
    const std::string name = ShortName();
    if (!services_.settings || name.empty()) return;
    const std::string key = "Display/" + name + "/colwidth";
    for (int column = 0; column < layout_->Columns(); ++column) {
        if (!StoredColumn(column) || grid_->ColumnWidth(column) == 0) continue;
        services_.settings->WriteInteger(SettingsScope::User, key, std::to_string(column),
                                         grid_->ColumnWidth(column));
    }
    services_.settings->WriteInteger(SettingsScope::User, key, WidthsFontSize,
                                     services_.fontSizePercentage);
    services_.settings->WriteInteger(SettingsScope::User, key, WidthsLanguage,
                                     services_.settings->language);
}

void cuiSheet::ResetStoredWidths() {
    if (!services_.settings) return;
    // Clears the stored widths of every registered sheet, not only this one.
    for (const auto& sheet : RegisteredSheets())
        services_.settings->DeleteKey(SettingsScope::User, "Display/" + sheet.second, "colwidth");
}

// ---- Geometry ----

QSize cuiSheet::PreferredSize() const {
    // The grid's full size plus the panel frame, the title bar when shown, and a vertical scroll
    // bar when one may appear.
    int height = grid_->TotalHeight() + 2 * gridPanel_->frameWidth();
    if (titleBar_->isVisibleTo(this)) height += titleBar_->height();
    int width = grid_->TotalWidth() + 2 * gridPanel_->frameWidth();
    if (grid_->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
        width += grid_->verticalScrollBar()->sizeHint().width();
    return QSize(width, height);
}

// ---- Events ----

void cuiSheet::OnEvent(void* context, const cmcEvent& event) {
    // Static so it can be subscribed; the context is the sheet passed at subscription.
    static_cast<cuiSheet*>(context)->HandleEvent(event);
}

void cuiSheet::HandleEvent(const cmcEvent& event) {
    // Events that arrive during a build are dropped.
    if (building_) return;
    // Repaint requests: the event's argument names a cell type, a logic id or an index.
    static constexpr struct {
        int code;
        int mask;
    } Repaints[] = {{ev::RepaintCellType, 0x02},
                    {ev::RepaintCellLogic, 0x04},
                    {ev::RepaintIndex, 0x08},
                    {ev::RepaintMask128, 0x80},
                    {ev::RepaintMask64, 0x40}};
    // The first matching code builds a probe cell holding only the event's value in the field its
    // mask compares, and repaints by that mask.
    for (const auto& request : Repaints) {
        if (event.code != request.code) continue;
        cmcCellObj probe;
        probe.cellType = event.code == ev::RepaintCellType ? event.b : CT_Null;
        if (event.code == ev::RepaintCellLogic) probe.logicId = event.b;
        // The three larger masks compare indices.
        if (request.mask >= 0x08) probe.index = event.b;
        return RepaintByMask(probe, request.mask);
    }
    switch (event.code) {
    case ev::RepaintAll:
        grid_->UpdateAll();
        break;
    case ev::ModalQuestion:
        // A nonzero argument blocks the mouse; any drag in progress is dropped.
        mouseBlocked_ = event.b != 0;
        leftHeld_ = false;
        break;
    case ev::CommitInput:
        // Commits an open editor so its text reaches the logic.
        CommitEditor();
        break;
    default:
        break;
    }
}
