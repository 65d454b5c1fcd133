#include "app/dialog_units.h"

#include <QFontMetrics>

namespace {

// Rounds units * base / divisor to the nearest pixel, as the dialog manager does.
int Scale(int units, int base, int divisor) { return (units * base * 2 + divisor) / (divisor * 2); }

}  // namespace

DialogUnits::DialogUnits(const QFont& font) {
    const QFontMetrics metrics(font);
    const int letters =
        metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    charWidth_ = (letters / 26 + 1) / 2;
    charHeight_ = metrics.height();
}

int DialogUnits::X(int units) const { return Scale(units, charWidth_, 4); }
int DialogUnits::Y(int units) const { return Scale(units, charHeight_, 8); }
