#pragma once

#include <QImage>
#include <QString>

// Exhibit pictures come from store content, which may come from anyone: they are read
// with a size limit, and a picture that cannot be shown gives a short text instead.
struct Picture {
    QImage image;
    QString problem; // empty when the image loaded
    bool ok() const { return problem.isEmpty(); }
};

constexpr int MaxPictureSide = 10000;
constexpr int MaxPictureMegabytes = 128;

// A relative path is taken from the working directory.
Picture loadPicture(const QString& path);
