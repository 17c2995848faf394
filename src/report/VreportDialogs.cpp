/*
 * Builds the designer's small modal dialogs on one base that adds an OK and a Cancel button wired
 * to accept and reject. Each subclass makes its controls in its constructor and hands them to
 * setBody, which lays them above a right-aligned button row. Callers read the public controls, or
 * helpers such as Rows, Columns and Mask, once the dialog is accepted. The new-table edits take
 * only digits up to a limit through a validator, and the border and colour dialogs wire their
 * extra buttons through a guarded click helper. ColorRefOf turns a chosen QColor into the value a
 * cell keeps.
 */
#include "VreportDialogs.h"

#include "Fun/AppException.h"
#include "Fun/UiService.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QValidator>

#include <algorithm>

namespace {

// Connects a button's click to body, run through GuardedCall. The lambda holds its own copy of
// body, and the button is the connection's context, so the connection ends with the button.
template <typename F> void OnClick(QPushButton* button, F&& body) {
    QObject::connect(button, &QPushButton::clicked, button, [body] { GuardedCall(body); });
}

// Takes only the digits 0 to 9 and no number above `most`: a key that would
// make one is dropped, as a letter is.
class TDigitsValidator : public QValidator {
public:
    TDigitsValidator(int most, QObject* parent) : QValidator(parent), m_most(most) {}
    // An empty entry is Acceptable so the user can clear the field, and the caller then reads it
    // as 0. Any character outside 0 to 9, including a sign or a blank, makes the whole input
    // Invalid, so the key is refused.
    State validate(QString& input, int&) const override {
        if (input.isEmpty())
            return Acceptable;
        for (const QChar c : input)
            if (c < u'0' || c > u'9')
                return Invalid;
        // A digit string too long for a 64-bit number fails toLongLong and is refused as well.
        // With m_most 40, "40" is accepted and "41" refused, so a 1 typed after a 4 does not
        // appear.
        bool ok = false;
        const qlonglong value = input.toLongLong(&ok);
        return ok && value <= m_most ? Acceptable : Invalid;
    }

private:
    int m_most;
};

// Makes a named line edit preset to the given text. The validator is parented to the edit, so it
// goes with it. The preset itself is not checked against most.
QLineEdit* DigitsEdit(QWidget* parent, const char* name, const QString& preset, int most) {
    auto* edit = new QLineEdit(preset, parent);
    edit->setObjectName(QLatin1String(name));
    edit->setValidator(new TDigitsValidator(most, edit));
    return edit;
}

} // namespace

// Only red, green and blue reach RgbRef, so the alpha channel is dropped.
TColorRef ColorRefOf(const QColor& color) {
    return RgbRef(color.red(), color.green(), color.blue());
}

