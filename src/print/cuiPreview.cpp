/*
 * Runs the modal print preview: a toolbar with Print, Setting, page buttons, a page-number box and
 * a zoom toggle above a grey scroll box showing one rendered page, and a status bar with the page
 * number. Prepare takes the laid-out pages and sizes the window, then Show moves to the first page
 * and runs the dialog, answering true only when Print accepted it. Every page change goes through
 * GoTo, which clamps the page, renders it with the printer into image_ via DrawPage and scales it
 * into the label via FitImage. Keys reaching the scroll box or page box are rerouted to
 * keyPressEvent and ScrollBy. The Setting box changes the font size and layout, lays the same
 * sheets out again and starts over at the first page.
 */
#include "print/cuiPreview.h"

#include "catalogue/cmcGTex.h"
#include "settings/indEnviron.h"
#include "sheet/view/cuiWorkArea.h"

#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Used both as the toolbar's height and in the window height Prepare asks for.
constexpr int TopPanelHeight = 25;
constexpr int TextButtonWidth = 70;
constexpr int PageBoxWidth = 30;
constexpr int StatusPanelWidth = 80;
constexpr int WindowRoom = 50;
// The setting box offers FontChoices sizes from this one up: 8 to 12 points.
constexpr int LowestFontPoints = 8;
constexpr int FontChoices = 5;
const QColor ClientGrey(0x55, 0x55, 0x55);

// The toolbar images of the page buttons and the zoom.
enum ImageIndex { TopImage = 13, PreviousImage, NextImage, LastImage, ZoomImage };

QString Line(cmcGTex& catalogue, const char* key, int n) {
    return QString::fromStdString(catalogue.GetLine(key, n));
}

// A caption without its access key: "&Zoom" and "ズーム(&Z)" both say the word alone.
QString WithoutAccessKey(QString text) {
    static const QRegularExpression trailing(QStringLiteral("\\(&.\\)"));
    text.remove(trailing);
    return text.remove(QLatin1Char('&'));
}

// Centres the window over the work area, never above or left of it.
void CentreOnDesktop(QWidget& window) {
    // Example: a 1200-pixel-wide window over a 1000-pixel work area gives an offset of -100, which
    // max() turns into the area's left edge.
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    const QSize size = window.frameGeometry().size();
    window.move(std::max(area.left(), area.left() + (area.width() - size.width()) / 2),
                std::max(area.top(), area.top() + (area.height() - size.height()) / 2));
}

} // namespace

cuiPreview::cuiPreview(QWidget* owner, const QString& caption, cuiPrinter& printer,
                       indEnviron* settings, const Images& images)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint),
      printer_(printer), settings_(settings), caption_(caption) {
    setWindowTitle(caption);
    setObjectName(QStringLiteral("printPreview"));
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    // BuildToolBar creates the toolbar as a child of this dialog, so it must run before findChild
    // can find it and place it at the top.
    BuildToolBar(images);
    box->addWidget(findChild<QToolBar*>());

    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setAlignment(Qt::AlignCenter);
    // The page takes the keys: arrows scroll it zoomed, page through it otherwise.
    scroll_->setFocusPolicy(Qt::StrongFocus);
    QPalette grey = scroll_->palette();
    grey.setColor(QPalette::Window, ClientGrey);
    scroll_->setPalette(grey);
    scroll_->setBackgroundRole(QPalette::Window);
    scroll_->setAutoFillBackground(true);
    scroll_->viewport()->installEventFilter(this);
    scroll_->installEventFilter(this); // its keys page and scroll as the window's do
    // The label holds the page pixmap that FitImage sets and resizes.
    picture_ = new QLabel;
    picture_->setObjectName(QStringLiteral("previewPage"));
    scroll_->setWidget(picture_);
    box->addWidget(scroll_, 1);

    auto* status = new QStatusBar(this);
    status->setSizeGripEnabled(false);
    statusPage_ = new QLabel(status);
    statusPage_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    statusPage_->setFixedWidth(StatusPanelWidth);
    // An empty sunken panel that takes the status bar's remaining width.
    auto* side = new QLabel(status);
    side->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    status->addWidget(statusPage_);
    status->addWidget(side, 1);
    box->addWidget(status);
}

