#pragma once
// The small dialogs of the template designer, one per cell command: the size
// of a new table, the border lines, the diagonal lines, the colours and the
// number of parts of a vertical split. The designer makes each one, runs it
// modally, reads its controls after OK and hands the values to the grid.

#include "ReportCell.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

// Every dialog here: "确定" (OK, the default button) and "取消" (Cancel).
class TDesignerDialog : public QDialog {
    Q_OBJECT
public:
    explicit TDesignerDialog(QWidget* owner);
    QPushButton* OkButton;
    QPushButton* CancelButton;

protected:
    // Lays the body over the button row.
    void setBody(QWidget* body);
};

// The largest new table: a number typed beyond these is not taken. Forty
// columns match the widths a template's preview write-back keeps.
constexpr int kMaxNewTableRows = 1000;
constexpr int kMaxNewTableColumns = 40;

// "请输入表格的行列的数目": rows in Edit1 (preset "10"), columns in Edit2
// (preset "6"); both take only the digits 0 to 9, up to the limits above.
class TfrmNewTable : public TDesignerDialog {
    Q_OBJECT
public:
    explicit TfrmNewTable(QWidget* owner = nullptr);
    QLineEdit* Edit1;
    QLineEdit* Edit2;
    int Rows() const;    // 0 for an empty entry
    int Columns() const; // 0 for an empty entry
};

// "边框线": the four border lines with their widths (1 or 2).
class TBorderForm : public TDesignerDialog {
    Q_OBJECT
public:
    explicit TBorderForm(QWidget* owner = nullptr);
    // Left, top, right, bottom.
    std::array<QCheckBox*, 4> Lines{};
    std::array<QSpinBox*, 4> Widths{};
    QPushButton* AddAllButton;   // "添加全部"
    QPushButton* ClearAllButton; // "取消全部"

    // Presets the boxes and widths from a cell.
    void PresetFrom(const TReportCell& cell);
    void AddAllClick();
    void ClearAllClick();
};

// "斜线设置": six diagonal boxes, all unchecked when the dialog opens.
class TDiagonalForm : public TDesignerDialog {
    Q_OBJECT
public:
    explicit TDiagonalForm(QWidget* owner = nullptr);
    // "左斜线1".."左斜线3", "右斜线1".."右斜线3".
    std::array<QCheckBox*, 6> Boxes{};
    // One bit per checked box: 1, 2, 4 on the left, 0x100, 0x200, 0x400 on the right.
    int Mask() const;
};

// "颜色设置": a sample whose text and background colours the two buttons
// choose; OK hands over both, also the one left as it was.
class TColorForm : public TDesignerDialog {
    Q_OBJECT
public:
    explicit TColorForm(QWidget* owner = nullptr);
    QLabel* Sample;
    QPushButton* TextColorButton; // "前景色"
    QPushButton* BackColorButton; // "背景色"
    QColor TextColor;
    QColor BackColor = Qt::white;

    void TextColorClick();
    void BackColorClick();

private:
    void paintSample();
};

// "横向拆分单元格": the number of parts, 2 to 50.
class TVSplitForm : public TDesignerDialog {
    Q_OBJECT
public:
    explicit TVSplitForm(QWidget* owner = nullptr);
    QSpinBox* VSplitCount;
};

// A colour as a cell keeps it.
TColorRef ColorRefOf(const QColor& color);
