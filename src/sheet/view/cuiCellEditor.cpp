/*
 * Shows a borderless plain-text box over a cell when Start is called, cuts its text to
 * MaximumLength characters as it changes, and turns the keys that leave the cell, or the loss of
 * focus, into one Finish report through the callback given at construction. active_ guards that
 * report: End reports only while editing is on, and Stop clears it without reporting. So the focus
 * loss that hide() causes after a key, or after Stop, reports nothing more.
 */
#include "sheet/view/cuiCellEditor.h"

#include <QKeyEvent>
#include <QTextBlock>

cuiCellEditor::cuiCellEditor(QWidget* parent, std::function<void(Finish)> onFinish)
    : QPlainTextEdit(parent), onFinish_(std::move(onFinish)) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabChangesFocus(true);
    document()->setDocumentMargin(1);
    hide();
    connect(this, &QPlainTextEdit::textChanged, this, [this] { KeepLength(); });
}

void cuiCellEditor::Start(const QString& text, int selectionStart, int selectionLength,
                          const QFont& font, const QRect& area, bool wrap) {
    wrap_ = wrap;
    setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    setFont(font);
    // The selection is clamped to the cut text. With 10 characters, start 12 and length 3 give
    // position 10 with nothing selected; a negative length also selects nothing.
    setPlainText(text.left(MaximumLength));
    setGeometry(area);
    QTextCursor cursor = textCursor();
    const int length = static_cast<int>(toPlainText().size());
    const int start = std::clamp(selectionStart, 0, length);
    cursor.setPosition(start);
    cursor.setPosition(std::clamp(start + selectionLength, start, length), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
    active_ = true;
    show();
    raise();
    setFocus(Qt::OtherFocusReason);
}

std::string cuiCellEditor::Text() const {
    QString text = toPlainText();
    // Line breaks, from pasted text for instance, are dropped rather than turned into spaces.
    text.remove(QLatin1Char('\n'));
    return text.toStdString();
}

void cuiCellEditor::Stop() {
    active_ = false;
    hide();
}

void cuiCellEditor::End(Finish how) {
    if (!active_) return;
    // Cleared before the callback and before hide(), so the focus loss that hiding causes, or a
    // callback that moves the focus, finds editing over and does not report again.
    active_ = false;
    onFinish_(how);
    hide();
}

void cuiCellEditor::KeepLength() {
    if (toPlainText().size() <= MaximumLength) return;
    QTextCursor cursor = textCursor();
    const int position = cursor.position();
    // Blocking signals keeps setPlainText from calling this handler again through textChanged.
    const QSignalBlocker block(this);
    setPlainText(toPlainText().left(MaximumLength));
    // setPlainText puts the cursor at the start, so the old position is restored, cut to the new
    // end: typing at position 1,025 leaves the cursor at 1,024.
    cursor = textCursor();
    cursor.setPosition(std::min(position, MaximumLength));
    setTextCursor(cursor);
}

void cuiCellEditor::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        End(CommitEnter);
        return;
    case Qt::Key_Escape:
        End(Cancel);
        return;
    case Qt::Key_Up:
        // In a wrap cell, Up and Down go to the base class and move between the wrapped lines.
        if (!wrap_) return End(CommitUp);
        break;
    case Qt::Key_Down:
        if (!wrap_) return End(CommitDown);
        break;
    case Qt::Key_Tab:
        // Ctrl+Tab and Ctrl+Shift+Tab go to the base class instead of ending editing here.
        if (event->modifiers() & Qt::ControlModifier) break;
        return End(CommitRight);
    case Qt::Key_Backtab:
        if (event->modifiers() & Qt::ControlModifier) break;
        return End(CommitLeft);
    case Qt::Key_PageUp:
        return End(CommitPageUp);
    case Qt::Key_PageDown:
        return End(CommitPageDown);
    default:
        break;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void cuiCellEditor::focusOutEvent(QFocusEvent* event) {
    QPlainTextEdit::focusOutEvent(event);
    // A menu or a question box opened from the editor does not end it.
    if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason)
        return;
    End(Commit);
}
