#include "app/viewer_board.h"

#include <QFontDatabase>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>

#include "board/rules.h"

namespace {

// In cells: the board's 9, the coordinates' band, the players' bands, the hands' columns and the gaps.
constexpr double kCoordinates = 0.6, kName = 0.75, kHand = 1.5, kGap = 0.25;
constexpr double kWidth = kHand + kGap + 9 + kCoordinates + kGap + kHand, kHeight = kName + kCoordinates + 9 + kName;

const QColor kBoardColor(0xE9, 0xC4, 0x7E), kPieceColor(0xFB, 0xEB, 0xC4), kPieceEdge(0x6B, 0x4A, 0x1E);
const QColor kLastColor(0xF2, 0x8C, 0x28, 150), kFromColor(0xF2, 0x8C, 0x28, 60), kPromotedColor(0xC0, 0x10, 0x10);
const QColor kToMoveColor(0xC0, 0x10, 0x10), kWaitingColor(0x80, 0x80, 0x80);

QString Utf8(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

// A serif face for the pieces where the system has one, as pieces are cut; else the widget's own.
QFont PieceFont(const QFont& base) {
    QFont font = base;
    const QStringList families = QFontDatabase::families();
    for (const char* family :
         {"IPAexMincho", "IPAex明朝", "IPAMincho", "IPA明朝", "Noto Serif CJK JP", "Yu Mincho", "MS Mincho"})
        if (families.contains(QString::fromUtf8(family))) {
            font.setFamily(QString::fromUtf8(family));
            break;
        }
    return font;
}

}  // namespace

CBoardView::CBoardView(QWidget* parent) : QWidget(parent), pieceFont_(PieceFont(font())) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setFocusPolicy(Qt::ClickFocus);
}

void CBoardView::SetPicture(const BoardPicture& picture) {
    picture_ = picture;
    update();
}

QSize CBoardView::sizeHint() const { return QSize(int(kWidth * 44), int(kHeight * 44)); }
QSize CBoardView::minimumSizeHint() const { return QSize(int(kWidth * 24), int(kHeight * 24)); }

CBoardView::Geometry CBoardView::Layout() const {
    const double cell = std::min(width() / kWidth, height() / kHeight);
    const QPointF origin((width() - cell * kWidth) / 2, (height() - cell * kHeight) / 2);
    Geometry g;
    g.cell = cell;
    g.board = origin + QPointF((kHand + kGap) * cell, (kName + kCoordinates) * cell);
    g.secondHand = QRectF(origin + QPointF(0, (kName + kCoordinates) * cell), QSizeF(kHand * cell, 9 * cell));
    g.firstHand = g.secondHand.translated((kWidth - kHand) * cell, 0);
    g.secondName = QRectF(origin, QSizeF(kWidth * cell, kName * cell));
    g.firstName = g.secondName.translated(0, (kHeight - kName) * cell);
    return g;
}

// A piece as it is cut, its point toward the side it moves to, with its name on it.
void CBoardView::PaintPiece(QPainter& painter, const QRectF& square, const QString& name, bool second,
                            bool promoted) const {
    const double w = square.width() * 0.8, h = square.height() * 0.9;
    painter.save();
    painter.translate(square.center());
    if (second) painter.rotate(180);
    QPainterPath shape;
    shape.moveTo(0, -h / 2);
    shape.lineTo(w * 0.38, -h * 0.34);
    shape.lineTo(w / 2, h / 2);
    shape.lineTo(-w / 2, h / 2);
    shape.lineTo(-w * 0.38, -h * 0.34);
    shape.closeSubpath();
    painter.setPen(QPen(kPieceEdge, std::max(1.0, square.width() / 40)));
    painter.setBrush(kPieceColor);
    painter.drawPath(shape);
    QFont font = pieceFont_;
    font.setPixelSize(std::max(6, int(square.height() * (name.size() > 1 ? 0.36 : 0.6))));
    painter.setFont(font);
    painter.setPen(promoted ? kPromotedColor : Qt::black);
    painter.drawText(QRectF(-w / 2, -h * 0.36, w, h * 0.86), Qt::AlignCenter, name);
    painter.restore();
}

// The kinds the side holds, from the side's own end of the column, a count behind a kind held more than once.
void CBoardView::PaintHand(QPainter& painter, const QRectF& area, kumiban::Side side, double cell) const {
    const bool second = side == kumiban::Second;
    int shown = 0;
    for (const kumiban::Cell kind : kumiban::kHandOrder) {
        const int count = picture_.hands[std::size_t(side)][std::size_t(kind)];
        if (count <= 0) continue;
        const double offset = shown++ * cell * 0.95;
        const QRectF piece(second ? area.left() : area.right() - cell * 0.9,
                           second ? area.top() + offset : area.bottom() - offset - cell * 0.9, cell * 0.9, cell * 0.9);
        PaintPiece(painter, piece, Utf8(kumiban::DiagramName(kind)), second, false);
        if (count < 2) continue;
        QFont number = font();
        number.setPixelSize(std::max(6, int(cell * 0.42)));
        painter.setFont(number);
        painter.setPen(Qt::black);
        const QRectF beside = second ? QRectF(piece.right(), piece.top(), area.right() - piece.right(), piece.height())
                                     : QRectF(area.left(), piece.top(), piece.left() - area.left(), piece.height());
        painter.drawText(beside, Qt::AlignCenter, QString::number(count));
    }
}

