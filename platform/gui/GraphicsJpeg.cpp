// JPEG decoding through libjpeg. libjpeg reports fatal errors by calling
// error_exit, which must not return; ours jumps back to the decoder, which
// holds no object with a destructor between setjmp and the jump.
#include "Graphics.h"
#include "WinGdiObjects_p.h"

#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>

namespace {

struct ErrorManager {
    jpeg_error_mgr Base;
    std::jmp_buf Jump;
    char Message[JMSG_LENGTH_MAX];
};

[[noreturn]] void ErrorExit(j_common_ptr info)
{
    auto* errors = reinterpret_cast<ErrorManager*>(info->err);
    errors->Base.format_message(info, errors->Message);
    std::longjmp(errors->Jump, 1);
}

// Warnings about corrupt data (level -1) end decoding as errors: a picture
// that decodes only partly is not a valid picture.
void EmitMessage(j_common_ptr info, int level)
{
    if (level < 0)
        ErrorExit(info);
}

void OutputMessage(j_common_ptr) {}

// Fills out with the decoded picture; false with message on any error.
bool Decode(const QByteArray& data, QImage& out, char (&message)[JMSG_LENGTH_MAX])
{
    jpeg_decompress_struct info;
    ErrorManager errors;
    info.err = jpeg_std_error(&errors.Base);
    errors.Base.error_exit = ErrorExit;
    errors.Base.emit_message = EmitMessage;
    errors.Base.output_message = OutputMessage;
    errors.Message[0] = 0;
    jpeg_create_decompress(&info);
    if (setjmp(errors.Jump)) {
        std::snprintf(message, sizeof message, "%s", errors.Message);
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(data.constData()), (unsigned long)data.size());
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_EXT_BGRA; // the byte order of Format_RGB32, alpha 255
    if (Int64(info.image_width) * info.image_height > gdi::MaxBitmapPixels) {
        std::snprintf(message, sizeof message, "picture of %u x %u pixels is too large", info.image_width,
                      info.image_height);
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_start_decompress(&info);
    out = QImage(int(info.output_width), int(info.output_height), QImage::Format_RGB32);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = out.scanLine(int(info.output_scanline));
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

} // namespace

QImage DecodeJpeg(const QByteArray& Data)
{
    QImage image;
    char message[JMSG_LENGTH_MAX] = {};
    if (Data.isEmpty() || !Decode(Data, image, message))
        throw EInvalidGraphic(QStringLiteral("JPEG error: %1").arg(QString::fromLocal8Bit(message)));
    return image;
}
