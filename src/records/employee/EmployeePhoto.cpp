/*
 * Ties an employee record's id and picture kind to a file in the database folder, reads bitmap and
 * JPEG files into a QImage, and shows the result in TEmployeePhotoBox. ShowEmployeePhoto reads the
 * two fields, resolves the path through EmployeePhotoFile, and reports a missing file. It checks
 * the kind, reads the file, and then either calls SetPicture or hides the box. The box keeps the
 * last picture it was given, so State and Restore can put back what it showed.
 */
#include "records/employee/EmployeePhoto.h"

#include "Fun/QZFun.h"
#include "Fun/Shared.h"
#include "Fun/StagedFileCopy.h"
#include "component/JpegImage.h"
#include "platform/db/DataSet.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPixmap>
#include <QSaveFile>

namespace {

QString fieldText(const TDataSet& record, const char* name) {
    // When the field is absent the result is empty, which ShowEmployeePhoto treats as no photo.
    const TField* f = record.FindField(QLatin1String(name));
    return f ? f->AsString() : QString();
}

QFrame* loweredPanel(QWidget* parent, const char* name, int width, int height) {
    auto* p = new QFrame(parent);
    p->setObjectName(QLatin1String(name));
    p->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    p->setLineWidth(1);
    // Integer centring: for Panel8, 115 × 134 inside Panel6's 124 × 147, the left edge is
    // (124-115)/2 = 4 and the top is (147-134)/2 = 6.
    p->setGeometry((parent->width() - width) / 2, (parent->height() - height) / 2, width, height);
    return p;
}

} // namespace

// ---------------------------------------------------------------- the box

TEmployeePhotoBox::TEmployeePhotoBox(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("Panel3"));
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setGeometry(804, 7, 143, 174);
    Panel6 = new QFrame(this);
    Panel6->setObjectName(QStringLiteral("Panel6"));
    // width() and height() are already 143 × 174 from setGeometry above, giving left 9 and top 13.
    Panel6->setGeometry((width() - 124) / 2, (height() - 147) / 2, 124, 147);
    Panel8 = loweredPanel(Panel6, "Panel8", 115, 134);
    Panel8->setAutoFillBackground(true);
    QPalette white = Panel8->palette();
    white.setColor(QPalette::Window, Qt::white);
    Panel8->setPalette(white);
    Image = new QLabel(Panel8);
    Image->setObjectName(QStringLiteral("Image"));
    Image->setAlignment(Qt::AlignCenter);
    Image->setScaledContents(false);
    Image->setGeometry(Panel8->contentsRect());
    hide();
}

void TEmployeePhotoBox::SetPicture(const QImage& picture) {
    m_picture = picture;
    Image->setPixmap(QPixmap::fromImage(picture));
    show();
}

void TEmployeePhotoBox::Restore(const TState& state) {
    m_picture = state.Picture;
    // A null picture clears the label, and the visibility is put back exactly as it was recorded.
    Image->setPixmap(state.Picture.isNull() ? QPixmap() : QPixmap::fromImage(state.Picture));
    setVisible(state.Shown);
}

// ---------------------------------------------------------------- files

bool IsShownPhotoKind(const QString& kind) {
    return kind == QLatin1String(".BMP") || kind == QLatin1String(".JPG") || kind == QLatin1String(".JPEG");
}

QString EmployeePhotoFile(const QString& recordId) {
    if (!IsBareFileName(recordId))
        return {};
    // An empty folder gives an empty path rather than a name that would be resolved against the
    // working directory.
    if (Shared().DatabaseFolder.isEmpty())
        return {};
    return QDir(Shared().DatabaseFolder).filePath(recordId);
}

void RemoveEmployeePhotoFile(const QString& recordId) {
    const QString file = EmployeePhotoFile(recordId);
    if (!file.isEmpty() && QFile::exists(file))
        QFile::remove(file);
}

void DeleteEmployeePhotoFile(const QString& pictureKind, const QString& recordId) {
    // Without a kind the record id alone never deletes a file.
    if (!pictureKind.isEmpty())
        RemoveEmployeePhotoFile(recordId);
}

bool ReadEmployeePhoto(const QString& fileName, const QString& kind, QImage& picture) {
    // The comparison is exact and case-sensitive, so ".bmp" reads nothing and returns false.
    if (kind == QLatin1String(".BMP"))
        return LoadBitmapFile(fileName, picture);
    if (kind == QLatin1String(".JPG") || kind == QLatin1String(".JPEG"))
        return LoadJpegFile(fileName, picture);
    return false;
}

void ShowEmployeePhoto(const TDataSet* record, TEmployeePhotoBox& box) {
    const bool onRecord = record && record->Active() && !record->IsEmpty();
    const QString id = onRecord ? fieldText(*record, "EMPLOYEE_RECORD_ID") : QString();
    const QString kind = onRecord ? fieldText(*record, "EMPLOYEE_PICTURE") : QString();
    // A null, closed or empty record leaves id and kind empty and hides the box without a message.
    if (id.isEmpty() || kind.isEmpty()) {
        box.hide();
        return;
    }
    const QString file = EmployeePhotoFile(id);
    if (file.isEmpty() || !QFile::exists(file)) {
        ShowInfoBox(QStringLiteral("职工名称:") + fieldText(*record, "EMPLOYEE_NAME") +
                    QStringLiteral("\r\n") + QStringLiteral("该职工的照片文件不存在"));
        box.hide();
        return;
    }
    // The kind is checked after the file exists. A missing file is therefore reported whatever its
    // kind, while a present file of another kind is hidden silently.
    if (!IsShownPhotoKind(kind)) {
        box.hide();
        return;
    }
    QImage picture;
    if (!ReadEmployeePhoto(file, kind, picture)) {
        ShowInfoBox(QStringLiteral("照片文件装载过程发生错误"));
        box.hide();
        return;
    }
    box.SetPicture(picture);
}