void cuiPreview::BuildToolBar(const Images& images) {
    cmcGTex& text = *printer_.Services().catalogue;
    const auto caption = [&text](int n) { return Line(text, "GI_AppInd_Preview_Caption", n); };
    auto* bar = new QToolBar(this);
    bar->setFixedHeight(TopPanelHeight);
    bar->setIconSize(QSize(16, 16));
    bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // Every button takes the focus (Tab reaches it, Space presses it), and the caption's
    // access key (Alt and the letter) presses it from anywhere in the window.
    const auto reachable = [&](QAction* action, const QString& label) {
        if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action)))
            button->setFocusPolicy(Qt::StrongFocus);
        // The access key goes first so that it stays the action's primary shortcut; WindowShortcut
        // lets it fire while the focus is anywhere in this dialog.
        const QKeySequence key = QKeySequence::mnemonic(label);
        if (!key.isEmpty()) {
            QList<QKeySequence> keys = action->shortcuts();
            keys.prepend(key);
            action->setShortcuts(keys);
        }
        action->setShortcutContext(Qt::WindowShortcut);
    };
    const auto textButton = [&](const QString& label, auto slot) {
        QAction* action = bar->addAction(label, this, slot);
        if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action))) {
            button->setFixedWidth(TextButtonWidth);
            button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        }
        reachable(action, label);
        return action;
    };
    // Accepting ends exec() in Show with Accepted, which is what makes Show answer true.
    print_ = textButton(caption(0), [this] { accept(); });
    print_->setShortcuts(print_->shortcuts() << QKeySequence(Qt::CTRL | Qt::Key_P));
    setting_ = textButton(caption(1), [this] { AskSetting(); });
    bar->addSeparator();
    const auto pageButton = [&](int image, int hint, auto slot) {
        // A missing images function gives the page buttons no icon, leaving only their text as
        // tool tip and accessible name.
        QAction* action = bar->addAction(images ? images(image) : QIcon(),
                                         WithoutAccessKey(caption(hint)), this, slot);
        action->setToolTip(WithoutAccessKey(caption(hint)));
        reachable(action, caption(hint));
        return action;
    };
    top_ = pageButton(TopImage, 2, [this] { GoTo(0); });
    // The lambdas read current_ when clicked, so they step from whatever page is then on show.
    previous_ = pageButton(PreviousImage, 3, [this] { GoTo(current_ - 1); });
    pageBox_ = new QLineEdit(bar);
    pageBox_->setObjectName(QStringLiteral("previewPageBox"));
    pageBox_->setFixedWidth(PageBoxWidth);
    pageBox_->setMaxLength(3);
    // Input methods are off so the box only takes typed digits; with the validator and the
    // three-character limit it holds 0 to 3 digits.
    pageBox_->setAttribute(Qt::WA_InputMethodEnabled, false);
    pageBox_->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]{0,3}")), pageBox_));
    pageBox_->installEventFilter(this); // zoomed, Left and Right scroll the page
    connect(pageBox_, &QLineEdit::returnPressed, this,
            [this] { GoTo(pageBox_->text().toInt() - 1); });
    bar->addWidget(pageBox_);
    pageCount_ = new QLabel(bar);
    bar->addWidget(pageCount_);
    next_ = pageButton(NextImage, 4, [this] { GoTo(current_ + 1); });
    last_ = pageButton(LastImage, 5, [this] { GoTo(int(pages_.size()) - 1); });
    bar->addSeparator();
    zoom_ = pageButton(ZoomImage, 6, [this] { FitImage(); });
    // Checkable, so Zoomed reads the zoom state from this action and its trigger only refits the
    // page.
    zoom_->setCheckable(true);
}

