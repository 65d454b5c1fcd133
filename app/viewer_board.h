#pragma once
// The board of the viewer: 9 x 9 squares with the files ９..１ across the top and the ranks 一..九 down
// the right, the pieces by their kanji (the second player's upside down, promoted ones in red), the
// pieces in hand beside each side (the second player's at the top left, the first player's at the
// bottom right), the players' names with their marks above and below, the last move's squares marked and
// the side to move shown by its mark. It paints its
// picture (BoardPicture) and nothing else; the wheel asks for the next or the previous move.
#include <QFont>
#include <QWidget>

#include "app/viewer_game.h"

class CBoardView : public QWidget {
    Q_OBJECT
public:
    explicit CBoardView(QWidget* parent = nullptr);

    void SetPicture(const BoardPicture& picture);
    const BoardPicture& Picture() const { return picture_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void stepRequested(int moves);  // +1: the next move, -1: the one before

protected:
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    struct Geometry {
        double cell;
        QPointF board;  // the top left of square 9一
        QRectF secondHand, firstHand;
        QRectF secondName, firstName;  // the players' bands above and below
    };
    Geometry Layout() const;
    void PaintPiece(QPainter& painter, const QRectF& square, const QString& name, bool second, bool promoted) const;
    void PaintHand(QPainter& painter, const QRectF& area, kumiban::Side side, double cell) const;
    void PaintPlayer(QPainter& painter, const QRectF& band, kumiban::Side side, double cell) const;

    BoardPicture picture_;
    QFont pieceFont_;
    int wheel_ = 0;  // the part of a wheel step not yet taken
};
