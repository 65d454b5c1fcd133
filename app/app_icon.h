#pragma once
// The application icon: a shogi piece at 16, 32 and 48 pixels.
#include <QIcon>

QIcon ApplicationIcon();
