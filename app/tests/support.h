#pragma once
// What the dialog's tests and screenshots share: Shift-JIS bytes from text, whole files, a control by its
// object name, and a game of kings stepping to and fro.
#include <iconv.h>

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QWidget>

// The text's CP932 bytes; stops the program on text that has no Shift-JIS form.
inline QByteArray Sjis(const QString& text) {
    QByteArray utf8 = text.toUtf8(), out(utf8.size() * 2 + 4, '\0');
    iconv_t cd = iconv_open("CP932", "UTF-8");
    char *in = utf8.data(), *o = out.data();
    size_t inLeft = utf8.size(), outLeft = out.size();
    const bool ok = cd != reinterpret_cast<iconv_t>(-1) && iconv(cd, &in, &inLeft, &o, &outLeft) != size_t(-1);
    if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
    if (!ok) qFatal("no Shift-JIS form");
    out.resize(out.size() - outLeft);
    return out;
}

inline QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool WriteAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

template <class W>
W* Child(QWidget& parent, const char* id) {
    W* child = parent.findChild<W*>(QLatin1String(id));
    if (!child) qFatal("no control %s", id);
    return child;
}

// A game of kings stepping to and fro, six moves a line.
inline QString KingsGame(int moves) {
    const QString steps[] = {QStringLiteral("▲５八玉"), QStringLiteral("△５二玉"), QStringLiteral("▲５九玉"),
                             QStringLiteral("△５一玉")};
    QString text = QStringLiteral("先手：甲\n後手：乙\n");
    for (int i = 0; i < moves; ++i) text += steps[i % 4] + (i % 6 == 5 || i + 1 == moves ? "\n" : "    ");
    return text + QStringLiteral("まで%1手で後手の勝ち\n").arg(moves);
}
