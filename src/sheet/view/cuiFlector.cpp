/*
 * Opens a pick list as a popup frame beside a cell. The frame holds a nested cuiSheet in pick-list
 * mode, sized to its preferred size on the cell's screen, and starts on the item whose text equals
 * the cell's current display text. At most one list is open at a time, tracked by a QPointer that
 * turns null when the WA_DeleteOnClose frame is deleted. The list closes on Escape, when the
 * nested sheet reports a pick, on any committed input, or when the windows owned by the opening
 * grid are closed; it hears the last two through the event manager while it is alive.
 */
#include "sheet/view/cuiFlector.h"

#include "events/cmcEvMan.h"
#include "events/cmcEvents.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QScreen>
#include <QVBoxLayout>

namespace {
// A function-local static, built on first use; the QPointer turns null once the open list is
// deleted.
QPointer<cuiFlector>& OpenList() {
    static QPointer<cuiFlector> list;
    return list;
}
} // namespace

cuiFlector* cuiFlector::Open(cmcCellCapsule& opener, const std::string& sheetName) {
    auto* sheet = static_cast<cuiSheet*>(opener.sheet);
    if (!sheet) return nullptr;
    // A new opener replaces the list already open; closing it lets WA_DeleteOnClose delete it.
    if (OpenList()) OpenList()->close();
    auto* list = new cuiFlector(sheet->Services(), opener, sheetName, sheet);
    OpenList() = list;
    // The cell's rectangle is in the grid viewport's coordinates; only its corner is mapped to the
    // screen, and its size is right minus left by bottom minus top.
    const QRect cell(
        sheet->Grid().viewport()->mapToGlobal(QPoint(opener.cellRect.left, opener.cellRect.top)),
        QSize(opener.cellRect.right - opener.cellRect.left,
              opener.cellRect.bottom - opener.cellRect.top));
    list->Place(cell);
    list->show();
    // The nested grid takes the focus with PopupFocusReason, which the cell editor's focusOutEvent
    // does not treat as the end of editing.
    list->sheet_->Grid().setFocus(Qt::PopupFocusReason);
    return list;
}

cuiFlector* cuiFlector::Current() {
    return OpenList();
}

cuiFlector::cuiFlector(const cuiSheetServices& services, cmcCellCapsule& opener,
                       const std::string& sheetName, QWidget* owner)
    : QFrame(owner, Qt::Popup | Qt::FramelessWindowHint), services_(services),
      openerGrid_(opener.grid) {
    // Closing deletes the frame, and the destructor then unsubscribes from the event manager.
    setAttribute(Qt::WA_DeleteOnClose);
    // A reader names the list by the cell it gives a value to.
    const QString heading = static_cast<cuiSheet*>(owner)->CurrentHeading();
    setWindowTitle(heading.isEmpty() ? owner->window()->windowTitle() : heading);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    sheet_ = std::make_unique<cuiSheet>(services_, sheetName, this);
    sheet_->SetAddress(sheetName);
    sheet_->SetParentCapsule(opener);
    sheet_->SetPickListMode(true);
    sheet_->SetSpokenName(heading);
    sheet_->SetOnPickListDone([this] { close(); });
    box->addWidget(sheet_.get());
    sheet_->Open();
    SelectCurrentValue(opener);
    if (services_.events) services_.events->Subscribe(&cuiFlector::OnEvent, this);
}

cuiFlector::~cuiFlector() {
    if (services_.events) services_.events->Unsubscribe(&cuiFlector::OnEvent, this);
}

// The list opens on the value the cell holds now, when it is one of the items.
void cuiFlector::SelectCurrentValue(cmcCellCapsule& opener) {
    if (!opener.cell) return;
    cmcCellObj cell = *opener.cell;
    // Items are matched by templateText against the cell's display text; the first selectable
    // match in row-by-row order wins.
    const std::string current = cmcCellLogic::QueryDisplayText(cell, 0);
    cmcSheetLayout& layout = sheet_->Layout();
    for (int row = 0; row < layout.Rows(); ++row)
        for (int column = 0; column < layout.Columns(); ++column)
            if (layout.Cell(column, row).IsSelectable() &&
                layout.Cell(column, row).templateText == current) {
                sheet_->MoveTo(column, row);
                return;
            }
}

QRect cuiFlector::Placement(const QRect& cell, const QSize& size, const QRect& area) {
    // Example: area 1000 by 800 at the origin, a cell from (900, 700) to bottom 719, and a list of
    // 200 by 300. The list starts at (908, 720). Its right edge 1107 passes 999, so it moves left
    // to 800. Its bottom 1019 passes 799, and 700 − 300 = 400 fits, so it ends at (800, 400) above
    // the cell.
    QRect placed(QPoint(cell.left() + 8, cell.bottom() + 1), size);
    if (placed.right() > area.right()) placed.moveLeft(area.right() - size.width() + 1);
    if (placed.bottom() > area.bottom()) {
        if (cell.top() - size.height() >= area.top()) {
            placed.moveTop(cell.top() - size.height());
        } else {
            placed.moveBottom(area.bottom());
            if (cell.left() - size.width() >= area.left()) placed.moveRight(cell.left() - 1);
        }
    }
    // Checked last, so for a list wider than the area this rule wins over the right-edge one.
    if (placed.left() < area.left()) placed.moveLeft(area.left());
    return placed;
}

void cuiFlector::Place(const QRect& cellOnScreen) {
    QScreen* screen = QGuiApplication::screenAt(cellOnScreen.center());
    if (!screen) screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    const int frame = 2 * frameWidth();
    QSize size = sheet_->PreferredSize() + QSize(frame, frame);
    // Too big for the screen: scroll bars are turned on, the preferred size is asked for again,
    // and the result is cut to the area.
    if (size.width() > area.width() || size.height() > area.height()) {
        sheet_->Grid().SetScrollBarsShown(true);
        size = (sheet_->PreferredSize() + QSize(frame, frame)).boundedTo(area.size());
    }
    setGeometry(Placement(cellOnScreen, size, area));
}

void cuiFlector::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QFrame::keyPressEvent(event);
}

void cuiFlector::OnEvent(void* context, const cmcEvent& event) {
    // context is the list passed to Subscribe. CloseOwnedWindows closes it only when the event
    // carries the opening grid; CommitInput closes it always.
    auto* list = static_cast<cuiFlector*>(context);
    const bool openerGone =
        event.code == ev::CloseOwnedWindows && event.As<void>() == list->openerGrid_;
    if (openerGone || event.code == ev::CommitInput) list->close();
}
