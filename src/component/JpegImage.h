#pragma once
// JPEG pictures decoded with libjpeg: baseline and progressive files in grey,
// colour (YCbCr or RGB) and CMYK, as photos and scanned pictures come; and
// bitmap (".BMP") pictures. Both readers refuse a picture whose size, as its
// header states it, needs more memory than Qt's image allocation limit
// (QImageReader::allocationLimit), before anything of that size is made: a
// broken or hostile header gives a refusal, never a huge allocation.

#include <QImage>
#include <QString>

// Decodes the file into `image`; false with a reason in `error` when the file
// cannot be read or is no JPEG (the image is then left as it was).
bool LoadJpegFile(const QString& fileName, QImage& image, QString* error = nullptr);

// Reads a bitmap file into `image`, with the same contract as LoadJpegFile.
bool LoadBitmapFile(const QString& fileName, QImage& image, QString* error = nullptr);

// Whether an image of this size and depth (bits per pixel) stays within
// Qt's image allocation limit (no limit set: any valid size does).
bool ImageFitsAllocationLimit(qint64 width, qint64 height, int depth);
