#include "app/path_edit.h"

#include <algorithm>

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>

// The line edit's own length limit would cut a pasted text as well: typing is limited here instead.
CPathEdit::CPathEdit(int typingLimit, QWidget* parent) : QLineEdit(parent), typingLimit_(typingLimit) {}

int CPathEdit::Room() const { return std::max<int>(0, typingLimit_ - (text().size() - selectedText().size())); }

void CPathEdit::keyPressEvent(QKeyEvent* event) {
    const QString typed = event->text();
    const bool typing = !typed.isEmpty() && typed.front().isPrint() && !event->matches(QKeySequence::Paste);
    if (typing && typed.size() > Room()) return event->accept();
    QLineEdit::keyPressEvent(event);
}

// What an input method commits is cut to the room left, as a typed text.
void CPathEdit::inputMethodEvent(QInputMethodEvent* event) {
    const int room = Room() + event->replacementLength();
    if (event->commitString().size() <= room) return QLineEdit::inputMethodEvent(event);
    QInputMethodEvent cut(event->preeditString(), event->attributes());
    cut.setCommitString(event->commitString().left(room), event->replacementStart(), event->replacementLength());
    QLineEdit::inputMethodEvent(&cut);
}

void CPathEdit::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    if (!windowMenu_.isEmpty()) {
        menu->addSeparator();
        menu->addActions(windowMenu_);
    }
    menu->popup(event->globalPos());
}
