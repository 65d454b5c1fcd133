#pragma once
// A path field: typing stops at a limit, but a longer text that comes in whole (from a browse dialog,
// pasted or dropped) is kept whole, so that taking the field can refuse it instead of using a cut path.
// Its context menu holds the editing items and, below them, the items of its window's menu.
#include <QLineEdit>
#include <QList>

class QAction;

class CPathEdit : public QLineEdit {
    Q_OBJECT
public:
    CPathEdit(int typingLimit, QWidget* parent);

    void SetWindowMenu(QList<QAction*> actions) { windowMenu_ = std::move(actions); }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    int Room() const;  // characters that typing may still add

    const int typingLimit_;
    QList<QAction*> windowMenu_;
};