void cuiPreview::Prepare(std::vector<cuiPrintPage> pages) {
    pages_ = std::move(pages);
    current_ = 0;
    const QSize page = printer_.PageSize();
    // Example: an 800 by 1100 page with a 20-pixel status bar asks for 850 by 1195, which a 1920
    // by 1040 work area bounds to 850 by 1040.
    QSize wanted(page.width() + WindowRoom,
                 page.height() + WindowRoom + TopPanelHeight + statusPage_->sizeHint().height());
    const QWidget* owner = parentWidget();
    const QScreen* screen =
        owner && owner->screen() ? owner->screen() : QGuiApplication::primaryScreen();
    if (screen) wanted = wanted.boundedTo(screen->availableGeometry().size());
    resize(wanted);
}

bool cuiPreview::Show() {
    setEnabled(true); // the disabled main window would hold its child windows disabled
    // GoTo renders the first page before the window is shown, so it opens with a page and its
    // title.
    GoTo(0);
    CentreOnDesktop(*this);
    // Shown first, so that the title bar is known and the whole window fits the work area.
    show();
    cuiFitInWorkArea(*this);
    scroll_->setFocus(Qt::OtherFocusReason);
    return exec() == QDialog::Accepted;
}

void cuiPreview::GoTo(int page) {
    const int count = static_cast<int>(pages_.size());
    // max() keeps the range valid with no pages: then current_ is 0, the box is empty, the status
    // reads " 0 / 0" and all four page buttons are off.
    current_ = std::clamp(page, 0, std::max(count - 1, 0));
    DrawPage();
    const QString number = count ? QString::number(current_ + 1) : QString();
    pageBox_->setText(number);
    pageCount_->setText(QStringLiteral(" / %1").arg(count));
    statusPage_->setText(QStringLiteral(" %1 / %2").arg(count ? current_ + 1 : 0).arg(count));
    top_->setEnabled(current_ > 0);
    previous_->setEnabled(current_ > 0);
    next_->setEnabled(current_ + 1 < count);
    last_->setEnabled(current_ + 1 < count);
    ShowTitle();
}

// The window names the sheet of the page on show (Print All goes through several).
void cuiPreview::ShowTitle() {
    // setWindowTitle returns void, so this returns from ShowTitle with the bare caption when there
    // are no pages.
    if (pages_.empty()) return setWindowTitle(caption_);
    const QString sheet = printer_.SheetTitle(pages_[size_t(current_)]).trimmed();
    setWindowTitle(sheet.isEmpty() ? caption_ : sheet + QStringLiteral(" - ") + caption_);
}

QString cuiPreview::StatusText() const {
    return statusPage_->text();
}

void cuiPreview::DrawPage() {
    // A fresh white image of the printer's page size each time, framed by a one-pixel black
    // border; the -1 adjustment keeps the right and bottom edges inside the image.
    image_ = QImage(printer_.PageSize(), QImage::Format_RGB32);
    image_.fill(Qt::white);
    QPainter painter(&image_);
    painter.setPen(Qt::black);
    painter.drawRect(image_.rect().adjusted(0, 0, -1, -1));
    if (!pages_.empty())
        printer_.DrawPage(painter, pages_[size_t(current_)], current_ + 1, int(pages_.size()));
    // Painting ends before FitImage turns the image into a pixmap.
    painter.end();
    FitImage();
}

bool cuiPreview::Zoomed() const {
    return zoom_->isChecked();
}

void cuiPreview::SetZoomed(bool on) {
    zoom_->setChecked(on);
    FitImage();
}

