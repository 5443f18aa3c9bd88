#pragma once

#include <QString>

// Tells whether a file is plausibly a picture the screens can show (PNG, JPEG, GIF or BMP)
// by reading its signature and header fields. The store tool has no image decoder, so a
// file that passes may still be damaged further in. Returns empty when the file looks
// right, otherwise a short reason such as "does not exist".
QString pictureProblem(const QString& path);