// The buttons are made here but laid out only when a subclass calls setBody. OK is the default
// button, so Enter accepts the dialog.
TDesignerDialog::TDesignerDialog(QWidget* owner) : QDialog(owner) {
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    OkButton = new QPushButton(QStringLiteral("确定"), this);
    OkButton->setObjectName(QStringLiteral("OkButton"));
    OkButton->setDefault(true);
    CancelButton = new QPushButton(QStringLiteral("取消"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

// Sets the dialog's top-level layout, so it is called once per dialog, as the last step of a
// subclass constructor, after the body is complete.
void TDesignerDialog::setBody(QWidget* body) {
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OkButton);
    buttons->addWidget(CancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(body);
    layout->addLayout(buttons);
}

// ---------------------------------------------------------------- new table

TfrmNewTable::TfrmNewTable(QWidget* owner) : TDesignerDialog(owner) {
    setObjectName(QStringLiteral("frmNewTable"));
    setWindowTitle(QStringLiteral("请输入表格的行列的数目"));
    auto* body = new QWidget(this);
    auto* grid = new QGridLayout(body);
    Edit1 = DigitsEdit(body, "Edit1", QStringLiteral("10"), kMaxNewTableRows);
    Edit2 = DigitsEdit(body, "Edit2", QStringLiteral("6"), kMaxNewTableColumns);
    grid->addWidget(new QLabel(QStringLiteral("行："), body), 0, 0);
    grid->addWidget(Edit1, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("列："), body), 1, 0);
    grid->addWidget(Edit2, 1, 1);
    setBody(body);
}

int TfrmNewTable::Rows() const {
    // Reads the digits back and clamps them to 0..kMaxNewTableRows. An empty edit gives toInt's 0,
    // so a table of zero rows can be asked for.
    return std::clamp(Edit1->text().toInt(), 0, kMaxNewTableRows);
}

int TfrmNewTable::Columns() const {
    // Works the same way as Rows against the column limit: "6" gives 6, and an empty edit gives 0.
    return std::clamp(Edit2->text().toInt(), 0, kMaxNewTableColumns);
}

// ---------------------------------------------------------------- borders

TBorderForm::TBorderForm(QWidget* owner) : TDesignerDialog(owner) {
    setObjectName(QStringLiteral("BorderForm"));
    setWindowTitle(QStringLiteral("边框线"));
    auto* group = new QGroupBox(QStringLiteral("边框线"), this);
    auto* grid = new QGridLayout(group);
    const char* const captions[] = {"左边线", "上边线", "右边线", "下边线"};
    // Grid row i holds side i in the order left, top, right, bottom, and PresetFrom and the
    // designer's BorderClick read the controls by the same index. The spin box range keeps each
    // width at 1 or 2.
    for (int i = 0; i < 4; ++i) {
        Lines[size_t(i)] = new QCheckBox(QString::fromUtf8(captions[i]), group);
        Lines[size_t(i)]->setObjectName(QStringLiteral("Line%1").arg(i + 1));
        Widths[size_t(i)] = new QSpinBox(group);
        Widths[size_t(i)]->setObjectName(QStringLiteral("Width%1").arg(i + 1));
        Widths[size_t(i)]->setRange(1, 2);
        grid->addWidget(Lines[size_t(i)], i, 0);
        grid->addWidget(Widths[size_t(i)], i, 1);
    }
    AddAllButton = new QPushButton(QStringLiteral("添加全部"), group);
    ClearAllButton = new QPushButton(QStringLiteral("取消全部"), group);
    // The two bulk buttons sit in row 4, under the four sides.
    grid->addWidget(AddAllButton, 4, 0);
    grid->addWidget(ClearAllButton, 4, 1);
    OnClick(AddAllButton, [this] { AddAllClick(); });
    OnClick(ClearAllButton, [this] { ClearAllClick(); });
    setBody(group);
}

// Copies the cell's four sides in the same left, top, right, bottom order as the controls. The
// spin box clamps a width outside 1..2, so a cell width of 0 shows as 1.
void TBorderForm::PresetFrom(const TReportCell& cell) {
    const bool lines[] = {cell.LeftLine, cell.TopLine, cell.RightLine, cell.BottomLine};
    const int widths[] = {cell.LeftLineWidth, cell.TopLineWidth, cell.RightLineWidth, cell.BottomLineWidth};
    for (size_t i = 0; i < 4; ++i) {
        Lines[i]->setChecked(lines[i]);
        Widths[i]->setValue(widths[i]);
    }
}

// Only the check boxes change. The widths keep their values.
void TBorderForm::AddAllClick() {
    for (QCheckBox* box : Lines)
        box->setChecked(true);
}

// Clears the boxes only. The widths keep their values and are still read by the caller.
void TBorderForm::ClearAllClick() {
    for (QCheckBox* box : Lines)
        box->setChecked(false);
}

// ---------------------------------------------------------------- diagonals

TDiagonalForm::TDiagonalForm(QWidget* owner) : TDesignerDialog(owner) {
    setObjectName(QStringLiteral("DiagonalForm"));
    setWindowTitle(QStringLiteral("斜线设置"));
    auto* group = new QGroupBox(QStringLiteral("斜线"), this);
    auto* grid = new QGridLayout(group);
    const char* const captions[] = {"左斜线1", "左斜线2", "左斜线3", "右斜线1", "右斜线2", "右斜线3"};
    // i % 3 and i / 3 put the left diagonals in column 0 and the right ones in column 1, three
    // rows each. For example, the fourth box, the first right one, lands at row 0, column 1.
    for (int i = 0; i < 6; ++i) {
        Boxes[size_t(i)] = new QCheckBox(QString::fromUtf8(captions[i]), group);
        Boxes[size_t(i)]->setObjectName(QStringLiteral("Diagonal%1").arg(i + 1));
        grid->addWidget(Boxes[size_t(i)], i % 3, i / 3);
    }
    setBody(group);
}

int TDiagonalForm::Mask() const {
    // Entry i of kBits belongs to Boxes[i]: the left bits fill the low byte and the right bits the
    // next byte. Checking the second left box and the first right box gives 0x2 | 0x100 = 0x102,
    // and with no box checked the mask is 0.
    static constexpr int kBits[] = {0x1, 0x2, 0x4, 0x100, 0x200, 0x400};
    int mask = 0;
    for (size_t i = 0; i < Boxes.size(); ++i)
        if (Boxes[i]->isChecked())
            mask |= kBits[i];
    return mask;
}

// ---------------------------------------------------------------- colours

TColorForm::TColorForm(QWidget* owner) : TDesignerDialog(owner) {
    setObjectName(QStringLiteral("ColorForm"));
    setWindowTitle(QStringLiteral("颜色设置"));
    // The text colour starts as the dialog's own window-text colour, and BackColor keeps its white
    // default, so OK without any choice still hands over two defined colours.
    TextColor = palette().color(QPalette::WindowText);
    auto* body = new QWidget(this);
    auto* layout = new QVBoxLayout(body);
    Sample = new QLabel(QStringLiteral("颜色设置"), body);
    Sample->setObjectName(QStringLiteral("Sample"));
    Sample->setAlignment(Qt::AlignCenter);
    Sample->setMinimumSize(200, 60);
    // Without background auto-fill, the Window colour set in paintSample would not be painted
    // behind the label.
    Sample->setAutoFillBackground(true);
    QFont font(QStringLiteral("楷体_GB2312"));
    font.setBold(true);
    font.setPixelSize(14);
    Sample->setFont(font);
    TextColorButton = new QPushButton(QStringLiteral("前景色"), body);
    BackColorButton = new QPushButton(QStringLiteral("背景色"), body);
    auto* row = new QHBoxLayout;
    row->addWidget(TextColorButton);
    row->addWidget(BackColorButton);
    layout->addWidget(Sample);
    layout->addLayout(row);
    OnClick(TextColorButton, [this] { TextColorClick(); });
    OnClick(BackColorButton, [this] { BackColorClick(); });
    // Paints the starting colours before the dialog is shown.
    paintSample();
    setBody(body);
}

// Works on a copy, so when ChooseColor returns false, TextColor and the sample stay as they were.
void TColorForm::TextColorClick() {
    QColor color = TextColor;
    if (Ui().ChooseColor(this, color)) {
        TextColor = color;
        paintSample();
    }
}

// Uses the same copy-then-commit steps as TextColorClick, for the background.
void TColorForm::BackColorClick() {
    QColor color = BackColor;
    if (Ui().ChooseColor(this, color)) {
        BackColor = color;
        paintSample();
    }
}

// Both roles are set every time, so either button repaints the whole sample from the two stored
// colours.
void TColorForm::paintSample() {
    QPalette palette = Sample->palette();
    palette.setColor(QPalette::WindowText, TextColor);
    palette.setColor(QPalette::Window, BackColor);
    Sample->setPalette(palette);
}

// ---------------------------------------------------------------- vertical split

TVSplitForm::TVSplitForm(QWidget* owner) : TDesignerDialog(owner) {
    setObjectName(QStringLiteral("VSplitForm"));
    setWindowTitle(QStringLiteral("横向拆分单元格"));
    auto* group = new QGroupBox(QStringLiteral("拆分个数"), this);
    auto* layout = new QHBoxLayout(group);
    VSplitCount = new QSpinBox(group);
    VSplitCount->setObjectName(QStringLiteral("VSplitCount"));
    // The count stays between 2 and 50, and the dialog opens at the smallest value.
    VSplitCount->setRange(2, 50);
    VSplitCount->setValue(2);
    layout->addWidget(VSplitCount);
    setBody(group);
}