// Zoomed, the page at its own size in the scroll box; otherwise the whole page in the
// client area, centred, in its proportions.
void cuiPreview::FitImage() {
    if (image_.isNull()) return;
    QPixmap shown = QPixmap::fromImage(image_);
    if (!Zoomed()) {
        // An 8-pixel margin, and at least 16 by 16 so a tiny viewport still gives a usable size;
        // example: a 600 by 400 viewport leaves 592 by 392, into which an 800 by 1100 page scales
        // to about 285 by 392.
        const QSize room = scroll_->viewport()->size() - QSize(8, 8);
        shown = shown.scaled(room.expandedTo(QSize(16, 16)), Qt::KeepAspectRatio,
                             Qt::SmoothTransformation);
    }
    picture_->setPixmap(shown);
    picture_->resize(shown.size());
}

void cuiPreview::ScrollBy(int dx, int dy) {
    // Only one axis moves per call: a non-zero dx picks the horizontal bar, otherwise dy moves the
    // vertical one, in single steps, and the bar keeps its value within its range.
    QScrollBar* bar = dx ? scroll_->horizontalScrollBar() : scroll_->verticalScrollBar();
    bar->setValue(bar->value() + (dx ? dx : dy) * bar->singleStep());
}

void cuiPreview::keyPressEvent(QKeyEvent* event) {
    const bool zoomed = Zoomed();
    switch (event->key()) {
    case Qt::Key_PageUp:
        return GoTo(current_ - 1);
    case Qt::Key_PageDown:
        return GoTo(current_ + 1);
    case Qt::Key_Home:
        return GoTo(0);
    case Qt::Key_End:
        return GoTo(int(pages_.size()) - 1);
    case Qt::Key_Up:
        // Unzoomed there is nothing to scroll, so Up and Down page instead; Left and Right then do
        // nothing.
        return zoomed ? ScrollBy(0, -1) : GoTo(current_ - 1);
    case Qt::Key_Down:
        return zoomed ? ScrollBy(0, 1) : GoTo(current_ + 1);
    case Qt::Key_Left:
        if (zoomed) ScrollBy(-1, 0);
        return;
    case Qt::Key_Right:
        if (zoomed) ScrollBy(1, 0);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return; // Enter belongs to the page box, never to a default button
    default:
        QDialog::keyPressEvent(event);
    }
}

