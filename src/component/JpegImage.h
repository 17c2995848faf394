#pragma once
// JPEG pictures decoded with libjpeg: baseline and progressive files in grey,
// colour (YCbCr or RGB) and CMYK, as photos and scanned pictures come.

#include <QImage>
#include <QString>

// Decodes the file into `image`; false with a reason in `error` when the file
// cannot be read or is no JPEG (the image is then left as it was).
bool LoadJpegFile(const QString& fileName, QImage& image, QString* error = nullptr);
