#include "component/JpegImage.h"

#include <QFile>
#include <QImageReader>

#include <climits>
#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>

namespace {

// libjpeg reports a fatal error through error_exit, which must not return:
// it jumps back to the decoder with the message kept.
struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void onError(j_common_ptr info) {
    auto* err = reinterpret_cast<ErrorManager*>(info->err);
    (*info->err->format_message)(info, err->message);
    std::longjmp(err->jump, 1);
}

void onMessage(j_common_ptr, int) {} // warnings of damaged files are not shown

// The decoding itself, kept free of objects with destructors, so that the jump
// out of libjpeg leaves nothing behind. CMYK pixels land in a 32-bit image as
// they are (four bytes each); `cmykOut` tells the caller to convert them, and
// `adobe` that they are stored inverted, as Adobe writes them.
bool decode(const unsigned char* data, unsigned long size, QImage* out, bool* cmykOut, bool* adobe,
            char* message) {
    jpeg_decompress_struct info;
    ErrorManager err;
    info.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = onError;
    err.pub.emit_message = onMessage;
    err.message[0] = 0;
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&info);
        std::snprintf(message, JMSG_LENGTH_MAX, "%s", err.message);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, size);
    jpeg_read_header(&info, TRUE);
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    if (cmyk)
        info.out_color_space = JCS_CMYK;
    else if (info.num_components == 1)
        info.out_color_space = JCS_GRAYSCALE;
    else
        info.out_color_space = JCS_RGB;
    // The size the header claims decides before the decoder or the image
    // takes any memory for it (a progressive file buffers the whole picture).
    jpeg_calc_output_dimensions(&info);
    const int depth = cmyk ? 32 : info.out_color_components == 1 ? 8 : 24;
    if (!ImageFitsAllocationLimit(info.output_width, info.output_height, depth)) {
        jpeg_destroy_decompress(&info);
        std::snprintf(message, JMSG_LENGTH_MAX, "%s", "picture too large");
        return false;
    }
    jpeg_start_decompress(&info);
    const QImage::Format format = cmyk                          ? QImage::Format_RGB32
                                  : info.output_components == 1 ? QImage::Format_Grayscale8
                                                                : QImage::Format_RGB888;
    *out = QImage(int(info.output_width), int(info.output_height), format);
    if (out->isNull()) {
        jpeg_destroy_decompress(&info);
        std::snprintf(message, JMSG_LENGTH_MAX, "%s", "picture too large");
        return false;
    }
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = out->scanLine(int(info.output_scanline));
        jpeg_read_scanlines(&info, &row, 1);
    }
    *cmykOut = cmyk;
    *adobe = info.saw_Adobe_marker;
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

// Turns the CMYK bytes of each pixel into its RGB value, in place.
void cmykToRgb(QImage& image, bool inverted) {
    for (int y = 0; y < image.height(); ++y) {
        uchar* p = image.scanLine(y);
        for (int x = 0; x < image.width(); ++x, p += 4) {
            int c = p[0], m = p[1], ye = p[2], k = p[3];
            if (!inverted) {
                c = 255 - c;
                m = 255 - m;
                ye = 255 - ye;
                k = 255 - k;
            }
            const QRgb rgb = qRgb(c * k / 255, m * k / 255, ye * k / 255);
            *reinterpret_cast<QRgb*>(p) = rgb;
        }
    }
}

} // namespace

bool ImageFitsAllocationLimit(qint64 width, qint64 height, int depth) {
    if (width <= 0 || height <= 0 || depth <= 0 || width > INT_MAX / depth)
        return false;
    const int limitMb = QImageReader::allocationLimit();
    if (limitMb <= 0)
        return true;
    // Rows are kept 32-bit aligned, as QImage keeps them.
    const qint64 bytesPerLine = ((width * depth + 31) / 32) * 4;
    return bytesPerLine * height <= qint64(limitMb) * 1024 * 1024;
}

bool LoadBitmapFile(const QString& fileName, QImage& image, QString* error) {
    QImageReader reader(fileName, "BMP");
    reader.setDecideFormatFromContent(false);
    // The size from the header, taken as 32 bits a pixel (the deepest the
    // bitmap reader makes), is checked before the picture is read.
    const QSize size = reader.size();
    if (!size.isValid() || !ImageFitsAllocationLimit(size.width(), size.height(), 32)) {
        if (error)
            *error = size.isValid() ? QStringLiteral("picture too large") : reader.errorString();
        return false;
    }
    QImage read;
    if (!reader.read(&read) || read.isNull()) {
        if (error)
            *error = reader.errorString();
        return false;
    }
    image = read;
    return true;
}

bool LoadJpegFile(const QString& fileName, QImage& image, QString* error) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    const QByteArray bytes = file.readAll();
    file.close();
    if (bytes.isEmpty()) {
        if (error)
            *error = QStringLiteral("empty file");
        return false;
    }
    QImage decoded;
    bool cmyk = false, adobe = false;
    char message[JMSG_LENGTH_MAX] = {0};
    if (!decode(reinterpret_cast<const unsigned char*>(bytes.constData()), (unsigned long)bytes.size(),
                &decoded, &cmyk, &adobe, message)) {
        if (error)
            *error = QString::fromLocal8Bit(message);
        return false;
    }
    if (cmyk)
        cmykToRgb(decoded, adobe);
    image = decoded;
    return true;
}
