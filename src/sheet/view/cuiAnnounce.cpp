/*
 * Sends the program's spoken messages and other accessibility events to screen readers through Qt,
 * with an optional witness that sees each event before Qt does. cuiAnnounceMessage puts its text
 * into one shared notification object and raises a show event on it. cuiAnnounce then hands that
 * event to the witness and to Qt.
 */
#include "sheet/view/cuiAnnounce.h"

#include <QGuiApplication>

namespace {

// The handler set by cuiSetAnnounceWitness, null when there is none. A non-null handler makes
// messages go out even when no reader is active.
QAccessible::UpdateHandler witness = nullptr;

// What the program says: an object a reader speaks as a notification each time it shows,
// with the message as its name.
class clsSpokenMessage : public QAccessibleInterface {
  public:
    bool isValid() const override { return true; }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return QGuiApplication::focusWindow(); }
    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(qApp);
    }
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessible::Role role() const override { return QAccessible::Notification; }
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name ? message_ : QString();
    }
    void setText(QAccessible::Text t, const QString& text) override {
        if (t == QAccessible::Name) message_ = text;
    }
    QAccessible::State state() const override { return {}; }
    QRect rect() const override { return {}; }

  private:
    QString message_;
};

} // namespace

void cuiAnnounce(QAccessibleEvent& event) {
    if (witness) witness(&event);
    QAccessible::updateAccessibility(&event);
}

bool cuiAnnounceListened() {
    return witness || QAccessible::isActive();
}

void cuiSetAnnounceWitness(QAccessible::UpdateHandler handler) {
    witness = handler;
}

void cuiAnnounceMessage(const QString& text) {
    if (text.trimmed().isEmpty() || !cuiAnnounceListened()) return;
    // Registered once and reused, so each message overwrites the name of the same object before
    // its show event is raised.
    static const QAccessible::Id id = QAccessible::registerAccessibleInterface(new clsSpokenMessage);
    QAccessibleInterface* message = QAccessible::accessibleInterface(id);
    // simplified() trims the text and collapses runs of whitespace, so a multi-line text is spoken
    // as one line.
    message->setText(QAccessible::Name, text.simplified());
    QAccessibleEvent event(message, QAccessible::ObjectShow);
    cuiAnnounce(event);
}
