#pragma once

#include <QByteArray>
#include <QString>

// Tells whether a file is plausibly a picture the screens can show (PNG, JPEG, GIF or BMP)
// by reading its signature and header fields. The store tool has no image decoder, so a
// file that passes may still be damaged further in. Returns empty when the file looks
// right, otherwise a short reason such as "does not exist".
QString pictureProblem(const QString& path);
// The same judgement for a picture held in memory: its first bytes (64 are enough) and its size.
QString pictureDataProblem(const QByteArray& head, qint64 size);