// The side's mark and name, the second player's at the top left, the first player's at the bottom right;
// the mark of the side to move in its colour.
void CBoardView::PaintPlayer(QPainter& painter, const QRectF& band, kumiban::Side side, double cell) const {
    QFont font = this->font();
    font.setPixelSize(std::max(6, int(cell * 0.42)));
    const bool toMove = picture_.toMove == side;
    const QString mark = Utf8(kumiban::SideMark(side)), name = picture_.players[std::size_t(side)];
    const QFontMetricsF metrics(font);
    const double width = metrics.horizontalAdvance(mark + ' ' + name);
    double x = side == kumiban::Second ? band.left() : band.right() - width;
    painter.setFont(font);
    painter.setPen(toMove ? kToMoveColor : kWaitingColor);
    painter.drawText(QRectF(x, band.top(), width, band.height()), Qt::AlignLeft | Qt::AlignVCenter, mark);
    x += metrics.horizontalAdvance(mark + ' ');
    font.setBold(toMove);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QRectF(x, band.top(), band.right() - x, band.height()), Qt::AlignLeft | Qt::AlignVCenter, name);
}

void CBoardView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const Geometry g = Layout();
    const double c = g.cell;
    const QRectF board(g.board, QSizeF(9 * c, 9 * c));
    painter.fillRect(board.adjusted(-c * 0.08, -c * 0.08, c * 0.08, c * 0.08), kBoardColor);
    auto square = [&](int file, int rank) {
        return QRectF(g.board + QPointF((9 - file) * c, (rank - 1) * c), QSizeF(c, c));
    };
    if (picture_.fromFile) painter.fillRect(square(picture_.fromFile, picture_.fromRank), kFromColor);
    if (picture_.lastFile) painter.fillRect(square(picture_.lastFile, picture_.lastRank), kLastColor);

    painter.setPen(QPen(Qt::black, 1));
    for (int i = 0; i <= 9; ++i) {
        painter.drawLine(QPointF(board.left() + i * c, board.top()), QPointF(board.left() + i * c, board.bottom()));
        painter.drawLine(QPointF(board.left(), board.top() + i * c), QPointF(board.right(), board.top() + i * c));
    }
    painter.setPen(QPen(Qt::black, std::max(1.5, c / 22)));
    painter.drawRect(board);
    painter.setBrush(Qt::black);
    for (int x : {3, 6})
        for (int y : {3, 6}) painter.drawEllipse(QPointF(board.left() + x * c, board.top() + y * c), c / 16, c / 16);

    QFont coordinates = font();
    coordinates.setPixelSize(std::max(6, int(c * 0.34)));
    painter.setFont(coordinates);
    painter.setPen(Qt::black);
    for (int file = 1; file <= 9; ++file)
        painter.drawText(QRectF(board.left() + (9 - file) * c, board.top() - kCoordinates * c, c, kCoordinates * c),
                         Qt::AlignCenter, Utf8(kumiban::FileName(file)));
    for (int rank = 1; rank <= 9; ++rank)
        painter.drawText(QRectF(board.right() + c * 0.08, board.top() + (rank - 1) * c, kCoordinates * c, c),
                         Qt::AlignCenter, Utf8(kumiban::RankName(rank)));

    for (int rank = 1; rank <= 9; ++rank)
        for (int file = 1; file <= 9; ++file) {
            const BoardPicture::Piece& piece = picture_.At(file, rank);
            if (!piece.name.isEmpty())
                PaintPiece(painter, square(file, rank), piece.name, piece.second, piece.promoted);
        }
    PaintHand(painter, g.secondHand, kumiban::Second, c);
    PaintHand(painter, g.firstHand, kumiban::First, c);
    PaintPlayer(painter, g.secondName, kumiban::Second, c);
    PaintPlayer(painter, g.firstName, kumiban::First, c);
}

void CBoardView::wheelEvent(QWheelEvent* event) {
    wheel_ += event->angleDelta().y();
    const int steps = wheel_ / QWheelEvent::DefaultDeltasPerStep;
    wheel_ -= steps * QWheelEvent::DefaultDeltasPerStep;
    if (steps) emit stepRequested(-steps);  // the wheel turned toward the user: forward
    event->accept();
}
