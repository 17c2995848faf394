/*
 * Shared state for every exception report: HandleAppException clears g_friendlyMessageShown, then
 * sends the exception by its dynamic type to the engine, abort, conversion or raw path. Engine and
 * conversion reports set the flag after showing a fixed message. rawReport reads the flag to skip
 * the raw box, then clears it. TApplication::notify runs each event delivery through GuardedCall,
 * so its exceptions reach this handler.
 */
#include "Fun/AppException.h"

#include "Fun/QZFun.h"
#include "platform/db/DbErrors.h"

namespace {

// Set when a fixed message has been shown for the current exception, so the
// raw error box is left out.
bool g_friendlyMessageShown = false;

struct CodeMessage {
    int code, category, subCode;
    const char* message;
};

const CodeMessage kCodeMap[] = {
    {9734, 38, 6, "其它的数据库表中存在对该纪录的引用,纪录不能删除"},
    {10770, 42, 18, "数据库打开过程发生错误"},
    {9729, 38, 1, "数据库主键重复"},
    {10763, 42, 11, "数据已被其它用户修改,请重新查找刷新该记录,查看其它用户修改后的数据"},
    {10029, 39, 45, "数据太大,不能保存数据"},
    {10243, 40, 3, "有未关闭的数据表"},
};

void rawReport(const QString& text) {
    // The raw box is suppressed only after a table message. The flag is then cleared, so the next
    // report starts clear.
    if (!g_friendlyMessageShown)
        ShowErrorBox(text);
    g_friendlyMessageShown = false;
}

void engineReport(const EDBEngineError& e) {
    QString detail = QStringLiteral("ErrorCode:");
    QString message;
    if (e.ErrorCount() > 0) {
        const TDBError& entry = e.Errors(0);
        // The raw text reads "ClassName:ErrorCode: (code,category,sub,native)\tmessage\r". With no
        // error entry it is "ClassName:ErrorCode:\t".
        message = entry.Message + QLatin1Char('\r');
        detail = QStringLiteral("ErrorCode: (%1,%2,%3,%4)")
                     .arg(entry.ErrorCode)
                     .arg(entry.Category)
                     .arg(entry.SubCode)
                     .arg(entry.NativeError);
        g_friendlyMessageShown = true;
        const CodeMessage* hit = nullptr;
        for (const CodeMessage& row : kCodeMap)
            if (row.code == entry.ErrorCode && row.category == entry.Category &&
                row.subCode == entry.SubCode && entry.NativeError == 0) {
                hit = &row;
                break;
            }
        if (hit) {
            ShowInfoBox(QString::fromUtf8(hit->message));
        } else {
            // An unmatched error shows the generic box and clears the flag, so the raw box follows
            // with the details.
            ShowInfoBox(QStringLiteral("数据库操作错误"));
            g_friendlyMessageShown = false;
        }
    }
    rawReport(e.ClassName() + QLatin1Char(':') + detail + QLatin1Char('\t') + message);
}

void conversionReport(const Exception& e) {
    const QString& m = e.Message();
    if (m.contains(QLatin1String("is not a valid date")))
        ShowInfoBox(QStringLiteral("请按格式YYYY-MM-DD 输入日期"));
    else if (m.contains(QLatin1String("Format '%d' invalid or incompatible with argument")))
        ShowInfoBox(QStringLiteral("指定的格式与参数类型不匹配!"));
    else
        ShowInfoBox(m);
    g_friendlyMessageShown = true;
}

} // namespace

void HandleAppException(const Exception& e) {
    g_friendlyMessageShown = false;
    // Engine errors never reach the abort or conversion checks below.
    if (const auto* engine = dynamic_cast<const EDBEngineError*>(&e)) {
        engineReport(*engine);
        return;
    }
    if (dynamic_cast<const EAbort*>(&e))
        return;
    if (dynamic_cast<const EConvertError*>(&e)) {
        conversionReport(e);
        return;
    }
    rawReport(e.ClassName() + QLatin1Char(':') + e.Message());
}

void HandleForeignException(const char* what) {
    // A null text becomes "Unknown error"; other texts are decoded from the local 8-bit encoding.
    HandleAppException(Exception(what ? QString::fromLocal8Bit(what) : QStringLiteral("Unknown error")));
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
    bool handled = false;
    // When GuardedCall catches an exception, handled stays false and notify returns false.
    GuardedCall([&] { handled = QApplication::notify(receiver, event); });
    return handled;
}
