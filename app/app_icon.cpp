#include "app/app_icon.h"

QIcon ApplicationIcon() {
    QIcon icon;
    for (int size : {16, 32, 48}) icon.addFile(QStringLiteral(":/icons/kumiban-%1.png").arg(size), QSize(size, size));
    return icon;
}
