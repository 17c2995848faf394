#pragma once
// The employee photo. Every employee record may have one: a picture file in
// the database folder named by the record's EMPLOYEE_RECORD_ID, without an
// extension, whose kind (the upper-cased extension of the file loaded, dot
// included: ".BMP", ".JPG", ".JPEG" or any other) is kept in EMPLOYEE_PICTURE;
// an empty kind means no photo. Bitmaps and JPEG pictures are shown; a file of
// another kind is stored but never shown.
//
// The record editor and the record viewer show the photo of their record in
// the same photo box, right of the slot grid on the record panel.

#include "Fun/StagedFileCopy.h"

#include <QFrame>
#include <QImage>
#include <QString>

#include <memory>

class QLabel;
class TDataSet;

// "Panel3": a lowered frame at Left 804, Top 7, 143 × 174, holding "Panel6"
// (124 × 147), which holds the white "Panel8" (115 × 134, lowered) that the
// picture "Image" fills: shown at its own size, centred, a larger picture cut
// at the edges. It starts hidden.
class TEmployeePhotoBox : public QFrame {
    Q_OBJECT
public:
    explicit TEmployeePhotoBox(QWidget* parent = nullptr);

    QFrame* Panel6;
    QFrame* Panel8;
    QLabel* Image;

    // Puts the picture into the box and shows the box.
    void SetPicture(const QImage& picture);
    // The picture last put into the box (null when none).
    QImage Picture() const { return m_picture; }

    // What the box shows, to be put back after a load that was not kept.
    struct TState {
        QImage Picture;
        bool Shown = false;
    };
    TState State() const { return {m_picture, !isHidden()}; }
    void Restore(const TState& state);

private:
    QImage m_picture;
};

// The kinds that are shown, compared exactly: ".BMP", ".JPG" and ".JPEG".
bool IsShownPhotoKind(const QString& kind);

// The photo file of a record: the database folder joined with the record id.
// Empty when the id is not a bare file name (empty, ".", "..", or holding a
// separator), so that no id reaches a file outside the folder.
QString EmployeePhotoFile(const QString& recordId);

// Deletes the photo file of the record when there is one.
void RemoveEmployeePhotoFile(const QString& recordId);

// Removes the photo file of an employee record deleted with the photo kind
// `pictureKind` and the id `recordId`: a record without a kind has no photo
// file, so nothing goes then.
void DeleteEmployeePhotoFile(const QString& pictureKind, const QString& recordId);

// Reads the file as a picture of a shown kind: a bitmap for ".BMP", a JPEG
// picture for ".JPG" and ".JPEG". False when it cannot be read (or is larger
// than Qt's image allocation limit allows); another kind reads nothing and
// gives false as well.
bool ReadEmployeePhoto(const QString& fileName, const QString& kind, QImage& picture);

// The show step of the editor and the viewer over the current record of
// `record` (null, closed or empty: no record). The box ends holding the
// record's photo, or hidden when the record has none, its kind is not shown,
// or its file is missing ("职工名称:" + EMPLOYEE_NAME + CR LF +
// "该职工的照片文件不存在") or cannot be read ("照片文件装载过程发生错误").
void ShowEmployeePhoto(const TDataSet* record, TEmployeePhotoBox& box);