// The whole page fits the scroll box again whenever the box changes size.
// The page's keys are the window's (the scroll box would take the arrows and page keys
// itself, scrolling where there is nothing to scroll); zoomed, Left and Right in the page
// box scroll the page too.
bool cuiPreview::eventFilter(QObject* watched, QEvent* event) {
    // The page box's filter is installed inside BuildToolBar, before scroll_ is set, so its events
    // can arrive while scroll_ is still unset.
    if (!scroll_) return QDialog::eventFilter(watched, event); // still being built
    if (watched == scroll_->viewport() && event->type() == QEvent::Resize) FitImage();
    if (watched == scroll_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Only plain and keypad keys are rerouted, so Ctrl, Shift and Alt combinations keep
        // reaching shortcuts and the scroll box.
        if (key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::KeypadModifier) {
            switch (key->key()) {
            case Qt::Key_Up:
            case Qt::Key_Down:
            case Qt::Key_Left:
            case Qt::Key_Right:
            case Qt::Key_PageUp:
            case Qt::Key_PageDown:
            case Qt::Key_Home:
            case Qt::Key_End:
                keyPressEvent(key);
                // Returning true consumes the key, so the scroll box never scrolls it a second
                // time.
                return true;
            default:
                break;
            }
        }
    }
    if (watched == pageBox_ && event->type() == QEvent::KeyPress && Zoomed()) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Left || key == Qt::Key_Right) {
            ScrollBy(key == Qt::Key_Left ? -1 : 1, 0);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void cuiPreview::ChangeFontSize(int points) {
    // Keeps the current layout and changes only the font size.
    ChangeSetting(points, printer_.Layout());
}

void cuiPreview::ChangeSetting(int points, cuiPrintLayout layout) {
    // Both the font and the layout reach the printer before the sheets are laid out again, since
    // cuiLayOutSheets lays them out with printer_.
    printer_.SetFontPoints(points);
    if (settings_) settings_->printerFontSize = points;
    // The layout is stored only when it really changes.
    if (layout != printer_.Layout()) cuiStorePrintLayout(layout);
    printer_.SetLayout(layout);
    // The pages' sheet addresses are gathered once each, in first-seen order, so a sheet spanning
    // several pages is laid out again only once.
    std::vector<std::string> addresses;
    for (const cuiPrintPage& page : pages_)
        if (std::find(addresses.begin(), addresses.end(), page.address) == addresses.end())
            addresses.push_back(page.address);
    pages_ = cuiLayOutSheets(printer_, addresses);
    GoTo(0);
}

void cuiPreview::AskSetting() {
    cmcGTex& text = *printer_.Services().catalogue;
    QDialog dialog(this, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    dialog.setObjectName(QStringLiteral("previewSetting"));
    dialog.setWindowTitle(Line(text, "GI_AppInd_Preview_Setting_Caption", 0));
    auto* box = new QVBoxLayout(&dialog);
    auto* sizes = new QComboBox(&dialog);
    // Each size by its number and its points: "1 (8 pt)".
    const std::string item = text.GetLine("GI_AppInd_Preview_Setting_Caption", 6);
    for (int n = 1; n <= FontChoices; ++n)
        sizes->addItem(QString::fromStdString(cmcFillIn(
            item, {std::to_string(n), std::to_string(n - 1 + LowestFontPoints)})));
    // The current size selects its item; sizes outside 8 to 12 select the nearest end, e.g. 15
    // points selects item 5.
    sizes->setCurrentIndex(
        std::clamp(printer_.FontPoints() - LowestFontPoints, 0, FontChoices - 1));
    auto* layouts = new QComboBox(&dialog);
    for (int line = 3; line <= 5; ++line)
        layouts->addItem(Line(text, "GI_AppInd_Preview_Setting_Caption", line));
    layouts->setCurrentIndex(int(printer_.Layout()));
    auto* form = new QFormLayout;
    auto* sizeLabel = new QLabel(Line(text, "GI_AppInd_Preview_Setting_Caption", 1), &dialog);
    auto* layoutLabel = new QLabel(Line(text, "GI_AppInd_Preview_Setting_Caption", 2), &dialog);
    sizeLabel->setBuddy(sizes);
    layoutLabel->setBuddy(layouts);
    form->addRow(sizeLabel, sizes);
    form->addRow(layoutLabel, layouts);
    box->addLayout(form);
    auto* buttons = new QDialogButtonBox(&dialog);
    QPushButton* ok = buttons->addButton(Line(text, "GI_AppInd_Button_OkCancel", 0),
                                         QDialogButtonBox::AcceptRole);
    buttons->addButton(Line(text, "GI_AppInd_Button_OkCancel", 1), QDialogButtonBox::RejectRole);
    // Every button takes the width of the catalogue's sample text, at least 60 pixels, and twice
    // the line height.
    const int buttonWidth = fontMetrics().horizontalAdvance(
        QString::fromStdString(text.GetText("GI_AppInd_Opt_ComSel_SizeOfButtons")));
    for (QAbstractButton* button : buttons->buttons())
        button->setFixedSize(std::max(buttonWidth, 60), fontMetrics().height() * 2);
    ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    box->addWidget(buttons);
    dialog.adjustSize();
    // Wide enough for its whole title beside the close button.
    dialog.resize(std::max(dialog.width(), fontMetrics().horizontalAdvance(dialog.windowTitle()) +
                                               8 * fontMetrics().height()),
                  dialog.height());
    dialog.move(geometry().center() - dialog.rect().center());
    // Cancel or the close box leaves the font, the layout and the pages as they were.
    if (dialog.exec() != QDialog::Accepted) return;
    ChangeSetting(sizes->currentIndex() + LowestFontPoints,
                  static_cast<cuiPrintLayout>(layouts->currentIndex()));
}
